// The terminal backend: the screen model shown on a real terminal and keys
// read from it. It composes the pieces, one per concern: signals and the
// terminal's modes (terminal_signals.h), the curses library's set-up and
// output (curses_screen.h), the frames of ECMA-48 terminals
// (ecma_output.h), keys and their timing (key_input.h), and the pace of
// frames and ticks (frame_pacing.h). Programs reach it only through
// runTerminal(); the benchmarks open it on a pseudo-terminal.
#pragma once

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/curses_screen.h"
#include "console/ecma_output.h"
#include "console/frame_pacing.h"
#include "console/key_input.h"
#include "console/shown_frame.h"

namespace con {

class TerminalBackend : public Backend {
 public:
  using Clock = std::chrono::steady_clock;

  TerminalBackend(FILE* in, FILE* out);
  ~TerminalBackend() override;
  void start();
  void stop();  // restores the terminal; safe to call twice
  bool started() const { return started_; }
  // Before another program of the suite starts in this one's place: the last
  // screen stays up for a frame, the terminal's modes are reset, and the
  // alternate screen is kept, so the shell's screen does not flash between.
  void handOver();
  // At the end of a program whose menu waits: as handOver(), and the
  // terminal is left so (the alternate screen stays for the menu).
  void leaveToMenu();
  // The menu's child runs on the terminal between handOver() and this: the
  // program's modes, the alternate screen and a whole redraw come back, and
  // keys typed for the child are dropped.
  void takeBack();
  int runProgram(const std::string& program, const std::string& path) override;

  void present(const Screen& s, bool beforeWait) override;
  void presentNow(const Screen& s) override;
  std::optional<int> nextKey(bool wait) override;
  ClockTime now() override;
  void tickPause() override;
  void beep() override;
  void dropTypedKeys() override;

 private:
  bool fits() const;
  bool draw(const Screen& s, Clock::time_point now);  // false: nothing new to send
  void showSizeNotice();
  void followSignals(bool sizeUnknown = false);
  std::optional<int> takeKey();

  FILE* in_;
  FILE* out_;
  bool started_ = false;
  bool fullRedraw_ = true;
  bool noticeShown_ = false;
  CursesScreen curses_;
  // Frames written by the encoder, for a terminal that speaks ECMA-48;
  // none: through the curses library.
  std::optional<EcmaOutput> ecma_;
  ShownFrame shown_;
  KeyInput input_;
  FramePacing pacing_;
};

}  // namespace con
