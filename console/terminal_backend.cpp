// The terminal backend (see terminal_backend.h): the pieces composed.
//
// Output is cheap by construction: each present() compares the model with
// what the terminal was last given and sends only the cells that changed,
// nothing at all when none did, at the pace of frame_pacing.h. On a
// terminal that speaks ECMA-48 the frames go straight to the encoder; the
// curses library then knows nothing of what the screen shows, so the size
// notice makes it draw the whole screen, and a program continued after a
// stop draws its own whole. Any other terminal is drawn by the curses
// library.
#include "console/terminal_backend.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <thread>

#include "console/child_program.h"
#include "console/internal.h"
#include "console/terminal_signals.h"

namespace con {

TerminalBackend::TerminalBackend(FILE* in, FILE* out) : in_(in), out_(out) {}

TerminalBackend::~TerminalBackend() { stop(); }

void TerminalBackend::start() {
  input_.open(fileno(in_));
  int fd = fileno(out_);
  terminal::SignalsHeld held;  // until the terminal is the program's
  bool haveModes = terminal::takeTerminal(fd);
  if (!curses_.open(in_, out_)) {
    if (haveModes) terminal::restoreShellModes();
    return;
  }
  started_ = true;
  shown_.cursorShown = false;
  if (haveModes) {
    terminal::keepProgramModes();
    curses_.keepProgramModes();
  }
  std::string leave;
  for (const char* cap : {"sgr0", "op", "cnorm", "rmcup"}) leave += curses_.capability(cap);
  terminal::setScreenBytes(leave, curses_.capability("smcup"));
  if (auto encoder = curses_.ecmaEncoder()) ecma_.emplace(*encoder, fd, curses_.capability("civis"), curses_.capability("cnorm"));
  terminal::catchEndingSignals();  // after the curses library's own set-up, so that these are in force
  curses_.sendFramesWhole();
  fullRedraw_ = true;
}

void TerminalBackend::stop() {
  if (!started_) return;
  started_ = false;
  terminal::SignalsHeld held;
  curses_.close(ecma_.has_value());
  terminal::giveBack(true);  // flow control as the shell had it, too
}

void TerminalBackend::handOver() {
  if (!started_) return;
  // The last screen is on the terminal (runTerminal presented it); it stays
  // there at least a frame before the next program draws.
  std::this_thread::sleep_until(pacing_.gapEnd());
  terminal::SignalsHeld held;
  curses_.handOver();
  // The terminal's modes as the shell had them; the next program takes
  // flow control off again before it writes.
  terminal::giveBack(true);
  // Still started: should the next program fail to start, stop() leaves the
  // alternate screen before the message.
}

void TerminalBackend::leaveToMenu() {
  handOver();
  started_ = false;
}

void TerminalBackend::takeBack() {
  if (!started_) return;
  {
    terminal::SignalsHeld held;
    terminal::takeBack();
    curses_.takeBack();
  }
  fullRedraw_ = true;
  shown_.cursorShown = true;  // unknown: set again by the next frame
  curses_.dropTypedKeys();
  input_.drop();
  followSignals(true);  // the size may have changed meanwhile
}

int TerminalBackend::runProgram(const std::string& program, const std::string& path) {
  handOver();
  std::fflush(nullptr);
  ChildEnd end = runChildAndWait(program, path);
  takeBack();
  switch (end.kind) {
    case ChildEnd::Kind::Exited: return end.code;
    case ChildEnd::Kind::Signalled: return 128 + end.code;
    case ChildEnd::Kind::NotStarted: break;
  }
  throw FatalErrorReport{"cannot start " + path + ": " + std::strerror(end.code)};
}

bool TerminalBackend::fits() const { return curses_.rows() >= kRows && curses_.cols() >= kCols; }

void TerminalBackend::showSizeNotice() {
  if (noticeShown_) return;
  noticeShown_ = true;
  fullRedraw_ = true;
  if (ecma_) {
    curses_.forgetScreen();  // the curses library does not know what the frames left on the terminal
    ecma_->forget();
  }
  curses_.showSizeNotice();
  shown_.cursorShown = false;
}

bool TerminalBackend::draw(const Screen& s, Clock::time_point now) {
  pacing_.drawing();
  if (!fullRedraw_ && shown_.showsAlready(s)) return false;  // nothing changed: nothing to send
  bool whole = fullRedraw_;
  if (whole) {
    noticeShown_ = false;
    shown_.centreIn(curses_.rows(), curses_.cols());
  }
  if (ecma_)
    ecma_->drawFrame(s, shown_, whole, curses_.cols());
  else
    curses_.drawFrame(s, shown_, whole);
  fullRedraw_ = false;
  pacing_.sent(now);
  return true;
}

void TerminalBackend::present(const Screen& s, bool beforeWait) {
  if (!started_) return;
  if (!fits()) {
    showSizeNotice();
    return;
  }
  auto now = Clock::now();
  if (!pacing_.mayDraw(now, beforeWait, fullRedraw_)) return;
  if (draw(s, now)) pacing_.sentBy(false);
}

void TerminalBackend::presentNow(const Screen& s) {
  if (!started_) return;
  if (!fits()) {
    showSizeNotice();
    return;
  }
  if (draw(s, Clock::now())) pacing_.sentBy(true);
}

void TerminalBackend::followSignals(bool sizeUnknown) {
  terminal::SignalNews news = terminal::takeNews();
  if (news.continued) {
    // Back from a stop: the terminal showed the shell meanwhile, and may
    // have changed its size.
    curses_.backFromShell();
    shown_.cursorShown = false;
    pacing_.continued(Clock::now());
  }
  if (!news.resized && !news.continued && !sizeUnknown) return;
  winsize ws{};
  if (::ioctl(fileno(out_), TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) curses_.resize(ws.ws_row, ws.ws_col);
  fullRedraw_ = true;
  noticeShown_ = false;
  presentNow(detail::state().screen);
}

std::optional<int> TerminalBackend::takeKey() {
  auto k = input_.take(fits());
  if (k) pacing_.keyTaken();
  return k;
}

std::optional<int> TerminalBackend::nextKey(bool wait) {
  if (!started_) throw FatalErrorReport{"No terminal"};
  if (wait) pacing_.waitForKey();  // a dialog, the pause: the ticks stand still
  for (;;) {
    followSignals();
    // A screen the player must answer is on the terminal before its
    // answer is taken, however fast the keys come: a frame held for its
    // gap (after a notice) goes out at the end of the gap, and then the
    // key typed ahead answers it.
    if (auto held = pacing_.heldUntil(); held && wait && input_.waiting(fits())) {
      std::this_thread::sleep_until(*held);
      present(detail::state().screen, true);
    }
    if (auto k = takeKey()) return k;
    if (!wait) {
      // A key test: only what has come already. Right after a wait that
      // ended with nothing (the ticks that fell due while aviorn slept),
      // the terminal is known to be quiet without asking it again.
      if (input_.knownQuiet() || !input_.readReady()) return std::nullopt;
      return takeKey();
    }
    std::optional<Clock::time_point> deadline = input_.escapeDeadline();
    if (auto held = pacing_.heldUntil()) deadline = std::min(deadline.value_or(Clock::time_point::max()), *held);
    input_.wait(deadline, terminal::wakeFd());
    if (auto held = pacing_.heldUntil(); held && Clock::now() >= *held) present(detail::state().screen, true);
  }
}

ClockTime TerminalBackend::now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  return ClockTime{local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ts.tv_nsec / 10'000'000)};
}

