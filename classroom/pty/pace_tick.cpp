#include "classroom/pty/pace_tick.h"

#include <algorithm>
#include <boost/asio/post.hpp>

namespace classroom {

PaceTick::PaceTick(boost::asio::io_context& io, Period period)
    : io_(io), timer_(io), period_(period), next_(std::chrono::steady_clock::now()) {}

void PaceTick::wait(std::weak_ptr<Paced> who) {
  due_.push_back(std::move(who));
  if (armed_) return;
  armed_ = true;
  // On a fixed grid while the programs keep drawing; afresh after a pause.
  auto now = std::chrono::steady_clock::now();
  next_ = next_ + period_ > now ? next_ + period_ : now + period_;
  timer_.expires_at(next_);
  timer_.async_wait([this](boost::system::error_code ec) {
    if (ec) return;  // the tick itself is gone
    armed_ = false;
    sweep();
  });
}

void PaceTick::sweep() {
  if (swept_ < sweeping_.size()) {
    // The last sweep is still under way (a very large class): the ones due
    // since join it.
    sweeping_.insert(sweeping_.end(), due_.begin(), due_.end());
    due_.clear();
    return;
  }
  sweeping_.clear();
  sweeping_.swap(due_);
  swept_ = 0;
  sweepBatch();
}

void PaceTick::sweepBatch() {
  std::size_t end = std::min(sweeping_.size(), swept_ + kBatch);
  for (; swept_ < end; ++swept_)
    if (auto p = sweeping_[swept_].lock()) p->paceDue();
  if (swept_ < sweeping_.size()) boost::asio::post(io_, [this] { sweepBatch(); });
}

}  // namespace classroom
