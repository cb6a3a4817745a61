// How often codes may be tried, so that guessing is slow and knowing the
// code is never made slow by somebody else's guessing.
//
// An address that has failed nothing is always judged: its first attempt,
// with the right code, gets in at once however many others guess. An
// address's own failures slow that address: a few are free, then each
// further attempt waits, the wait doubling up to a limit. And the attempts of
// every address with failures together are judged at a bounded rate (a
// bucket of a few, refilled at a few a second), in turn: an address that
// finds the bucket empty takes a place in a queue and is told when its turn
// comes, so that a single earlier typo waits behind the guessers' turns, not
// behind their number of tries. A place not taken up in time is given up.
// The clock is the caller's: every call takes the time.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <map>
#include <string>

namespace classroom {

class AttemptLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  using Duration = Clock::duration;

  struct Limits {
    int freeFailures = 5;                          // per address, before any wait of its own
    Duration firstWait = std::chrono::seconds(1);  // after the last free failure; doubles with each failure
    Duration longestWait = std::chrono::minutes(1);
    int failedBurst = 5;                                     // attempts of addresses with failures, at once
    Duration failedRefill = std::chrono::milliseconds(200);  // and one more each (five a second)
    Duration turnKept = std::chrono::seconds(3);             // a turn waits this long past its time
    Duration forgetAfter = std::chrono::minutes(10);         // an address quiet this long starts afresh
    std::size_t maxAddresses = 10000;                        // the oldest are forgotten beyond this
  };

  // Whether a code may be judged now; if not, how long until it may.
  struct Admission {
    bool judge = true;
    Duration retryAfter{};
  };

  AttemptLimiter() : AttemptLimiter(Limits{}) {}
  explicit AttemptLimiter(Limits limits);

  // Asked before a code is compared; its outcome is told at once after,
  // with no other attempt between.
  Admission admit(const std::string& address, Clock::time_point now);
  void failed(const std::string& address, Clock::time_point now);
  void succeeded(const std::string& address);

 private:
  struct Record {
    int failures = 0;
    Clock::time_point nextAllowed{};
    Clock::time_point lastSeen{};
  };
  // A place in the queue: until when it is kept.
  struct Turn {
    std::string address;
    Clock::time_point keptUntil{};
  };
  void refill(Clock::time_point now);
  void forgetOld(Clock::time_point now);
  void leaveQueue(const std::string& address);

  Limits limits_;
  std::map<std::string, Record> records_;
  std::deque<Turn> queue_;
  double tokens_;
  Clock::time_point refilledAt_{};
  Clock::time_point sweptAt_{};
  bool started_ = false;
};

}  // namespace classroom
