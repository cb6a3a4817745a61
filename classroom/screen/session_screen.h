// What the server knows of a running program's screen: its copy (for a
// redraw on attach), the teacher's small picture of it (made at most every
// 2 s) and aviorn's figures read off it. How a game ends is judged from
// every screen the program writes, however briefly it shows: before each
// switch away from the program's screen or clearing of it in the output,
// and after each piece of output. When the program ends, the copy and the
// picture are freed; the figures stay.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "classroom/screen/aviorn_results.h"
#include "classroom/screen/screen_copy.h"

namespace classroom {

// `bytes` cut before each switch away from the program's screen or clearing
// of it (but its very start), so that each piece ends on a screen the
// program showed: the screen copy, the figures and the recording take them
// one by one.
std::vector<std::string_view> screenPieces(std::string_view bytes);

class SessionScreen {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr auto kSnapshotAge = std::chrono::milliseconds(1900);
  using Decided = std::function<void(const AviornResult&)>;
  SessionScreen();

  // Called with the figures whenever a game's ending is seen (fired, the
  // year completed, quit), at the output that showed it.
  void onDecided(Decided decided) { decided_ = std::move(decided); }
  void feed(std::string_view bytes);
  std::string redrawBytes() const;            // "" once ended
  const std::string& snapshot(Clock::time_point now);  // "" once ended
  const AviornResult& aviorn();               // brought up to date first
  void catchUp();                             // the figures brought up to date (once a second)
  void end();                                 // last figures read; copy and picture freed

 private:
  void judge();   // the ending read at once when it may show, otherwise later
  void update();  // the reader brought up to date

  std::unique_ptr<ScreenCopy> screen_;
  AviornReader reader_;
  Decided decided_;
  bool readerBehind_ = false;
  std::string snapshot_;
  Clock::time_point snapshotAt_{};
};

}  // namespace classroom
