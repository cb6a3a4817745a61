// The program's pseudo-terminal, both ways: its output read and handed on,
// paced while the program draws continuously; the keys written in order.
//
// Pacing: output that follows a quiet spell goes at once; while the program
// keeps drawing (aviorn's ticking), the terminal is read once each pacing
// tick, its frames handed on together, and is not watched between ticks (its
// descriptor leaves the event loop, whose edge-triggered watch would wake the
// server at every frame): a tick that finds nothing leaves it for the next
// one, until a few ticks in a row found nothing (a quiet spell), when it is
// watched again. A key written
// ends the wait: what the program draws in answer goes at once. While the student's browser is
// behind, the terminal is not read at all (the program then waits on its
// own writes) until the browser has caught up.
#pragma once

#include <sys/types.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "classroom/pty/input_queue.h"
#include "classroom/pty/pace_tick.h"

namespace classroom {

class PtyRelay : public Paced, public std::enable_shared_from_this<PtyRelay> {
 public:
  using Clock = std::chrono::steady_clock;
  // After a key, the program's output goes unpaced this long.
  static constexpr auto kAnswerTime = std::chrono::milliseconds(25);
  // Ticks in a row with nothing to read before the terminal is watched again.
  static constexpr int kQuietTicks = 3;
  struct Hooks {
    std::function<void(std::string_view bytes)> output;
    std::function<bool()> behind;  // the student's browser cannot take more now
    std::function<void()> closed;  // every holder of the terminal has gone
  };
  enum class ReadState { Idle, Reading, Paced, Paused, Closed };

  PtyRelay(boost::asio::io_context& io, int master, PaceTick& tick, Hooks hooks);
  ~PtyRelay() override;
  void start();
  void write(std::string_view keys);  // dropped when over the queue's cap
  std::size_t queued() const { return input_.queued(); }  // keys not yet with the program
  void resume();                      // the browser caught up
  // The program has ended: what it left in the terminal is read at once,
  // paced or not, until the end of its output.
  void drain();
  void close();
  ReadState readState() const { return state_; }
  // The terminal's foreground process group; -1 once closed.
  pid_t foregroundGroup();
  void paceDue() override;

 private:
  void read();
  void afterRead(std::size_t n);
  void pace();   // wait for the next tick, unwatched
  void watch();  // back in the event loop, if it was out of it
  void writeNext();

  boost::asio::posix::stream_descriptor master_;
  PaceTick& tick_;
  Hooks hooks_;
  ReadState state_ = ReadState::Idle;
  std::vector<char> buffer_;
  Clock::time_point readIssued_{};
  Clock::time_point lastRead_{};
  Clock::time_point keyWritten_{};
  InputQueue input_;
  bool writing_ = false;
  bool draining_ = false;
  int quietTicks_ = 0;
  int unwatched_ = -1;  // the terminal while out of the event loop
};

}  // namespace classroom
