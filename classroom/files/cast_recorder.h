// A session's terminal output recorded as it runs, in the asciicast v2
// format that players of terminal recordings read: a header line, then one
// line [seconds, "o", text] per piece of output. The file is session.cast
// in the session's folder.
#pragma once

#include <chrono>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "classroom/files/session_files.h"

namespace classroom {

inline constexpr const char* kCastFileName = "session.cast";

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

class CastRecorder {
 public:
  using Clock = std::chrono::steady_clock;
  // Creates `path` (never through a link, never over a file there); writes
  // the header. A recorder that could not create its file records nothing.
  CastRecorder(const std::string& path, const std::string& title, Clock::time_point start, std::time_t wallStart);
  ~CastRecorder();
  CastRecorder(const CastRecorder&) = delete;
  CastRecorder& operator=(const CastRecorder&) = delete;

  bool recording() const { return fd_ >= 0; }
  // The event is kept and written with those before it once they fill a
  // block, once the oldest kept is a second old, or at flush() or close():
  // one write a second for a program that draws all the time.
  void output(std::string_view bytes, Clock::time_point at);
  void flush();
  void close();  // what is left in the carry goes out as U+FFFD
  static constexpr std::size_t kBlock = 16384;
  static constexpr auto kHeldAtMost = std::chrono::seconds(1);

 private:
  void write(const std::string& line);

  int fd_ = -1;
  std::string held_;
  Clock::time_point heldSince_{};
  Clock::time_point start_;
  Clock::time_point last_;
  std::string carry_;
};

// For Collect: a line per session that has a recording, "name (program):
// FOLDER/session.cast", under a heading; "" when none has.
std::string recordingsList(const std::vector<StudentFolder>& folders);

}  // namespace classroom
