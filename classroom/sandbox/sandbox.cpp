#include "classroom/sandbox/sandbox.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <cstring>

extern char** environ;

namespace classroom {

SandboxLimits sessionLimits() {
  SandboxLimits limits;
#if defined(__SANITIZE_ADDRESS__)
  limits.memoryBytes = 0;
#endif
  return limits;
}

namespace {

// The folders above a bound path, where bubblewrap has to make them, open
// to the program's user to pass through (they hold nothing but the path):
// made otherwise, they would keep the host folders' modes, closed to it.
void openAbove(std::vector<std::string>& argv, const std::string& path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
    argv.insert(argv.end(), {"--perms", "0755", "--dir", path.substr(0, slash)});
}

}  // namespace

std::vector<std::string> sandboxArgv(const SandboxCall& call) {
  std::vector<std::string> argv = {call.bwrap,
                                   "--unshare-net",  // no network: only a loopback of its own
                                   "--unshare-pid",
                                   "--unshare-ipc",
                                   "--unshare-uts",
                                   "--die-with-parent",
                                   "--clearenv"};
  if (!call.user) {
    // A user namespace of its own, in which it can make no further one.
    // With root's privileges there is none: the switch of user below
    // drops them.
    argv.insert(argv.end(), {"--unshare-user", "--disable-userns", "--cap-drop", "ALL"});
  }
  if (call.seccompFd >= 0) argv.insert(argv.end(), {"--seccomp", std::to_string(call.seccompFd)});
  // The fresh folders first: a read-only path below one of them (a suite
  // under /tmp) is then bound on top of it rather than hidden by it.
  argv.insert(argv.end(), {"--proc", "/proc", "--dev", "/dev", "--perms", "1777", "--size",
                           std::to_string(call.limits.tmpBytes), "--tmpfs", "/tmp"});
  for (const auto& path : call.readOnly) {
    // --ro-bind-try: a system path that this machine lacks (/lib64 on some)
    // is left out instead of failing the start.
    openAbove(argv, path);
    argv.insert(argv.end(), {"--ro-bind-try", path, path});
  }
  openAbove(argv, call.folder);
  // The session's own folder last, so that it is writable even inside a
  // read-only path given above.
  argv.insert(argv.end(), {"--bind", call.folder, call.folder, "--chdir", call.folder});
  // Nothing else to write: the root and /dev (whose devices still work) are
  // read-only.
  argv.insert(argv.end(), {"--remount-ro", "/dev", "--remount-ro", "/"});
  for (const auto& [name, value] : call.env) argv.insert(argv.end(), {"--setenv", name, value});
  argv.push_back("--");
  if (call.user) {
    const std::string uid = std::to_string(call.user->uid), gid = std::to_string(call.user->gid);
    argv.insert(argv.end(), {"/usr/bin/setpriv", "--reuid=" + uid, "--regid=" + gid, "--clear-groups",
                             "--inh-caps=-all", "--bounding-set=-all", "--no-new-privs", "--"});
  }
  // bubblewrap, the pty's session leader, ignores the hang-up (so that the
  // end of a session does not kill the program with it at once): the
  // program gets it as outside a sandbox.
  argv.insert(argv.end(), {"/usr/bin/env", "--default-signal=HUP"});
  // The limits are set inside the user namespace (or as the session's own
  // user), so that the count of processes is the session's alone.
  std::vector<std::string> limits = {"/usr/bin/prlimit", "--nproc=" + std::to_string(call.limits.processes),
                                     "--fsize=" + std::to_string(call.limits.fileBytes)};
  if (call.limits.memoryBytes > 0) limits.push_back("--as=" + std::to_string(call.limits.memoryBytes));
  argv.insert(argv.end(), limits.begin(), limits.end());
  argv.insert(argv.end(), {"--", call.program});
  return argv;
}

std::vector<std::string> sandboxSystemPaths() {
  return {"/usr", "/bin", "/lib", "/lib64", "/etc/ld.so.cache", "/etc/localtime", "/etc/terminfo"};
}

std::string sandboxTrial(const std::vector<std::string>& argv, int passFd) {
  if (argv.empty()) return "nothing to run";
  int err[2];
  if (::pipe2(err, O_CLOEXEC) != 0) return std::string("no pipe: ") + std::strerror(errno);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  if (passFd >= 0) posix_spawn_file_actions_adddup2(&actions, passFd, 3);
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

namespace {

// The users that run a process now: the owners of /proc's entries.
std::set<unsigned> usersRunning() {
  std::set<unsigned> users;
  if (DIR* proc = ::opendir("/proc")) {
    while (const dirent* e = ::readdir(proc)) {
      struct stat st {};
      if (e->d_name[0] >= '1' && e->d_name[0] <= '9' && ::fstatat(::dirfd(proc), e->d_name, &st, 0) == 0)
        users.insert(st.st_uid);
    }
    ::closedir(proc);
  }
  return users;
}

}  // namespace

SandboxUser SandboxUsers::take() {
  static std::mt19937 pick{std::random_device{}()};
  const std::set<unsigned> running = usersRunning();
  std::uniform_int_distribution<unsigned> among(0, kUids - 1);
  unsigned uid = kFirstUid + among(pick);
  while (taken_.count(uid) || running.count(uid) || ::getpwuid(uid) || ::getgrgid(uid))
    uid = kFirstUid + among(pick);
  taken_.insert(uid);
  return {uid, uid};
}

}  // namespace classroom
