// Running a session's program under bubblewrap: only its own folder
// writable, the suite and the system read-only, no network, other students'
// folders invisible, no capabilities even when the classroom runs as root.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace classroom {

// The argv (argv[0] = `bwrap`) that runs `program` with `folder` as its
// working folder, bound writable at the same path; a fresh /tmp, /proc and
// /dev first, then every path of `readOnly` (the suite's folder, the
// system's /usr, /etc ... as the caller chooses) bound read-only at its own
// path, so that a suite installed under /tmp is still seen; no network, a
// new PID namespace, every capability dropped, ended with its parent. No
// --new-session: the pty must stay the program's controlling terminal, so
// that the hang-up at a session's end reaches the program (in a session of
// its own it would only be killed when bubblewrap dies). What --new-session
// guards against, characters pushed into the controlling terminal's input
// (TIOCSTI), could only reach this program's own pty, whose input nobody
// else reads. The environment is cleared and set to `env` alone.
std::vector<std::string> sandboxArgv(const std::string& bwrap, const std::string& program, const std::string& folder,
                                     const std::vector<std::string>& readOnly,
                                     const std::vector<std::pair<std::string, std::string>>& env);

// What a program of the suite needs of the system, read-only: the
// libraries and programs, the linker's cache, the time zone (the programs
// seed from the time of day) and the terminal descriptions. Paths this
// machine lacks are left out by bubblewrap. The suite's own folder (and the
// stand-in lp's) is the caller's to add.
std::vector<std::string> sandboxSystemPaths();

// Runs `argv` (a sandbox, with no terminal and nothing on its input) and
// waits at most 10 s: "" when it ends with status 0, otherwise what it
// wrote on standard error, or a sentence saying how it ended.
std::string sandboxTrial(const std::vector<std::string>& argv);

}  // namespace classroom
