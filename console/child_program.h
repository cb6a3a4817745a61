// A program of the suite run as a child on the same terminal, for the menu:
// it waits for the child's end instead of handing over to it, so that every
// end of a game brings the user back to the one menu.
//
// The child finds its menu waiting through kMenuWaitsVariable, which holds
// the menu's process id: its hand-over to "menu" then goes back to it
// instead of starting a second one, and its end keeps the screen for it.
// Started alone, a program has no such parent and behaves as always.
#pragma once

#include <string>

namespace con {

inline constexpr const char* kMenuWaitsVariable = "TEACHING_SUITE_MENU";
inline constexpr const char* kMenuProgram = "menu";

// How a child ended: its exit status, or the signal that ended it.
struct ChildEnd {
  enum class Kind { Exited, Signalled, NotStarted } kind = Kind::Exited;
  int code = 0;  // the status, the signal, or errno when it could not start
};

// Runs `path` as `program` (its argv[0]) with the menu's marker set, and
// waits for it. While it runs, the user's break and quit keys (SIGINT,
// SIGQUIT) are the child's alone: the waiting program ignores them.
ChildEnd runChildAndWait(const std::string& program, const std::string& path);

// This program's parent is a menu waiting for it.
bool menuWaits();

}  // namespace con
