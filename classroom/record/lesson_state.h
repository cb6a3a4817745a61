// The state of the lesson the teacher runs: the current round, whether the
// class is paused, the day aviorn games stop at, the latest message, the
// lesson timer and whether new students may join. One value, kept in the
// record and read back at a restart; the checks of what the teacher types
// are here too, so that a bad input changes nothing.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace classroom {

inline constexpr const char* kClassClosed = "The class is closed to new students. Ask the teacher.";
inline constexpr int kMaxRoundLabel = 40;      // characters
inline constexpr int kMaxMessage = 200;        // characters
inline constexpr int kMaxStopAtDay = 365;
inline constexpr int kMaxTimerMinutes = 240;

struct LessonTimer {
  std::time_t endsAt = 0;     // by the wall clock, so that it survives a restart
  bool pauseAtZero = false;   // the class pauses when it is up
  bool up = false;            // it has reached zero ("Time is up")
};

struct LessonMessage {
  std::string text;  // as typed
  std::string at;    // local "HH:MM" of its sending
};

struct Lesson {
  int round = 0;           // 0 before the first "New round"
  std::string roundLabel;  // "Round 1" unless the teacher named it
  bool paused = false;     // the whole class, by the teacher (or the timer)
  int stopAt = 0;          // aviorn games stop at this day; 0 for none
  bool joiningOpen = true;
  std::optional<LessonTimer> timer;
  std::optional<LessonMessage> message;  // the latest

  // The seconds the timer has left (0 once up); nullopt without a timer.
  std::optional<long long> timerSeconds(std::time_t now) const;
};

// What the teacher typed, checked: the value to use, or the sentence that
// says what is wrong.
template <typename T>
struct Checked {
  std::optional<T> value;
  std::string error;
};

// A round's label: at most 40 characters of one line; empty or absent gives
// "Round N" (N the new round's number).
Checked<std::string> checkRoundLabel(std::string_view typed, int number);
// A message to the class: 1 to 200 characters of one line.
Checked<std::string> checkMessage(std::string_view typed);
// A whole number from `low` to `high` written in digits alone, its errors
// told in the words `what` (e.g. "The day is a whole number from 0 to 365.").
Checked<int> checkWholeNumber(std::string_view typed, int low, int high, const std::string& error);

}  // namespace classroom
