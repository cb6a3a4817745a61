// Running a session's program under bubblewrap: only its own folder
// writable, the suite and the system read-only, no network, other students'
// folders invisible.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace classroom {

// The argv (argv[0] = `bwrap`) that runs `program` with `folder` as its
// working folder, bound writable at the same path; every path of `readOnly`
// (the suite's folder, the system's /usr, /etc ... as the caller chooses)
// bound read-only at its own path; a fresh /tmp, /proc and /dev; no
// network, a new PID namespace, ended with its parent. No --new-session:
// the pty must stay the program's controlling terminal. The environment is
// cleared and set to `env` alone.
std::vector<std::string> sandboxArgv(const std::string& bwrap, const std::string& program, const std::string& folder,
                                     const std::vector<std::string>& readOnly,
                                     const std::vector<std::pair<std::string, std::string>>& env);

// What a program of the suite needs of the system, read-only: the
// libraries and programs, the linker's cache, the time zone (the programs
// seed from the time of day) and the terminal descriptions. Paths this
// machine lacks are left out by bubblewrap. The suite's own folder (and the
// stand-in lp's) is the caller's to add.
std::vector<std::string> sandboxSystemPaths();

}  // namespace classroom
