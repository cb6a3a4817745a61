// The scripted backend of the tests: keys come from a script, the clock is
// fixed and nothing waits. The end of the script ends the run: a wait for a
// key with none left, or too many polls after the last key.
#include "console/scripted.h"

#include <deque>
#include <string>
#include <vector>

#include "console/internal.h"

namespace con {
namespace {

struct ScriptEnd {};

class ScriptedBackend : public Backend {
 public:
  Script script;
  ClockTime clock{12, 0, 0, 0};
  int beeps = 0;
  long polls = 0;
  long idleAfterEnd = 0;
  long* idleLimit = nullptr;

  void present(const Screen&, bool) override {}
  std::optional<int> nextKey(bool wait) override {
    if (!wait) ++polls;
    auto& steps = script.steps;
    while (!steps.empty()) {
      auto& st = steps.front();
      if (st.idle > 0) {
        if (wait) {
          steps.pop_front();  // a wait passes over the pause
          continue;
        }
        if (--st.idle == 0) steps.pop_front();
        return std::nullopt;
      }
      int k = st.key;
      steps.pop_front();
      return k;
    }
    if (wait || ++idleAfterEnd > *idleLimit) throw ScriptEnd{};
    return std::nullopt;
  }
  ClockTime now() override { return clock; }
  void tickPause() override {}
  void beep() override { ++beeps; }
  // A program the menu runs: noted, and ended at once with the next status
  // the test gave (0 when none).
  std::vector<std::string> ran;
  std::deque<int> statuses;
  int runProgram(const std::string& program, const std::string&) override {
    ran.push_back(program);
    if (statuses.empty()) return 0;
    int status = statuses.front();
    statuses.pop_front();
    return status;
  }
  // The keys before the next pause are the ones typed ahead.
  void dropTypedKeys() override {
    auto& steps = script.steps;
    while (!steps.empty() && steps.front().idle == 0) steps.pop_front();
  }
};

ScriptedBackend* current = nullptr;

}  // namespace

Script& Script::key(int c) {
  steps.push_back({c & 0xFF, 0});
  return *this;
}
Script& Script::ext(int scan) {
  steps.push_back({kExtended | (scan & 0xFF), 0});
  return *this;
}
Script& Script::keys(std::string_view cp437) {
  for (unsigned char c : cp437) key(c);
  return *this;
}
Script& Script::text(std::string_view utf8) { return keys(fromUtf8(utf8)); }
Script& Script::line(std::string_view utf8) { return text(utf8).key(kEnter); }
Script& Script::idle(long polls) {
  if (polls > 0) steps.push_back({0, polls});
  return *this;
}

ScriptedConsole::ScriptedConsole(Script script) {
  auto* b = new ScriptedBackend;
  b->script = std::move(script);
  b->idleLimit = &idleLimit;
  auto& st = detail::state();
  previousBackend_ = st.backend;
  previousScripted_ = current;
  current = b;
  st.screen = Screen{};
  st.pending.clear();
  st.backend = b;
}

ScriptedConsole::~ScriptedConsole() {
  auto& st = detail::state();
  st.backend = previousBackend_;
  st.pending.clear();
  delete current;
  current = static_cast<ScriptedBackend*>(previousScripted_);
}

Outcome ScriptedConsole::run(const std::function<void()>& body) {
  Outcome o;
  try {
    body();
    o.kind = Outcome::Returned;
  } catch (const ProgramEnd& e) {
    o.kind = Outcome::Exited;
    o.status = e.status;
  } catch (const HandOverTo& h) {
    o.kind = Outcome::HandedOver;
    o.program = h.program;
  } catch (const ReturnToMenu&) {
    o.kind = Outcome::HandedOver;
    o.program = "menu";
  } catch (const FatalErrorReport& f) {
    o.kind = Outcome::Fatal;
    o.message = f.message;
  } catch (const ScriptEnd&) {
    o.kind = Outcome::ScriptEnded;
  }
  screen().cursorVisible = false;
  return o;
}

void ScriptedConsole::add(const Script& more) {
  for (const auto& s : more.steps) current->script.steps.push_back(s);
  current->idleAfterEnd = 0;
}
Screen& ScriptedConsole::screen() { return detail::state().screen; }
void ScriptedConsole::setClock(ClockTime t) { current->clock = t; }
int ScriptedConsole::beeps() const { return current->beeps; }
const std::vector<std::string>& ScriptedConsole::programsRun() const { return current->ran; }
void ScriptedConsole::nextProgramEndsWith(int status) { current->statuses.push_back(status); }
long ScriptedConsole::polls() const { return current->polls; }

}  // namespace con
