// The messages between a page and the classroom over the page's WebSocket,
// both ways, all of them here.
//
// From the page (the first message names what the socket is for):
//   "attach ID.SECRET"    the student's terminal of that session
//   "attach"              the same, for the session the browser's cookie names
//   "watch ID"            a teacher's live view of that session (never types)
//   binary frames         the keys the student types, as the terminal's bytes
//   {"type":"leave"}      the student leaves: the program ends at once
// Anything else is ignored.
//
// From the classroom (text frames, JSON; binary frames carry the screen):
//   {"type":"started","program":P,"printouts":N}  the student's terminal is attached
//   {"type":"program","name":P}                   the program on the terminal now
//   {"type":"printouts","count":N}                the session's printouts so far
//   {"type":"ended","how":H,"reason":R}           the program has ended, and how
//   {"type":"ended","reason":R}                   it ended long ago: how is not known
//   {"type":"paused","reason":R}                  the teacher stopped the program (at attach while it lasts)
//   {"type":"resumed"}                            it goes on
//   {"type":"message","text":T,"at":"HH:MM"}      the teacher's latest message (also at attach)
//   {"type":"timer","seconds":N}                  the lesson timer's seconds left (at attach and
//                                                 whenever it is set; 0 when up, null when cleared)
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "classroom/session/session_end.h"

namespace classroom {

struct ClientMessage {
  enum class Kind { Attach, Watch, Keys, Leave, Other };
  Kind kind = Kind::Other;
  // Attach: the token ("" for the cookie's); Watch: the session's id;
  // Keys: the bytes.
  std::string text;
};

// One message of the page: a text frame, or (binary) the keys typed.
ClientMessage parseClientMessage(std::string_view data, bool binary);

std::string startedMessage(std::string_view program, int printouts);
std::string programMessage(std::string_view name);
std::string printoutsMessage(int count);
// How it ended when that is known; otherwise only that it no longer runs.
std::string endedMessage(std::optional<SessionEnd> how);

// The reasons of a pause: the whole class, or an aviorn game at the day
// the teacher chose ("Stopped at day N by the teacher").
inline constexpr const char* kPausedByTeacher = "Paused by the teacher";
std::string stoppedAtReason(int day);
std::string pausedMessage(std::string_view reason);
std::string resumedMessage();
std::string classMessage(std::string_view text, std::string_view at);
std::string timerMessage(std::optional<long long> seconds);

}  // namespace classroom
