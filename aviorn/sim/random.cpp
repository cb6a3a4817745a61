/*
 * Keeps the generator's whole state in SimState, so equal seeds repeat equal draws.
 */
#include "aviorn/sim/random.h"

void seedRandom(SimState& s, std::uint32_t seed) { s.randomState = seed; }

int drawRandom(SimState& s) {
  s.randomState = s.randomState * 214013u + 2531011u;  // unsigned: wraps mod 2^32
  return static_cast<int>((s.randomState >> 16) & 0x7FFFu);
}
