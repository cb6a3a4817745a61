// One pacing tick for the whole server: a program that draws continuously
// waits for the next tick before its terminal is read again, and every
// program due is read in the same wake-up (one timer, not one per session).
// The sweep goes in batches, each after the events that came meanwhile, so
// that a key never waits behind the whole class's frames.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <memory>
#include <vector>

namespace classroom {

class Paced {
 public:
  virtual ~Paced() = default;
  virtual void paceDue() = 0;  // the tick came: read again
};

class PaceTick {
 public:
  using Period = std::chrono::steady_clock::duration;
  static constexpr Period kPeriod = std::chrono::milliseconds(40);  // at most 25 reads a second
  static constexpr std::size_t kBatch = 16;
  explicit PaceTick(boost::asio::io_context& io, Period period = kPeriod);
  Period period() const { return period_; }
  // `who` is called at the next tick (once, however often it waits).
  void wait(std::weak_ptr<Paced> who);
  std::size_t waiting() const { return due_.size(); }

 private:
  void sweep();
  void sweepBatch();
  boost::asio::io_context& io_;
  boost::asio::steady_timer timer_;
  Period period_;
  std::chrono::steady_clock::time_point next_;
  bool armed_ = false;
  std::vector<std::weak_ptr<Paced>> due_;
  std::vector<std::weak_ptr<Paced>> sweeping_;
  std::size_t swept_ = 0;
};

}  // namespace classroom
