// The pace of aviorn's ticks across a stop of the process: once continued,
// the ticks go on at their pace, and none are made up for the stopped time.
#include "console/frame_pacing.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using con::FramePacing;
using Clock = FramePacing::Clock;
using std::chrono::milliseconds;

// Runs `ticks` tick pauses as the backend does (each ends when its tick is
// due) from `now`; returns the time the last one ended.
Clock::time_point runTicks(FramePacing& p, Clock::time_point now, int ticks) {
  for (int i = 0; i < ticks; ++i)
    if (!p.startTick(now) && !p.tickDue(now)) now = p.nextTick();
  return now;
}

TEST(FramePacing, TicksAfterAContinueKeepTheirPace) {
  // A stop of 50 ms (shorter than the slack a late tick may catch up) and
  // one of 5 s: after either, the 333 ticks left of a day at speed 1 (one
  // second of it) take a second from the continue.
  for (auto stop : {milliseconds(50), milliseconds(5000)}) {
    FramePacing p;
    Clock::time_point t0{};
    auto stoppedAt = runTicks(p, t0, 500);
    auto continuedAt = stoppedAt + stop;
    p.continued(continuedAt);
    auto end = runTicks(p, continuedAt, 333);
    EXPECT_NEAR(std::chrono::duration<double>(end - continuedAt).count(), 0.999, 0.004) << "stop of " << stop.count() << " ms";
  }
}

}  // namespace
