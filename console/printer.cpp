// The printer is the system's default printer, reached through `lp`. The
// text goes on lp's standard input, never on its command line, and no shell
// is involved; lp's own chatter ("request id is ...") must not reach the
// screen, so its output goes to /dev/null and its errors to a scratch file
// whose first line tells the user what went wrong.
//
// A printer command that hangs, or reads slowly, must not freeze the
// program: lp runs in a process group of its own, the job is written without
// blocking against one deadline for the whole job, and at the deadline the
// group is killed and reaped.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "console/internal.h"
#include "console/program_path.h"

extern char** environ;

namespace con {
namespace {

using Clock = std::chrono::steady_clock;

std::chrono::milliseconds timeLimit = kPrintTimeLimit;

std::string firstLine(int fd) {
  char buf[512];
  ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
  if (n <= 0) return "";
  buf[n] = '\0';
  std::string s(buf);
  if (auto nl = s.find('\n'); nl != std::string::npos) s.erase(nl);
  return s;
}

// Milliseconds left until the deadline, at least 0, for poll().
int msLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(left + 1);
}

std::string secondsText(std::chrono::milliseconds limit) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(limit.count()) / 1000.0);
  return buf;
}

// lp with the job's pipe as standard input, /dev/null as output, the scratch
// file for errors, no other descriptor, in a process group of its own.
int startLp(const std::string& lp, int jobFd, int errFd, pid_t& pid) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, jobFd, 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  if (errFd >= 0) {
    posix_spawn_file_actions_adddup2(&fa, errFd, 2);
  } else {
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addclosefrom_np(&fa, 3);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setpgroup(&attr, 0);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
  char arg0[] = "lp";
  char* argv[] = {arg0, nullptr};
  int rc = posix_spawn(&pid, lp.c_str(), &fa, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&fa);
  return rc;
}

// Writes the whole job without ever blocking past the deadline. False when
// the deadline came first; `broken` when lp stopped reading.
bool writeJob(int fd, const std::string& text, Clock::time_point deadline, bool& broken) {
  for (std::size_t done = 0; done < text.size();) {
    pollfd p{fd, POLLOUT, 0};
    int n = ::poll(&p, 1, msLeft(deadline));
    if (n < 0 && errno != EINTR) {
      broken = true;
      return true;
    }
    if (n <= 0) {
      if (Clock::now() >= deadline) return false;
      continue;
    }
    ssize_t w = ::write(fd, text.data() + done, text.size() - done);
    if (w < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      broken = true;  // EPIPE: lp ended or closed its input; its status tells why
      return true;
    }
    done += static_cast<std::size_t>(w);
  }
  return true;
}

// Waits for lp to end until the deadline. False when the deadline came first.
bool waitForLp(pid_t pid, int& status, Clock::time_point deadline) {
  for (;;) {
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) return true;
    if (r < 0 && errno != EINTR) {
      status = 0;
      return true;
    }
    if (Clock::now() >= deadline) return false;
    ::poll(nullptr, 0, 10);
  }
}

}  // namespace

void setPrintTimeLimit(std::chrono::milliseconds limit) { timeLimit = limit; }

PrintResult printLines(const std::vector<std::string>& lines) {
  std::optional<std::string> lp = findOnPath("lp");
  if (!lp) return {false, "Printer not found (no lp command)"};
  // The program's notice of the print must be on the screen while lp works.
  if (detail::state().backend) detail::backend().present(detail::state().screen, true);

  int in[2];
  if (::pipe2(in, O_CLOEXEC) != 0) return {false, std::string("Printer error: ") + std::strerror(errno)};
  ::fcntl(in[1], F_SETFL, ::fcntl(in[1], F_GETFL) | O_NONBLOCK);
  char errName[] = "/tmp/lp-errors-XXXXXX";
  int errFd = ::mkostemp(errName, O_CLOEXEC);
  if (errFd >= 0) ::unlink(errName);

  pid_t pid = 0;
  int rc = startLp(*lp, in[0], errFd, pid);
  ::close(in[0]);
  if (rc != 0) {
    ::close(in[1]);
    if (errFd >= 0) ::close(errFd);
    return {false, std::string("Printer error: ") + std::strerror(rc)};
  }

  detail::printJob = pid;
  const Clock::time_point deadline = Clock::now() + timeLimit;
  // A printer command that stops reading must not kill us with SIGPIPE.
  struct sigaction ignore {}, old {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &old);
  std::string text;
  for (const auto& l : lines) text += toUtf8(l) + "\n";
  bool broken = false;
  bool inTime = writeJob(in[1], text, deadline, broken);
  ::close(in[1]);
  sigaction(SIGPIPE, &old, nullptr);

  int status = 0;
  inTime = inTime && waitForLp(pid, status, deadline);
  if (!inTime) {
    ::kill(-pid, SIGKILL);  // lp and whatever it started
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  detail::printJob = 0;
  std::string why = errFd >= 0 ? firstLine(errFd) : "";
  if (errFd >= 0) ::close(errFd);
  if (!inTime) return {false, "Printer did not answer in " + secondsText(timeLimit) + " seconds"};
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && !broken) return {};
  std::string msg = "Printer error";
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0) msg += " (lp exit " + std::to_string(WEXITSTATUS(status)) + ")";
  if (!why.empty()) msg += ": " + fromUtf8(why);  // lp speaks UTF-8, the screen code page 437
  return {false, msg};
}

}  // namespace con
