// How fast one session's keys are taken from its browser: a paste's burst at
// once, then a steady rate, far above any typing and far below a flood. Keys
// beyond it are never dropped: the socket is simply not read until the
// allowance has grown again, so that the browser (or a flooding script)
// waits. The clock is the caller's.
#pragma once

#include <chrono>
#include <cstddef>

namespace classroom {

class KeyAllowance {
 public:
  using Clock = std::chrono::steady_clock;
  struct Limits {
    std::size_t burst = 32 * 1024;       // bytes at once: a long paste
    std::size_t perSecond = 4 * 1024;    // then this many a second
  };
  KeyAllowance() : KeyAllowance(Limits{}) {}
  explicit KeyAllowance(Limits limits);

  // Takes `bytes` that have arrived (all of them: a message is never cut);
  // how long to wait before the next are read (zero: read on).
  Clock::duration take(std::size_t bytes, Clock::time_point now);

 private:
  Limits limits_;
  double credit_;  // may go below zero by the last message's size
  Clock::time_point at_{};
  bool started_ = false;
};

}  // namespace classroom
