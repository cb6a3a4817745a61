#include "classroom/session/session_end.h"

#include <array>
#include <utility>

namespace classroom {
namespace {

struct EndText {
  SessionEnd end;
  std::string_view how;
  std::string_view reason;
};

constexpr std::array<EndText, 8> kEnds{{
    {SessionEnd::Quit, "quit", "Program ended: you quit."},
    {SessionEnd::Fired, "fired", "The game is over: the board fired you."},
    {SessionEnd::YearCompleted, "year completed", "The game is over: the year is completed."},
    {SessionEnd::Left, "left", "You left the program."},
    {SessionEnd::EndedByTeacher, "ended by the teacher", "Your teacher ended the program."},
    {SessionEnd::ConnectionLost, "connection lost",
     "The connection was lost for too long: the program has ended."},
    {SessionEnd::ServerStopped, "server stopped", "The classroom stopped: the program has ended."},
    {SessionEnd::Idle, "idle", "Nothing was typed for 2 hours: the program has ended."},
}};

const EndText& textOf(SessionEnd end) {
  for (const auto& e : kEnds)
    if (e.end == end) return e;
  return kEnds[0];
}

}  // namespace

std::string_view endHow(SessionEnd end) { return textOf(end).how; }

std::string_view endReason(SessionEnd end) { return textOf(end).reason; }

std::optional<SessionEnd> endFromHow(std::string_view how) {
  for (const auto& e : kEnds)
    if (e.how == how) return e.end;
  return std::nullopt;
}

}  // namespace classroom
