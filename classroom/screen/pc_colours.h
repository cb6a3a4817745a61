// The suite's PC colours as the classroom shows them: the shade of each, and
// the nearest PC colour of a program that sent an RGB one. The palette and the
// order terminals number it in are the console's (console/colours.h).
#pragma once

#include <cstdint>

namespace classroom {

// "#RRGGBB" of PC colour 0-15 (1 is "#0000AA", 14 "#FFFF55").
const char* pcColour(int colour);

// The PC colour nearest to an RGB colour (for a program that sent one).
int nearestPcColour(std::uint8_t r, std::uint8_t g, std::uint8_t b);

}  // namespace classroom
