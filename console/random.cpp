// The 24-bit generator of the idea tools.
#include "console/console.h"

namespace con {

double Rnd24::next() {
  x_ = static_cast<std::uint32_t>((static_cast<std::uint64_t>(x_) * 214013u + 2531011u) & 0xFFFFFFu);
  return static_cast<double>(x_) / 16777216.0;
}

int Rnd24::whole(int n) { return static_cast<int>(next() * n) + 1; }

}  // namespace con
