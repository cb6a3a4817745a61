// What the server knows of a running program's screen: its copy (for a
// redraw on attach), the teacher's small picture of it (made at most every
// 2 s) and aviorn's figures read off it. When the program ends, the copy and
// the picture are freed; the figures stay.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "classroom/screen/aviorn_results.h"
#include "classroom/screen/screen_copy.h"

namespace classroom {

class SessionScreen {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr auto kSnapshotAge = std::chrono::milliseconds(1900);
  SessionScreen();

  void feed(std::string_view bytes);
  std::string redrawBytes() const;            // "" once ended
  const std::string& snapshot(Clock::time_point now);  // "" once ended
  const AviornResult& aviorn();               // brought up to date first
  void catchUp();                             // the figures brought up to date (once a second)
  void end();                                 // last figures read; copy and picture freed

 private:
  std::unique_ptr<ScreenCopy> screen_;
  AviornReader reader_;
  bool readerBehind_ = false;
  std::string snapshot_;
  Clock::time_point snapshotAt_{};
};

}  // namespace classroom
