// Work done when a session's folder changes (the idea log's copy, the count
// of printouts), at most once an interval, however often the program
// writes: a change when none ran lately runs at once, the changes after it
// run together once at the interval's end.
#pragma once

#include <boost/asio/io_context.hpp>
#include <chrono>
#include <functional>
#include <memory>

namespace classroom {

class ChangeGate {
 public:
  using Clock = std::chrono::steady_clock;
  ChangeGate(boost::asio::io_context& io, Clock::duration interval, std::function<void()> run);
  ~ChangeGate();
  ChangeGate(const ChangeGate&) = delete;
  ChangeGate& operator=(const ChangeGate&) = delete;
  // A change; `urgent` runs it at once, whatever ran lately.
  void changed(bool urgent = false);

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace classroom
