/*
 * Decides whether a code may be judged now. An address with failures must get past its own wait
 * first and then the queue for a bucket of tokens shared by such addresses; the outcome, told
 * afterwards, lengthens that wait or wipes the address's record and place.
 */
#include "classroom/server/attempt_limiter.h"

#include <algorithm>

namespace classroom {

AttemptLimiter::AttemptLimiter(Limits limits) : limits_(limits), tokens_(static_cast<double>(limits.failedBurst)) {}

void AttemptLimiter::refill(Clock::time_point now) {
  if (now <= refilledAt_) return;
  // Fractions of a token count: 500 ms at one per 200 ms adds 2.5, and the bucket never holds more
  // than failedBurst.
  tokens_ = std::min<double>(limits_.failedBurst,
                             tokens_ + static_cast<double>((now - refilledAt_).count()) /
                                           static_cast<double>(limits_.failedRefill.count()));
  refilledAt_ = now;
}

void AttemptLimiter::forgetOld(Clock::time_point now) {
  // A sweep a second is enough: between sweeps a record lives a moment longer.
  if (now - sweptAt_ < std::chrono::seconds(1) && records_.size() <= limits_.maxAddresses) return;
  sweptAt_ = now;
  for (auto it = records_.begin(); it != records_.end();)
    it = now - it->second.lastSeen > limits_.forgetAfter ? records_.erase(it) : std::next(it);
  while (records_.size() > limits_.maxAddresses) {
    auto oldest = std::min_element(records_.begin(), records_.end(),
                                   [](const auto& a, const auto& b) { return a.second.lastSeen < b.second.lastSeen; });
    // The queue is cleared before the record is erased, as the address passed here is the record's
    // own key.
    leaveQueue(oldest->first);
    records_.erase(oldest);
  }
  std::erase_if(queue_, [&](const Turn& t) { return now > t.keptUntil || !records_.contains(t.address); });
}

void AttemptLimiter::leaveQueue(const std::string& address) {
  std::erase_if(queue_, [&](const Turn& t) { return t.address == address; });
}

AttemptLimiter::Admission AttemptLimiter::admit(const std::string& address, Clock::time_point now) {
  if (!started_) {
    refilledAt_ = sweptAt_ = now;
    started_ = true;
  }
  forgetOld(now);
  refill(now);
  auto it = records_.find(address);
  if (it == records_.end() || it->second.failures == 0) return {true, {}};
  Record& r = it->second;
  r.lastSeen = now;
  if (now < r.nextAllowed) return {false, r.nextAllowed - now};
  // In turn: the place of this address, taken now if it has none.
  auto place = std::find_if(queue_.begin(), queue_.end(), [&](const Turn& t) { return t.address == address; });
  if (place == queue_.end()) place = queue_.insert(queue_.end(), Turn{address, {}});
  const auto ahead = static_cast<double>(place - queue_.begin());
  // Each place ahead has a token set aside, so the third in line needs 3. With 0.5 in the bucket
  // it is told to wait 2.5 refills, 500 ms by default.
  if (tokens_ >= ahead + 1.0) {
    queue_.erase(place);
    tokens_ -= 1.0;
    return {true, {}};
  }
  const auto wait = std::chrono::duration_cast<Duration>(limits_.failedRefill * (ahead + 1.0 - tokens_));
  place->keptUntil = now + wait + limits_.turnKept;
  return {false, wait};
}

void AttemptLimiter::failed(const std::string& address, Clock::time_point now) {
  Record& r = records_[address];
  ++r.failures;
  r.lastSeen = now;
  // By default the fifth failure gives 0 and a wait of 1 s, the sixth 2 s, the seventh 4 s; the
  // eleventh would give 64 s and is cut to 60. The loop stops at the limit, so many failures
  // cannot overflow the wait.
  int over = r.failures - limits_.freeFailures;
  if (over < 0) return;
  Duration wait = limits_.firstWait;
  for (int i = 0; i < over && wait < limits_.longestWait; ++i) wait *= 2;
  r.nextAllowed = now + std::min(wait, limits_.longestWait);
}

void AttemptLimiter::succeeded(const std::string& address) {
  leaveQueue(address);
  records_.erase(address);
}

}  // namespace classroom
