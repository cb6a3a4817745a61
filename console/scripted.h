// The scripted backend: keys from a script, a fixed clock, no delays. Tests
// drive a whole program through it and read the screen model back.
//
//   con::Script s;
//   s.key('x').ext(con::kScanUp).line("yes").idle(500);
//   con::ScriptedConsole sc(s);
//   con::Outcome o = sc.run([] { showTitle(); });
//   EXPECT_EQ(o.kind, con::Outcome::Exited);
//   EXPECT_EQ(sc.screen().rowText(3).substr(6, 6), "AVIORN");
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"

namespace con {

class Script {
 public:
  Script& key(int c);             // one character code 0-255
  Script& ext(int scan);          // an extended key: 0, then its scan code
  Script& keys(std::string_view cp437);   // each byte a key
  Script& text(std::string_view utf8);    // typed text (UTF-8 turned into code page 437)
  Script& line(std::string_view utf8);    // text, then ENTER
  Script& idle(long polls);       // no key for this many polls (key tests and polls)
  // The keys before a pause count as typed ahead: dropTypedKeys() drops
  // them, up to the pause, and leaves the keys after it.

  struct Step { int key; long idle; };  // idle > 0: a pause step
  std::deque<Step> steps;
};

struct Outcome {
  enum Kind { Returned, Exited, HandedOver, Fatal, ScriptEnded } kind = Returned;
  int status = 0;          // Exited
  std::string program;     // HandedOver
  std::string message;     // Fatal
};

// Installs a fresh screen and the scripted backend for its lifetime.
class ScriptedConsole {
 public:
  explicit ScriptedConsole(Script script = {});
  ~ScriptedConsole();
  ScriptedConsole(const ScriptedConsole&) = delete;
  ScriptedConsole& operator=(const ScriptedConsole&) = delete;

  // Runs body, catching the end, a hand-over, a fatal error or the end of the
  // script (a wait with no keys left, or `idleLimit` polls past the end).
  Outcome run(const std::function<void()>& body);

  void add(const Script& more);      // append keys to the script
  Screen& screen();
  void setClock(ClockTime t);
  int beeps() const;
  long idleLimit = 50'000'000;       // polls allowed after the script has run out
  long polls() const;                // polls and key tests made so far
  // The programs runProgram() ran, in order; each ends at once, with the
  // statuses given here in turn (0 once they are used up).
  const std::vector<std::string>& programsRun() const;
  void nextProgramEndsWith(int status);

 private:
  // A console made while another is alive gives the keys back to it at its end.
  Backend* previousBackend_ = nullptr;
  void* previousScripted_ = nullptr;
};

}  // namespace con