void TerminalBackend::tickPause() {
  // Whatever input is pending (an ESCAPE not yet known to be alone, a
  // sequence cut off half-way) leaves the schedule as it is.
  auto now = Clock::now();
  if (pacing_.startTick(now)) return;
  for (;;) {
    if (pacing_.tickDue(now) || input_.waiting(fits())) return;  // due, or a key to answer
    // Nothing due: the ticks' frame goes out once its period is over, with
    // the count of the last tick, and the process sleeps until the next
    // tick and the next frame are both due, or a key comes.
    auto frameDue = pacing_.tickFrameDue();
    if (now >= frameDue) {
      if (fits()) draw(detail::state().screen, now);  // else the size notice stands
      frameDue = now + FramePacing::kTickFrameGap;
    }
    auto wake = std::max(pacing_.nextTick(), frameDue);
    if (auto escape = input_.escapeDeadline()) wake = std::min(wake, *escape);  // when a lone ESCAPE is known
    input_.wait(wake, terminal::wakeFd());
    followSignals();
    now = Clock::now();
  }
}

void TerminalBackend::beep() {
  if (started_) curses_.beep();
}

void TerminalBackend::dropTypedKeys() {
  if (!started_) return;
  curses_.dropTypedKeys();
  input_.drop();  // and what was read but not yet decoded
}

}  // namespace con
