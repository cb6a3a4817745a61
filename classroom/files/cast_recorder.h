// A session's terminal output recorded as it runs, in the asciicast v2
// format that players of terminal recordings read: a header line, then one
// line [seconds, "o", text] per piece of output. The file is session.cast
// in the session's folder.
#pragma once

#include <chrono>
#include <ctime>
#include <functional>
#include <optional>
#include <sys/types.h>
#include <string>
#include <string_view>
#include <vector>

#include "classroom/files/session_files.h"

namespace classroom {

inline constexpr const char* kCastFileName = "session.cast";
// The most of a recording read back for Replay and Download.
inline constexpr std::size_t kMaxCastBytes = 256u << 20;

// The header line, newline included: 80 by 25, the wall-clock start and a
// title.
std::string castHeader(std::time_t started, const std::string& title);

// Output as JSON string content: valid UTF-8 as it is, quotes, backslashes
// and controls escaped, a byte that begins no character as U+FFFD. The end
// of `bytes` that begins a character completed by the next output is not
// taken: it is left in `carry`, which the next call puts first.
std::string castText(std::string& carry, std::string_view bytes);

// One event line, newline included: the time to the microsecond.
std::string castEvent(double seconds, const std::string& content);

// A marker line ("m"), which players show as a point of the timeline:
// `label` as plain text.
std::string castMarker(double seconds, const std::string& label);

class CastRecorder {
 public:
  using Clock = std::chrono::steady_clock;
  // Gives the bytes that paint the screen as it is now.
  using ScreenNow = std::function<std::string()>;
  // Creates `path` (never through a link, never over a file there); writes
  // the header. A recorder that could not create its file records nothing.
  // The file only ever holds whole lines: a line the disk has no room for
  // is taken back, and the output of the time without room is lost; at
  // most once a second after that the recorder tries again, and once there
  // is room it goes on with a marker of the gap and the screen as it is
  // then (from `screenNow`; without it, the output that came).
  CastRecorder(const std::string& path, const std::string& title, Clock::time_point start, std::time_t wallStart,
               ScreenNow screenNow = {});
  ~CastRecorder();
  CastRecorder(const CastRecorder&) = delete;
  CastRecorder& operator=(const CastRecorder&) = delete;

  bool recording() const { return fd_ >= 0; }
  bool inGap() const { return gapSince_.has_value(); }
  // Output of a program that draws on and on (`streaming`: its terminal is
  // read at the pacing tick) is kept and written with the events before it
  // once they fill a block, once the oldest kept is a second old, or at
  // flush() or close(): one write a second for aviorn's ticking. Other
  // output is written at once, after what was kept.
  void output(std::string_view bytes, Clock::time_point at, bool streaming = false);
  void flush();
  void close();  // what is left in the carry goes out as U+FFFD
  static constexpr std::size_t kBlock = 16384;
  static constexpr auto kHeldAtMost = std::chrono::seconds(1);

 private:
  bool write(const std::string& lines);
  double seconds(Clock::time_point at) const { return std::chrono::duration<double>(at - start_).count(); }

  int fd_ = -1;
  std::string held_;
  Clock::time_point heldSince_{};  // by the clock, when the first held came
  Clock::time_point heldFrom_{};   // the recording's time of the first held
  Clock::time_point start_;
  Clock::time_point last_;
  std::string carry_;
  ScreenNow screenNow_;
  off_t whole_ = 0;                             // the bytes of whole lines in the file
  std::optional<Clock::time_point> gapSince_;  // no room since then
  Clock::time_point nextTry_{};
};

// For Collect: a line per session that has a recording, "name (program):
// FOLDER/session.cast", under a heading; "" when none has.
std::string recordingsList(const std::vector<StudentFolder>& folders);

}  // namespace classroom
