#include "classroom/server/attempt_limiter.h"

#include <algorithm>

namespace classroom {

AttemptLimiter::AttemptLimiter(Limits limits)
    : limits_(limits), server_{static_cast<double>(limits.serverBudget)}, fresh_{static_cast<double>(limits.freshReserve)} {}

void AttemptLimiter::refill(Bucket& b, int capacity, Duration every, Clock::time_point now) {
  if (now <= b.at) return;
  b.tokens = std::min<double>(capacity, b.tokens + static_cast<double>((now - b.at).count()) /
                                                       static_cast<double>(every.count()));
  b.at = now;
}

AttemptLimiter::Duration AttemptLimiter::untilOne(const Bucket& b, Duration every) {
  return b.tokens >= 1.0 ? Duration{} : std::chrono::duration_cast<Duration>(every * (1.0 - b.tokens));
}

void AttemptLimiter::forgetOld(Clock::time_point now) {
  for (auto it = records_.begin(); it != records_.end();)
    it = now - it->second.lastSeen > limits_.forgetAfter ? records_.erase(it) : std::next(it);
  while (records_.size() > limits_.maxAddresses) {
    auto oldest = std::min_element(records_.begin(), records_.end(),
                                   [](const auto& a, const auto& b) { return a.second.lastSeen < b.second.lastSeen; });
    records_.erase(oldest);
  }
}

AttemptLimiter::Admission AttemptLimiter::admit(const std::string& address, Clock::time_point now) {
  if (!started_) {
    server_.at = fresh_.at = now;
    started_ = true;
  }
  forgetOld(now);
  refill(server_, limits_.serverBudget, limits_.serverRefill, now);
  refill(fresh_, limits_.freshReserve, limits_.freshRefill, now);
  auto it = records_.find(address);
  if (it != records_.end() && now < it->second.nextAllowed) return {false, it->second.nextAllowed - now};
  if (server_.tokens >= 1.0) return {true, {}};
  bool fresh = it == records_.end() || it->second.failures == 0;
  if (fresh && fresh_.tokens >= 1.0) return {true, {}};
  Duration wait = untilOne(server_, limits_.serverRefill);
  if (fresh) wait = std::min(wait, untilOne(fresh_, limits_.freshRefill));
  return {false, wait};
}

void AttemptLimiter::failed(const std::string& address, Clock::time_point now) {
  Bucket& b = server_.tokens >= 1.0 ? server_ : fresh_;
  b.tokens = std::max(0.0, b.tokens - 1.0);
  Record& r = records_[address];
  ++r.failures;
  r.lastSeen = now;
  int over = r.failures - limits_.freeFailures;
  if (over < 0) return;
  Duration wait = limits_.firstWait;
  for (int i = 0; i < over && wait < limits_.longestWait; ++i) wait *= 2;
  r.nextAllowed = now + std::min(wait, limits_.longestWait);
}

void AttemptLimiter::succeeded(const std::string& address) { records_.erase(address); }

}  // namespace classroom
