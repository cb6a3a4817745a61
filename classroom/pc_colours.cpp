#include "classroom/pc_colours.h"

#include <array>
#include <climits>

namespace classroom {
namespace {

struct Rgb {
  int r, g, b;
  const char* hex;
};

constexpr std::array<Rgb, 16> kPalette = {{
    {0x00, 0x00, 0x00, "#000000"}, {0x00, 0x00, 0xAA, "#0000AA"}, {0x00, 0xAA, 0x00, "#00AA00"},
    {0x00, 0xAA, 0xAA, "#00AAAA"}, {0xAA, 0x00, 0x00, "#AA0000"}, {0xAA, 0x00, 0xAA, "#AA00AA"},
    {0xAA, 0x55, 0x00, "#AA5500"}, {0xAA, 0xAA, 0xAA, "#AAAAAA"}, {0x55, 0x55, 0x55, "#555555"},
    {0x55, 0x55, 0xFF, "#5555FF"}, {0x55, 0xFF, 0x55, "#55FF55"}, {0x55, 0xFF, 0xFF, "#55FFFF"},
    {0xFF, 0x55, 0x55, "#FF5555"}, {0xFF, 0x55, 0xFF, "#FF55FF"}, {0xFF, 0xFF, 0x55, "#FFFF55"},
    {0xFF, 0xFF, 0xFF, "#FFFFFF"},
}};

// Bits 0 and 2 swapped: the same swap both ways.
int swapRedBlue(int c) { return (c & 2) | ((c & 1) << 2) | ((c & 4) >> 2); }

}  // namespace

int pcFromAnsi(int ansi) {
  ansi &= 15;
  return (ansi & 8) | swapRedBlue(ansi & 7);
}

const char* pcColour(int colour) { return kPalette[static_cast<unsigned>(colour) & 15].hex; }

int nearestPcColour(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  int best = 0, bestDistance = INT_MAX;
  for (int i = 0; i < 16; ++i) {
    int dr = kPalette[i].r - r, dg = kPalette[i].g - g, db = kPalette[i].b - b;
    int d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) bestDistance = d, best = i;
  }
  return best;
}

}  // namespace classroom
