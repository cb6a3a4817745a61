// Frames through the encoder (see ecma_output.h).
#include "console/ecma_output.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace con {

EcmaOutput::EcmaOutput(FrameEncoder encoder, int fd, std::string hideCursor, std::string showCursor)
    : encoder_(encoder), fd_(fd), hideCursor_(std::move(hideCursor)), showCursor_(std::move(showCursor)) {}

void EcmaOutput::drawFrame(const Screen& s, ShownFrame& shown, bool whole, int cols) {
  out_.clear();
  if (whole) {
    encoder_.forget();
    encoder_.place(shown.top + 1, shown.left + 1, cols);
    out_ += hideCursor_;  // whatever the terminal had: shown again below if need be
    shown.cursorShown = false;
    encoder_.clear(out_);
  }
  encoder_.encode(s.cells(), shown.cells, whole, out_);
  if (s.cursorVisible != shown.cursorShown) {
    shown.cursorShown = s.cursorVisible;
    out_ += shown.cursorShown ? showCursor_ : hideCursor_;
  }
  shown.cursorRow = s.cursorRow;
  shown.cursorCol = s.cursorCol;
  if (shown.cursorShown) encoder_.moveTo(s.cursorRow, s.cursorCol, out_);
  writeAll(out_);
}

void EcmaOutput::writeAll(const std::string& bytes) {
  const char* b = bytes.data();
  std::size_t n = bytes.size();
  while (n > 0) {
    ssize_t w = ::write(fd_, b, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;  // the terminal is gone: nothing to be done here
    b += w;
    n -= static_cast<std::size_t>(w);
  }
}

}  // namespace con
