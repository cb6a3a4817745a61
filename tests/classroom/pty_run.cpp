/*
 * Drives a child process on a pseudo-terminal, or runs one to its end over pipes. On the terminal,
 * the waiting calls all come down to one loop that reads output, feeds it to the screen copy and
 * tests a condition, so the screen advances only while a test waits. That loop also notices the
 * child's end and reaps it, after which the stored status is valid and the process id must not be
 * used again.
 */
#include "tests/classroom/pty_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace classroom::test {

using Clock = std::chrono::steady_clock;

std::string suiteProgram(const std::string& name) { return std::string(SUITE_BIN_DIR) + "/" + name; }

PtyRun::PtyRun(const std::string& program, const std::string& cwd) : PtyRun(std::vector<std::string>{program}, cwd) {}

PtyRun::PtyRun(const std::vector<std::string>& argvIn, const std::string& cwd, const std::string& pathFirst) {
  std::vector<char*> argv;
  // These pointers borrow from argvIn, which outlives the exec. execv and execve want char* but do
  // not write to the strings.
  for (const auto& a : argvIn) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  winsize ws{};
  ws.ws_row = kScreenRows;
  ws.ws_col = kScreenCols;
  // The window size goes in with the fork, so the program finds 25 rows of 80 from its first
  // query.
  pid_ = ::forkpty(&master_, nullptr, nullptr, &ws);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  if (pid_ == 0) {
    if (::chdir(cwd.c_str()) != 0) ::_exit(127);
    // A blocked signal stays blocked across fork and exec. With an empty mask the program can
    // receive the destructor's SIGHUP even if the test process blocks it.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const char* home = std::getenv("HOME");
    std::string homeVar = std::string("HOME=") + (home ? home : "/");
    std::string pathVar = std::string("PATH=") + (pathFirst.empty() ? "" : pathFirst + ":") + SUITE_BIN_DIR + ":/usr/bin:/bin";
    // This replaces the whole environment, so apart from HOME nothing set by the person running
    // the tests reaches the program.
    char* envp[] = {const_cast<char*>("TERM=xterm-256color"), const_cast<char*>("LANG=C.UTF-8"),
                    homeVar.data(), pathVar.data(), nullptr};
    ::execve(argv[0], argv.data(), envp);
    ::_exit(127);
  }
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyRun::~PtyRun() {
  if (!ended_ && pid_ > 0) {
    ::kill(pid_, SIGHUP);
    // 50 tries of 20 ms give the program about a second to leave by itself before SIGKILL.
    for (int i = 0; i < 50 && !ended_; ++i) {
      if (::waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
      else ::usleep(20000);
    }
    if (!ended_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status_, 0);
    }
  }
  if (master_ >= 0) ::close(master_);
}

void PtyRun::send(std::string_view keys) {
  for (std::size_t done = 0; done < keys.size();) {
    ssize_t n = ::write(master_, keys.data() + done, keys.size() - done);
    // The master is non-blocking, so a full terminal queue shows as EAGAIN. The unsent rest is
    // tried again after a millisecond.
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      ::usleep(1000);
      continue;
    }
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

bool PtyRun::readSome(std::chrono::milliseconds wait) {
  pollfd p{master_, POLLIN, 0};
  if (::poll(&p, 1, static_cast<int>(wait.count())) <= 0) return false;
  char buf[4096];
  ssize_t n = ::read(master_, buf, sizeof buf);
  if (n <= 0) return false;  // EIO once the program has ended
  output_.append(buf, static_cast<std::size_t>(n));
  screen_.feed(std::string_view(buf, static_cast<std::size_t>(n)));
  return true;
}

bool PtyRun::waitFor(const std::function<bool(const ScreenCopy&)>& done, std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  for (;;) {
    if (done(screen_)) return true;
    if (ended_ || Clock::now() >= end) return false;
    // The child is asked after only when no output came, so a busy program is read first. Once it
    // has ended, what is left is drained and the loop goes round again, giving the condition a
    // last look at the final screen.
    if (!readSome(std::chrono::milliseconds(50)) && ::waitpid(pid_, &status_, WNOHANG) == pid_) {
      ended_ = true;
      while (readSome(std::chrono::milliseconds(0))) {
      }
    }
  }
}

bool PtyRun::waitForText(int row, std::string_view text, std::chrono::milliseconds limit) {
  return waitFor([&](const ScreenCopy& s) { return s.rowText(row).find(text) != std::string::npos; }, limit);
}

bool PtyRun::waitForTextAnywhere(std::string_view text, std::chrono::milliseconds limit) {
  return waitFor(
      [&](const ScreenCopy& s) {
        for (int row = 1; row <= kScreenRows; ++row)
          if (s.rowText(row).find(text) != std::string::npos) return true;
        return false;
      },
      limit);
}

void PtyRun::pause(std::chrono::milliseconds length) {
  // The condition never holds, so this lasts the full length unless the program ends, and output
  // is still read meanwhile.
  waitFor([](const ScreenCopy&) { return false; }, length);
}

int PtyRun::waitForExit(std::chrono::milliseconds limit) {
  waitFor([this](const ScreenCopy&) { return ended_; }, limit);
  if (!ended_) return -1;
  // A death by signal is told as a shell does: SIGKILL, 9, gives 137.
  return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
}

ChildRun runChild(const std::vector<std::string>& argv, const std::string& cwd, const std::string& input) {
  int in[2], out[2];
  // Close-on-exec drops the child's spare pipe ends, while the dup2 copies on 0, 1 and 2 stay
  // open. If the child kept in[1], it would never see the end of its own input.
  if (::pipe2(in, O_CLOEXEC) != 0) return {};
  if (::pipe2(out, O_CLOEXEC) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::dup2(out[1], 2);
    if (::chdir(cwd.c_str()) != 0) ::_exit(126);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  // The input is small: it fits in the pipe before the child reads it.
  for (std::size_t done = 0; done < input.size();) {
    const ssize_t n = ::write(in[1], input.data() + done, input.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(in[1]);
  ChildRun result;
  char buf[4096];
  // Reading to the end comes before waitpid: a child with more output than the pipe holds would
  // otherwise block in its write while we wait for its exit.
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) result.output.append(buf, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace classroom::test
