// The pace of frames and ticks (see frame_pacing.h).
#include "console/frame_pacing.h"

#include <utility>

namespace con {

bool FramePacing::mayDraw(Clock::time_point now, bool beforeWait, bool whole) {
  // While the game ticks, its frames go out from the tick pause, once a
  // period; a frame that answers a key goes at once and starts a period.
  if (!beforeWait && ticking_ && !keyArrived_ && !whole) return false;
  // Frames keep a gap between them while a program runs on its own, and
  // after a notice even when it then waits; the first frame after a key,
  // and one before a wait, go out at once.
  bool held = beforeWait ? flushedFrame_ : !keyArrived_;
  if (!whole && held && now - lastFrame_ < kFrameGap) {
    if (beforeWait) held_ = true;  // goes out when the gap is over
    return false;
  }
  return true;
}

bool FramePacing::startTick(Clock::time_point now) {
  // Ticks keep to a deadline of their own, so that days do not drift; after
  // a dialog or a pause the deadline starts afresh instead of racing to
  // catch up.
  ticking_ = true;
  if (nextTick_ < now - std::chrono::milliseconds(100)) nextTick_ = now;
  nextTick_ += kTickLength;
  // The tick after a key runs at once; the ticks after it wait the longer,
  // and the day keeps its length.
  return std::exchange(tickAfterKey_, false);
}

}  // namespace con
