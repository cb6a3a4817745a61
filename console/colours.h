// The sixteen colours of the PC text palette, by name, in the palette's own
// order (the numbers textColor() and textBackground() take), and the blink
// that textColor() adds to a colour. Backgrounds are the first eight.
#pragma once

namespace con {

enum Colour : int {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kMagenta = 5,
  kBrown = 6,
  kLightGray = 7,
  kDarkGray = 8,
  kLightBlue = 9,
  kLightGreen = 10,
  kLightCyan = 11,
  kLightRed = 12,
  kLightMagenta = 13,
  kYellow = 14,
  kWhite = 15,
};

inline constexpr int kBlink = 16;  // textColor(kMagenta + kBlink): magenta, blinking

}  // namespace con
