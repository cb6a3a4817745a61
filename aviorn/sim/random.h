// The day step's random generator: x <- (x * 214013 + 2531011) mod 2^32,
// each draw bits 16 to 30 of the new x, a whole number 0 to 32767.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "aviorn/sim/sim_state.h"

namespace aviorn {

inline void seedRandom(SimState& s, std::uint32_t seed) { s.randomState = seed; }

// One draw from the generator state x.
inline int nextRandom(std::uint32_t& x) {
  x = x * 214013u + 2531011u;  // unsigned: wraps mod 2^32
  return static_cast<int>((x >> 16) & 0x7FFFu);
}

inline int drawRandom(SimState& s) { return nextRandom(s.randomState); }

// The generator run k times on x is x * kJumps.multiplier[k-1] +
// kJumps.increment[k-1] (mod 2^32), so that many draws need not wait for
// each other.
template <std::size_t N>
struct RandomJumps {
  std::array<std::uint32_t, N> multiplier{}, increment{};
  constexpr RandomJumps() {
    std::uint32_t a = 1, c = 0;
    for (std::size_t k = 0; k < N; ++k) {
      a = a * 214013u;
      c = c * 214013u + 2531011u;
      multiplier[k] = a;
      increment[k] = c;
    }
  }
};

// N draws at once, the same as N draws one after the other.
template <std::size_t N>
inline void drawRandoms(std::uint32_t& x, std::array<int, N>& draws) {
  static constexpr RandomJumps<N> kJumps;
  const std::uint32_t start = x;
  for (std::size_t k = 0; k < N; ++k)
    draws[k] = static_cast<int>(((start * kJumps.multiplier[k] + kJumps.increment[k]) >> 16) & 0x7FFFu);
  x = start * kJumps.multiplier[N - 1] + kJumps.increment[N - 1];
}

}  // namespace aviorn
