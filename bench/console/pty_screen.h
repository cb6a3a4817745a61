// The real terminal backend on a pseudo-terminal of 80x25, for benchmarks
// that count what a frame sends: the program draws through the console as
// usual, and the other end of the pty is read and counted.
#pragma once

#include <memory>
#include <string>

#include "console/terminal_backend.h"

namespace bench {

class PtyScreen {
 public:
  // TERM and the locale are set before the backend starts; false (with a
  // message) when no pty can be had.
  bool start(const char* term);
  void stop();
  // What the terminal has received since the last read: its bytes, kept in
  // lastOutput(), until it has been quiet for `quietMs`.
  long drain(int quietMs);
  // Presents the screen past the frame gap and counts what it sends.
  long frame();
  const std::string& lastOutput() const { return lastOutput_; }

 private:
  int master_ = -1;
  std::unique_ptr<con::TerminalBackend> backend_;
  std::string lastOutput_;
};

}  // namespace bench
