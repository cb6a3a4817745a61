// The printer is the system's default printer, reached through `lp`. The
// text goes on lp's standard input, never on its command line, and no shell
// is involved; lp's own chatter ("request id is ...") must not reach the
// screen, so its output goes to /dev/null; of its errors, read through a
// pipe while the job is written, only the first line is kept (it tells the
// user what went wrong), and the pipe is closed after it, so that an lp
// that goes on and on about it ends at once.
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

#include <algorithm>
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

// The first line of lp's errors, read as they come. What follows it is read
// and dropped, so that an lp with a few lines more to say ends as it would;
// after a pipe's worth of it the pipe is closed, and an lp that floods it
// ends at once.
class ErrorLine {
 public:
  static constexpr std::size_t kLongest = 512;
  static constexpr std::size_t kMoreDropped = 65536;
  explicit ErrorLine(int fd) : fd_(fd) {}
  ~ErrorLine() { close(); }
  ErrorLine(const ErrorLine&) = delete;
  ErrorLine& operator=(const ErrorLine&) = delete;
  int fd() const { return fd_; }
  // Takes what lp has written so far, without waiting.
  void take() {
    while (fd_ >= 0) {
      char buf[kLongest];
      ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        if (n == 0 || errno != EAGAIN) close();  // lp closed it, or it broke
        return;
      }
      if (whole_) {
        dropped_ += static_cast<std::size_t>(n);
        if (dropped_ > kMoreDropped) close();
        continue;
      }
      line_.append(buf, static_cast<std::size_t>(n));
      if (auto nl = line_.find('\n'); nl != std::string::npos || line_.size() >= kLongest) {
        line_.resize(std::min(nl, kLongest));
        whole_ = true;
      }
    }
  }
  const std::string& line() const { return line_; }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
  std::string line_;
  bool whole_ = false;      // the first line is complete; the rest is dropped
  std::size_t dropped_ = 0;
};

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

// lp with the job's pipe as standard input, /dev/null as output, the error
// pipe for errors, no other descriptor, in a process group of its own, with
// SIGPIPE as it comes (an lp that writes to the closed error pipe ends).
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
  sigset_t none, pipe;
  sigemptyset(&none);
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &pipe);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  char arg0[] = "lp";
  char* argv[] = {arg0, nullptr};
  int rc = posix_spawn(&pid, lp.c_str(), &fa, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&fa);
  return rc;
}

// Writes the whole job without ever blocking past the deadline. False when
// the deadline came first; `broken` when lp stopped reading.
bool writeJob(int fd, const std::string& text, ErrorLine& errors, Clock::time_point deadline, bool& broken) {
  for (std::size_t done = 0; done < text.size();) {
    pollfd p[2] = {{fd, POLLOUT, 0}, {errors.fd(), POLLIN, 0}};
    int n = ::poll(p, errors.fd() >= 0 ? 2 : 1, msLeft(deadline));
    if (n < 0 && errno != EINTR) {
      broken = true;
      return true;
    }
    if (n <= 0) {
      if (Clock::now() >= deadline) return false;
      continue;
    }
    if (p[1].revents) errors.take();
    if (!p[0].revents) continue;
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
// Its errors are read meanwhile.
bool waitForLp(pid_t pid, int& status, ErrorLine& errors, Clock::time_point deadline) {
  for (;;) {
    errors.take();
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) {
      errors.take();  // what it wrote just before it ended
      return true;
    }
    if (r < 0 && errno != EINTR) {
      status = 0;
      return true;
    }
    if (Clock::now() >= deadline) return false;
    pollfd p{errors.fd(), POLLIN, 0};
    ::poll(&p, errors.fd() >= 0 ? 1 : 0, std::min(10, msLeft(deadline)));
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
  int err[2] = {-1, -1};
  if (::pipe2(err, O_CLOEXEC) == 0) ::fcntl(err[0], F_SETFL, ::fcntl(err[0], F_GETFL) | O_NONBLOCK);

  pid_t pid = 0;
  int rc = startLp(*lp, in[0], err[1], pid);
  ::close(in[0]);
  if (err[1] >= 0) ::close(err[1]);
  ErrorLine errors(err[0]);
  if (rc != 0) {
    ::close(in[1]);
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
  bool inTime = writeJob(in[1], text, errors, deadline, broken);
  ::close(in[1]);
  sigaction(SIGPIPE, &old, nullptr);

  int status = 0;
  inTime = inTime && waitForLp(pid, status, errors, deadline);
  if (!inTime) {
    ::kill(-pid, SIGKILL);  // lp and whatever it started
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  detail::printJob = 0;
  std::string why = errors.line();
  errors.close();
  if (!inTime) return {false, "Printer did not answer in " + secondsText(timeLimit) + " seconds"};
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && !broken) return {};
  std::string msg = "Printer error";
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0) msg += " (lp exit " + std::to_string(WEXITSTATUS(status)) + ")";
  if (!why.empty()) msg += ": " + fromUtf8(why);  // lp speaks UTF-8, the screen code page 437
  return {false, msg};
}

}  // namespace con
