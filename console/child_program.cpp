/*
 * Runs a program by fork and exec and turns its end into a ChildEnd. The parent first reads the
 * pipe, which tells whether exec worked, and then waits for the child. The marker set in the
 * child's environment is what menuWaits compares there with the parent's process id.
 */
#include "console/child_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "console/internal.h"

namespace con {

bool menuWaits() {
  const char* marker = std::getenv(kMenuWaitsVariable);
  // The variable is inherited further down, but a grandchild has another parent, so the marker no
  // longer matches.
  return marker != nullptr && std::to_string(::getppid()) == marker;
}

ChildEnd runChildAndWait(const std::string& program, const std::string& path) {
  // The child reports a failed exec through this pipe; a successful one
  // closes it (close-on-exec) with nothing written.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return {ChildEnd::Kind::NotStarted, errno};
  std::string marker = std::to_string(::getpid());

  // Ignored before the fork, so that no key can end the waiting program once the child exists.
  struct sigaction ignore {}, oldInt {}, oldQuit {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGINT, &ignore, &oldInt);
  ::sigaction(SIGQUIT, &ignore, &oldQuit);

  pid_t pid = ::fork();
  if (pid == 0) {
    // The dispositions the waiting program had: a handler becomes the
    // default at exec, an ignored signal stays ignored.
    ::sigaction(SIGINT, &oldInt, nullptr);
    ::sigaction(SIGQUIT, &oldQuit, nullptr);
    ::close(report[0]);
    ::setenv(kMenuWaitsVariable, marker.c_str(), 1);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    ::execv(path.c_str(), argv);
    int err = errno;
    [[maybe_unused]] ssize_t n = ::write(report[1], &err, sizeof err);
    ::_exit(127);
  }
  // Keeps fork's errno before close can change it. The parent's write end must go before the read
  // below, which would otherwise never see the end of the pipe.
  ChildEnd end{ChildEnd::Kind::NotStarted, errno};
  ::close(report[1]);
  if (pid > 0) {
    detail::childProgram = pid;
    int err = 0;
    ssize_t n;
    do n = ::read(report[0], &err, sizeof err);
    while (n < 0 && errno == EINTR);
    int status = 0;
    pid_t got;
    do got = ::waitpid(pid, &status, 0);
    while (got < 0 && errno == EINTR);
    // A full int means exec failed, so a program that itself exits with 127 still counts as
    // Exited.
    if (n == static_cast<ssize_t>(sizeof err)) {
      end = {ChildEnd::Kind::NotStarted, err};
    } else if (got == pid && WIFSIGNALED(status)) {
      end = {ChildEnd::Kind::Signalled, WTERMSIG(status)};
    } else if (got == pid) {
      end = {ChildEnd::Kind::Exited, WEXITSTATUS(status)};
    } else {
      end = {ChildEnd::Kind::NotStarted, errno};
    }
  }
  detail::childProgram = 0;
  ::close(report[0]);
  ::sigaction(SIGINT, &oldInt, nullptr);
  ::sigaction(SIGQUIT, &oldQuit, nullptr);
  return end;
}

}  // namespace con
