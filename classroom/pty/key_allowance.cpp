#include "classroom/pty/key_allowance.h"

#include <algorithm>

namespace classroom {

KeyAllowance::KeyAllowance(Limits limits) : limits_(limits), credit_(static_cast<double>(limits.burst)) {}

KeyAllowance::Clock::duration KeyAllowance::take(std::size_t bytes, Clock::time_point now) {
  if (!started_) {
    at_ = now;
    started_ = true;
  }
  if (now > at_) {
    const double seconds = std::chrono::duration<double>(now - at_).count();
    credit_ = std::min(static_cast<double>(limits_.burst), credit_ + seconds * static_cast<double>(limits_.perSecond));
    at_ = now;
  }
  credit_ -= static_cast<double>(bytes);
  if (credit_ >= 0) return {};
  return std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(-credit_ / static_cast<double>(limits_.perSecond)));
}

}  // namespace classroom
