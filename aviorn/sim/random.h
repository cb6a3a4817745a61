// The day step's random generator: x <- (x * 214013 + 2531011) mod 2^32,
// each draw bits 16 to 30 of the new x, a whole number 0 to 32767.
#pragma once

#include <cstdint>

#include "aviorn/sim/sim_state.h"

void seedRandom(SimState& s, std::uint32_t seed);
int drawRandom(SimState& s);
