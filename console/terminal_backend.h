// The ncursesw backend (see terminal_backend.cpp). Programs reach it only
// through runTerminal(); the benchmarks open it on a pseudo-terminal.
#pragma once

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/frame_encoder.h"

struct screen;  // ncurses' SCREEN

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
  void sendFramesWhole();
  bool fits() const;
  void draw(const Screen& s, Clock::time_point now);
  void drawEcma(const Screen& s, Clock::time_point now);  // with encoder_
  std::optional<FrameEncoder> ecmaEncoder() const;
  void writeAll(const char* bytes, std::size_t n);
  void drawCell(int row, int col, const Cell& c);
  short pairOf(int fg, int bg) const;
  unsigned long colours(int fg, int bg) const;  // the attribute of a colour pair, none without colours
  void showSizeNotice();
  void followResize();
  std::optional<int> takeKey();
  bool keyWaiting();  // a whole key is among the bytes read (drops what is no key)
  void waitForInput(std::optional<Clock::time_point> until);
  void readInput();

  FILE* in_;
  FILE* out_;
  int inFd_ = -1;
  struct screen* screen_ = nullptr;
  bool started_ = false;
  bool colours16_ = false;
  bool fullRedraw_ = true;
  bool noticeShown_ = false;
  bool cursorShown_ = false;
  int cursorRow_ = 0, cursorCol_ = 0;
  int top_ = 0, left_ = 0;
  std::vector<Cell> shadow_ = std::vector<Cell>(kRows * kCols);  // what the terminal shows
  // Frames written here, for a terminal that speaks ECMA-48; none: through ncurses.
  std::optional<FrameEncoder> encoder_;
  // Frames: at most one per kFrameGap while a program runs on its own; the
  // first after a key, one before a wait and a flush() go out at once,
  // except that a flushed frame stays a whole gap.
  Clock::time_point lastFrame_{};
  bool keyArrived_ = false;
  bool tickAfterKey_ = false;  // a key was taken since the last tick pause
  bool ticking_ = false;       // aviorn's ticks run: their frames go out from the tick pause
  bool heldFrame_ = false;
  bool flushedFrame_ = false;  // the frame on the terminal came from flush()
  // Bytes read from the terminal and not yet decoded into keys.
  std::string input_;
  Clock::time_point lastByte_{};
  Clock::time_point quietAt_{};  // when a wait last ended with nothing to read
  bool lonelyEscape_ = false;  // an ESCAPE known to be alone, to be taken first
  bool lastWasCr_ = false;     // the last key was a CR, the last byte read
  Clock::time_point nextTick_{};
};

}  // namespace con
