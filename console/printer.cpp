// The printer is the system's default printer, reached through `lp`. The
// text goes on lp's standard input, never on its command line, and no shell
// is involved; lp's own chatter ("request id is ...") must not reach the
// screen, so its output goes to /dev/null and its errors to a scratch file
// whose first line tells the user what went wrong.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "console/console.h"

extern char** environ;

namespace con {
namespace {

std::string firstLine(int fd) {
  char buf[512];
  ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
  if (n <= 0) return "";
  buf[n] = '\0';
  std::string s(buf);
  if (auto nl = s.find('\n'); nl != std::string::npos) s.erase(nl);
  return s;
}

}  // namespace

PrintResult printLines(const std::vector<std::string>& lines) {
  int in[2];
  if (::pipe2(in, O_CLOEXEC) != 0) return {false, std::string("Printer error: ") + std::strerror(errno)};
  char errName[] = "/tmp/lp-errors-XXXXXX";
  int errFd = ::mkstemp(errName);
  if (errFd >= 0) ::unlink(errName);
  int nullFd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);

  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, in[0], 0);
  if (nullFd >= 0) posix_spawn_file_actions_adddup2(&fa, nullFd, 1);
  if (errFd >= 0) posix_spawn_file_actions_adddup2(&fa, errFd, 2);
  char arg0[] = "lp";
  char* argv[] = {arg0, nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, "lp", &fa, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&fa);
  ::close(in[0]);
  if (nullFd >= 0) ::close(nullFd);
  if (rc != 0) {
    ::close(in[1]);
    if (errFd >= 0) ::close(errFd);
    if (rc == ENOENT) return {false, "Printer not found (no lp command)"};
    return {false, std::string("Printer error: ") + std::strerror(rc)};
  }

  // A printer command that stops reading must not kill us with SIGPIPE.
  struct sigaction ignore {}, old {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &old);
  std::string text;
  for (const auto& l : lines) text += toUtf8(l) + "\n";
  bool writeOk = true;
  for (std::size_t done = 0; done < text.size();) {
    ssize_t w = ::write(in[1], text.data() + done, text.size() - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      writeOk = false;
      break;
    }
    done += static_cast<std::size_t>(w);
  }
  ::close(in[1]);
  sigaction(SIGPIPE, &old, nullptr);

  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  std::string why = errFd >= 0 ? firstLine(errFd) : "";
  if (errFd >= 0) ::close(errFd);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && writeOk) return {};
  std::string msg = "Printer error";
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0) msg += " (lp exit " + std::to_string(WEXITSTATUS(status)) + ")";
  if (!why.empty()) msg += ": " + fromUtf8(why);  // lp speaks UTF-8, the screen code page 437
  return {false, msg};
}

}  // namespace con
