// The day step's random generator: x <- (x * 214013 + 2531011) mod 2^32,
// each draw bits 16 to 30 of the new x, a whole number 0 to 32767.
#pragma once

#include <cstdint>

#include "aviorn/sim/sim_state.h"

inline void seedRandom(SimState& s, std::uint32_t seed) { s.randomState = seed; }

// One draw from the generator state x.
inline int nextRandom(std::uint32_t& x) {
  x = x * 214013u + 2531011u;  // unsigned: wraps mod 2^32
  return static_cast<int>((x >> 16) & 0x7FFFu);
}

inline int drawRandom(SimState& s) { return nextRandom(s.randomState); }
