#include "classroom/session/change_gate.h"

#include <boost/asio/steady_timer.hpp>

namespace classroom {

struct ChangeGate::State {
  State(boost::asio::io_context& io, Clock::duration every, std::function<void()> work)
      : timer(io), interval(every), run(std::move(work)) {}
  boost::asio::steady_timer timer;
  Clock::duration interval;
  std::function<void()> run;
  Clock::time_point ranAt{};
  bool ranOnce = false;
  bool pending = false;  // a change waits for the interval's end
  bool alive = true;

  void runNow() {
    pending = false;
    ranAt = Clock::now();
    ranOnce = true;
    run();
  }
};

ChangeGate::ChangeGate(boost::asio::io_context& io, Clock::duration interval, std::function<void()> run)
    : state_(std::make_shared<State>(io, interval, std::move(run))) {}

ChangeGate::~ChangeGate() {
  state_->alive = false;
  state_->timer.cancel();
}

void ChangeGate::changed(bool urgent) {
  State& s = *state_;
  const auto now = Clock::now();
  if (urgent || !s.ranOnce || now - s.ranAt >= s.interval) {
    s.timer.cancel();
    return s.runNow();
  }
  if (s.pending) return;
  s.pending = true;
  s.timer.expires_at(s.ranAt + s.interval);
  s.timer.async_wait([state = state_](boost::system::error_code e) {
    if (!e && state->alive && state->pending) state->runNow();
  });
}

}  // namespace classroom
