// How a student's session ended, as the record keeps it and the pages show it.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace classroom {

enum class SessionEnd {
  Quit,            // the program ended by itself (vestro's menu, kaldr2's option 3, aviorn's "q")
  Fired,           // aviorn's year ended with the player fired
  YearCompleted,   // aviorn's year ended complete
  Left,            // the student pressed Leave
  EndedByTeacher,  // the teacher ended it from the teacher's page
  ConnectionLost,  // the browser did not come back within the wait
  ServerStopped,   // the server stopped (or was killed) while it ran
  Idle,            // no key for the idle limit
};

inline constexpr std::array<std::string_view, 8> kSessionEndTexts = {
    "quit", "fired", "year completed", "left", "ended by the teacher", "connection lost", "server stopped", "idle"};

// The text the pages, the record and the results show: "quit", "fired",
// "year completed", "left", "ended by the teacher", "connection lost",
// "server stopped", "idle".
inline constexpr std::string_view howText(SessionEnd how) { return kSessionEndTexts[static_cast<std::size_t>(how)]; }

inline std::optional<SessionEnd> sessionEndFromText(std::string_view text) {
  for (std::size_t i = 0; i < kSessionEndTexts.size(); ++i)
    if (kSessionEndTexts[i] == text) return static_cast<SessionEnd>(i);
  return std::nullopt;
}

}  // namespace classroom
