/*
 * Looks colours up in the console's sixteen shades, by number or by least squared RGB distance.
 */
#include "classroom/screen/pc_colours.h"

#include <climits>

#include "console/colours.h"

namespace classroom {

// The mask wraps any number into the table: 16 gives 0, -1 gives 15.
const char* pcColour(int colour) { return con::kShades[static_cast<unsigned>(colour) & 15].hex; }

int nearestPcColour(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  int best = 0, bestDistance = INT_MAX;
  for (int i = 0; i < 16; ++i) {
    const auto& s = con::kShades[static_cast<unsigned>(i)];
    int dr = s.r - r, dg = s.g - g, db = s.b - b;
    int d = dr * dr + dg * dg + db * db;
    // On a tie the lower number stays.
    if (d < bestDistance) bestDistance = d, best = i;
  }
  return best;
}

}  // namespace classroom
