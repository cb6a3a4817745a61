// How often codes may be tried: per client address, after a few failures
// each further attempt waits, the wait doubling up to a limit; and for the
// whole server a budget of failures that refills slowly, so that many
// addresses together guess no faster. An address that has failed nothing
// draws on a small reserve of its own once the budget is spent, so that the
// teacher at another machine still signs in while somebody guesses.
// The clock is the caller's: every call takes the time.
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <string>

namespace classroom {

class AttemptLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  using Duration = Clock::duration;

  struct Limits {
    int freeFailures = 5;                          // per address, before any wait
    Duration firstWait = std::chrono::seconds(1);  // after the last free failure; doubles with each failure
    Duration longestWait = std::chrono::minutes(1);
    int serverBudget = 10;                           // failures of every address together, at once
    Duration serverRefill = std::chrono::seconds(1);  // one more failure allowed each
    int freshReserve = 3;                           // for addresses without failures, once the budget is spent
    Duration freshRefill = std::chrono::seconds(5);
    Duration forgetAfter = std::chrono::minutes(10);  // an address quiet this long starts afresh
    std::size_t maxAddresses = 10000;                 // the oldest are forgotten beyond this
  };

  // Whether a code may be judged now; if not, how long until it may.
  struct Admission {
    bool judge = true;
    Duration retryAfter{};
  };

  AttemptLimiter() : AttemptLimiter(Limits{}) {}
  explicit AttemptLimiter(Limits limits);

  // Asked before a code is compared; its outcome is told at once after,
  // with no other attempt between. Only failures spend the budget.
  Admission admit(const std::string& address, Clock::time_point now);
  void failed(const std::string& address, Clock::time_point now);
  void succeeded(const std::string& address);

 private:
  struct Record {
    int failures = 0;
    Clock::time_point nextAllowed{};
    Clock::time_point lastSeen{};
  };
  struct Bucket {
    double tokens;
    Clock::time_point at{};
  };
  static void refill(Bucket& b, int capacity, Duration every, Clock::time_point now);
  static Duration untilOne(const Bucket& b, Duration every);
  void forgetOld(Clock::time_point now);

  Limits limits_;
  std::map<std::string, Record> records_;
  Bucket server_;
  Bucket fresh_;
  bool started_ = false;
};

}  // namespace classroom
