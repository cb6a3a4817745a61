// The PC text palette and the way the suite's colours travel as ANSI ones.
#pragma once

#include <cstdint>

namespace classroom {

// ANSI colour 0-15 as the PC numbers it: ANSI and PC swap blue and red
// (ANSI 4 blue is PC 1, ANSI 3 is PC 6 brown), bright ones stay 8 higher.
int pcFromAnsi(int ansi);

// "#RRGGBB" of PC colour 0-15 (1 is "#0000AA", 14 "#FFFF55").
const char* pcColour(int colour);

// The PC colour nearest to an RGB colour (for a program that sent one).
int nearestPcColour(std::uint8_t r, std::uint8_t g, std::uint8_t b);

}  // namespace classroom
