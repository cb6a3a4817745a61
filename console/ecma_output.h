// The frames of a terminal that speaks ECMA-48 (nearly all), written by the
// frame encoder (frame_encoder.h) straight to the terminal: a colour code
// only where the colour changes, nothing at all when nothing did. The curses
// library then knows nothing of what the screen shows.
#pragma once

#include <string>

#include "console/console.h"
#include "console/frame_encoder.h"
#include "console/shown_frame.h"

namespace con {

class EcmaOutput {
 public:
  // `hideCursor`, `showCursor`: the terminal's own capabilities.
  EcmaOutput(FrameEncoder encoder, int fd, std::string hideCursor, std::string showCursor);

  // Brings the terminal from `shown` to `s`; `whole`: clears a terminal of
  // `cols` columns first and writes every cell, the frame where `shown`
  // places it.
  void drawFrame(const Screen& s, ShownFrame& shown, bool whole, int cols);
  // Someone else wrote the terminal: colours and cursor unknown.
  void forget() { encoder_.forget(); }

 private:
  void writeAll(const std::string& bytes);

  FrameEncoder encoder_;
  int fd_;
  std::string hideCursor_, showCursor_;
  std::string out_;  // the frame's bytes, kept to save an allocation a frame
};

}  // namespace con
