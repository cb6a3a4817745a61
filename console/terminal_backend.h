// The ncursesw backend (see terminal_backend.cpp). Programs reach it only
// through runTerminal(); the benchmarks open it on a pseudo-terminal.
#pragma once

#include <chrono>
#include <cstdio>
#include <cwchar>
#include <vector>

#include "console/console.h"

struct screen;  // ncurses' SCREEN

namespace con {

class TerminalBackend : public Backend {
 public:
  TerminalBackend(FILE* in, FILE* out);
  ~TerminalBackend() override;
  void start();
  void stop();  // restores the terminal; safe to call twice
  bool started() const { return started_; }

  void present(const Screen& s, bool beforeWait) override;
  std::optional<int> nextKey(bool wait) override;
  ClockTime now() override;
  void tickPause() override;
  void beep() override;
  void dropTypedKeys() override;

 private:
  bool fits() const;
  void drawCell(int row, int col, const Cell& c);
  int translate(int rc, wint_t ch);
  bool inputLost();

  FILE* in_;
  FILE* out_;
  struct screen* screen_ = nullptr;
  bool started_ = false;
  bool colours16_ = false;
  bool fullRedraw_ = true;
  bool noticeShown_ = false;
  bool cursorShown_ = false;
  int top_ = 0, left_ = 0;
  int quietErrs_ = 0;
  std::vector<Cell> shadow_ = std::vector<Cell>(kRows * kCols);
  std::chrono::steady_clock::time_point lastFrame_{};
  std::chrono::steady_clock::time_point nextTick_{};
};

}  // namespace con
