// The sixteen colours of the PC text palette, by name, in the palette's own
// order (the numbers textColor() and textBackground() take), and the blink
// that textColor() adds to a colour. Backgrounds are the first eight.
#pragma once

#include <array>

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

// A terminal numbers the colours in ANSI order, which swaps the PC's blue and
// red (and cyan and brown: bits 0 and 2); bright ones stay 8 higher. The same
// swap turns either order into the other.
constexpr int ansiFromPc(int colour) { return (colour & 10) | ((colour & 1) << 2) | ((colour & 4) >> 2); }
constexpr int pcFromAnsi(int colour) { return ansiFromPc(colour); }

// The PC's own shade of each colour, in the palette's order.
struct Shade {
  unsigned char r, g, b;
  const char* hex;  // "#RRGGBB"
};
inline constexpr std::array<Shade, 16> kShades = {{
    {0x00, 0x00, 0x00, "#000000"}, {0x00, 0x00, 0xAA, "#0000AA"}, {0x00, 0xAA, 0x00, "#00AA00"},
    {0x00, 0xAA, 0xAA, "#00AAAA"}, {0xAA, 0x00, 0x00, "#AA0000"}, {0xAA, 0x00, 0xAA, "#AA00AA"},
    {0xAA, 0x55, 0x00, "#AA5500"}, {0xAA, 0xAA, 0xAA, "#AAAAAA"}, {0x55, 0x55, 0x55, "#555555"},
    {0x55, 0x55, 0xFF, "#5555FF"}, {0x55, 0xFF, 0x55, "#55FF55"}, {0x55, 0xFF, 0xFF, "#55FFFF"},
    {0xFF, 0x55, 0x55, "#FF5555"}, {0xFF, 0x55, 0xFF, "#FF55FF"}, {0xFF, 0xFF, 0x55, "#FFFF55"},
    {0xFF, 0xFF, 0xFF, "#FFFFFF"},
}};

}  // namespace con
