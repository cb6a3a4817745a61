#include "classroom/sandbox/sandbox.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

extern char** environ;

namespace classroom {

std::vector<std::string> sandboxArgv(const std::string& bwrap, const std::string& program, const std::string& folder,
                                     const std::vector<std::string>& readOnly,
                                     const std::vector<std::pair<std::string, std::string>>& env) {
  std::vector<std::string> argv = {bwrap,
                                   "--unshare-net",  // no network: only a loopback of its own
                                   "--unshare-pid",
                                   "--unshare-ipc",
                                   "--unshare-uts",
                                   "--die-with-parent",
                                   "--cap-drop",
                                   "ALL",
                                   "--clearenv"};
  // The fresh folders first: a read-only path below one of them (a suite
  // under /tmp) is then bound on top of it rather than hidden by it.
  argv.insert(argv.end(), {"--proc", "/proc", "--dev", "/dev", "--tmpfs", "/tmp"});
  for (const auto& path : readOnly) {
    // --ro-bind-try: a system path that this machine lacks (/lib64 on some)
    // is left out instead of failing the start.
    argv.insert(argv.end(), {"--ro-bind-try", path, path});
  }
  // The session's own folder last, so that it is writable even inside a
  // read-only path given above.
  argv.insert(argv.end(), {"--bind", folder, folder, "--chdir", folder});
  for (const auto& [name, value] : env) argv.insert(argv.end(), {"--setenv", name, value});
  argv.insert(argv.end(), {"--", program});
  return argv;
}

std::vector<std::string> sandboxSystemPaths() {
  return {"/usr", "/bin", "/lib", "/lib64", "/etc/ld.so.cache", "/etc/localtime", "/etc/terminfo"};
}

std::string sandboxTrial(const std::vector<std::string>& argv) {
  if (argv.empty()) return "nothing to run";
  int err[2];
  if (::pipe2(err, O_CLOEXEC) != 0) return std::string("no pipe: ") + std::strerror(errno);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  int spawned = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(err[1]);
  if (spawned != 0) {
    ::close(err[0]);
    return "cannot run " + argv[0] + ": " + std::strerror(spawned);
  }
  std::string text;
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool timedOut = false;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
    if (left <= 0) {
      timedOut = true;
      break;
    }
    pollfd p{err[0], POLLIN, 0};
    int ready = ::poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    char buf[1024];
    ssize_t n = ::read(err[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (text.size() < 4096) text.append(buf, static_cast<std::size_t>(n));
  }
  ::close(err[0]);
  if (timedOut) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  if (timedOut) return "the trial sandbox did not end within 10 s";
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
  if (!text.empty()) return text;
  if (WIFSIGNALED(status)) return "the trial sandbox was ended by signal " + std::to_string(WTERMSIG(status));
  return "the trial sandbox ended with status " + std::to_string(WEXITSTATUS(status));
}

}  // namespace classroom
