// Running a session's program under bubblewrap: only its own folder
// writable, the suite and the system read-only, no network, other students'
// folders invisible, an unprivileged user on the host even when the
// classroom runs as root, a system-call filter, and limits on processes,
// memory, file size and its private /tmp.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace classroom {

// The limits of one session's programs.
struct SandboxLimits {
  // RLIMIT_NPROC, set inside the sandbox: it counts the processes of one
  // user in one user namespace, and each session has a user (root's
  // classroom) or a user namespace (any other) of its own.
  long processes = 64;
  long long memoryBytes = 512LL << 20;  // RLIMIT_AS; 0 for none
  long long fileBytes = 32LL << 20;     // RLIMIT_FSIZE: the largest file it may write
  long long tmpBytes = 64LL << 20;      // the size of its private /tmp
};

// The limits sessions get. In a build with AddressSanitizer no address
// space limit: its shadow memory alone reserves terabytes of it.
SandboxLimits sessionLimits();

// The host user and group a session's program runs as, switched to inside
// the sandbox after bubblewrap (running as root) has made its mounts.
struct SandboxUser {
  unsigned uid = 0;
  unsigned gid = 0;
};

struct SandboxCall {
  std::string bwrap;
  std::string program;
  std::string folder;                                    // writable, and the working folder
  std::vector<std::string> readOnly;                     // bound read-only at their own paths
  std::vector<std::pair<std::string, std::string>> env;  // the whole environment
  int seccompFd = -1;                                    // the filter's descriptor in bubblewrap, -1 for none
  SandboxLimits limits;
  // Given when the classroom is root: bubblewrap then makes its namespaces
  // with root's privileges and the program is started as this user. Absent
  // (the classroom is an ordinary user), bubblewrap makes a user namespace
  // of its own and the program runs as the classroom's user.
  std::optional<SandboxUser> user;
};

// The argv (argv[0] = `bwrap`) that runs `call.program` with its folder
// as working folder, bound writable at the same path; a fresh /proc, /dev
// (read-only) and a sized /tmp first, then every path of `readOnly` (the
// suite's folder, the system's /usr ... as the caller chooses) bound
// read-only at its own path, so that a suite installed under /tmp is still
// seen; the root read-only; no network, a new PID namespace, every
// capability dropped, ended with its parent. No --new-session: the pty must
// stay the program's controlling terminal, so that the hang-up at a
// session's end reaches the program (in a session of its own it would only
// be killed when bubblewrap dies); bubblewrap is started with the hang-up
// ignored, and the program with it as usual. What --new-session guards against,
// characters pushed into the controlling terminal's input (TIOCSTI), could
// only reach this program's own pty, whose input nobody else reads. The
// environment is cleared and set to `env` alone.
std::vector<std::string> sandboxArgv(const SandboxCall& call);

// What a program of the suite needs of the system, read-only: the
// libraries and programs, the linker's cache, the time zone (the programs
// seed from the time of day) and the terminal descriptions. Paths this
// machine lacks are left out by bubblewrap. The suite's own folder (and the
// stand-in lp's) is the caller's to add.
std::vector<std::string> sandboxSystemPaths();

// Runs `argv` (a sandbox, with no terminal and nothing on its input;
// `passFd`, when not -1, becomes its descriptor 3) and waits at most 10 s:
// "" when it ends with status 0, otherwise what it wrote on standard error,
// or a sentence saying how it ended.
std::string sandboxTrial(const std::vector<std::string>& argv, int passFd = -1);

}  // namespace classroom

namespace classroom {

// The host users of the running sessions' programs when the classroom runs
// as root: one each, drawn at random from kFirstUid to kFirstUid + kUids - 1,
// none that is an account of this machine or runs a process now (another
// classroom's session); given back when the session ends.
class SandboxUsers {
 public:
  static constexpr unsigned kFirstUid = 1900000000;
  static constexpr unsigned kUids = 1u << 24;
  SandboxUser take();
  void give(const SandboxUser& user) { taken_.erase(user.uid); }

 private:
  std::set<unsigned> taken_;
};

}  // namespace classroom
