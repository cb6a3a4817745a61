// The clock a session measures its limits by (the wait for its browser,
// the idle end); tests hand it one they move themselves.
#pragma once

#include <chrono>

namespace classroom {

class SessionClock {
 public:
  using Clock = std::chrono::steady_clock;
  virtual ~SessionClock() = default;
  virtual Clock::time_point now() const = 0;
};

class SteadySessionClock final : public SessionClock {
 public:
  Clock::time_point now() const override { return Clock::now(); }
};

}  // namespace classroom
