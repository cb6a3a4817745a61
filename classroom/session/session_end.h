// How a student's program came to its end: what the page tells the student,
// what the class record keeps, what the teacher's page shows.
#pragma once

#include <optional>
#include <string_view>

namespace classroom {

enum class SessionEnd {
  Quit,              // the program ended by itself
  Fired,             // aviorn: the board fired the player
  YearCompleted,     // aviorn: the year came to its end
  Left,              // the student left with the page's Leave
  EndedByTeacher,    // the teacher ended it
  ConnectionLost,    // no browser took it up in time
  ServerStopped,     // the server shut down (or stopped before it ended)
  Idle,              // nothing was typed for 2 hours
};

// The word for each: "quit", "fired", "year completed", "left",
// "ended by the teacher", "connection lost", "server stopped", "idle".
std::string_view endHow(SessionEnd end);
// A sentence for the student.
std::string_view endReason(SessionEnd end);
// The end that `how` names, if it names one.
std::optional<SessionEnd> endFromHow(std::string_view how);

}  // namespace classroom
