#include "classroom/pace_tick.h"

namespace classroom {

PaceTick::PaceTick(boost::asio::io_context& io, Period period)
    : timer_(io), period_(period), next_(std::chrono::steady_clock::now()) {}

void PaceTick::wait(std::weak_ptr<Paced> who) {
  due_.push_back(std::move(who));
  if (armed_) return;
  armed_ = true;
  // On a fixed grid while the programs keep drawing; afresh after a pause.
  auto now = std::chrono::steady_clock::now();
  next_ = next_ + period_ > now ? next_ + period_ : now + period_;
  timer_.expires_at(next_);
  timer_.async_wait([this](boost::system::error_code ec) {
    armed_ = false;
    if (!ec) sweep();
  });
}

void PaceTick::sweep() {
  sweeping_.swap(due_);
  for (auto& w : sweeping_)
    if (auto p = w.lock()) p->paceDue();
  sweeping_.clear();
}

}  // namespace classroom
