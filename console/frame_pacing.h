// When frames and aviorn's ticks go out, a pure value over the times it is
// given. At most one frame per kFrameGap while a program runs on its own;
// the first after a key, one before a wait and a flush() go out at once,
// except that a flushed frame (a notice such as " WAIT ") stays a whole
// gap. While aviorn ticks, its frames go out from the tick pause, at most
// 30 a second, and the ticks keep a schedule of their own.
#pragma once

#include <chrono>
#include <optional>

namespace con {

class FramePacing {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr auto kFrameGap = std::chrono::milliseconds(16);
  static constexpr auto kTickFrameGap = std::chrono::microseconds(1'000'000 / 30);
  // A day of 1000 ticks at speed 1 lasts three seconds.
  static constexpr auto kTickLength = std::chrono::microseconds(3000);

  // Whether a frame goes out now: `beforeWait`, the program waits for a
  // key after it; `whole`, the terminal must be drawn whole. A frame held
  // before a wait goes out once its gap is over (heldUntil()).
  bool mayDraw(Clock::time_point now, bool beforeWait, bool whole);
  // A frame is being drawn: none is held any more.
  void drawing() { held_ = false; }
  // A frame went out; sentBy(): by flush() or not, where that is known.
  void sent(Clock::time_point now) {
    lastFrame_ = now;
    keyArrived_ = false;
  }
  void sentBy(bool flush) { flushedFrame_ = flush; }
  // When the frame last sent has stood its gap.
  Clock::time_point gapEnd() const { return lastFrame_ + kFrameGap; }
  std::optional<Clock::time_point> heldUntil() const {
    if (!held_) return std::nullopt;
    return lastFrame_ + kFrameGap;
  }

  // A key was taken: its answer goes out at once, and the next tick runs at once.
  void keyTaken() {
    keyArrived_ = true;
    tickAfterKey_ = true;
  }
  // The program waits for a key: the ticks stand still.
  void waitForKey() { ticking_ = false; }

  // A tick pause begins. True: it ends at once (the tick after a key, so
  // that what the key asked for is drawn without waiting for the schedule).
  bool startTick(Clock::time_point now);
  // Back from a stop: the ticks go on at their pace from now, none made up
  // for the stopped time (a day one second from its end ends one second
  // after the continue).
  void continued(Clock::time_point now) {
    if (nextTick_ < now) nextTick_ = now;
  }
  bool tickDue(Clock::time_point now) const { return nextTick_ <= now; }
  Clock::time_point nextTick() const { return nextTick_; }
  Clock::time_point tickFrameDue() const { return lastFrame_ + kTickFrameGap; }

 private:
  Clock::time_point lastFrame_{};
  bool keyArrived_ = false;
  bool tickAfterKey_ = false;  // a key was taken since the last tick pause
  bool ticking_ = false;       // aviorn's ticks run: their frames go out from the tick pause
  bool held_ = false;          // a frame before a wait waits for its gap
  bool flushedFrame_ = false;  // the frame on the terminal came from flush()
  Clock::time_point nextTick_{};
};

}  // namespace con
