#include "classroom/pty/child_process.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace classroom {

std::vector<std::pair<std::string, std::string>> programEnvironment(const std::string& printerFolder,
                                                                    const std::string& home) {
  std::string path = "/usr/bin:/bin";
  if (!printerFolder.empty()) path = printerFolder + ":" + path;
  return {{"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}, {"PATH", path}, {"HOME", home}};
}

Child startChild(const Launch& launch) {
  // Everything the child needs is prepared before the fork: after it only
  // async-signal-safe calls are made.
  std::vector<char*> argv;
  for (const auto& a : launch.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> envText;
  for (const auto& [k, v] : launch.env) envText.push_back(k + "=" + v);
  std::vector<char*> envp;
  for (auto& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);

  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  int master = -1;
  pid_t pid = ::forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) return {};
  if (pid == 0) {
    for (int sig = 1; sig < NSIG; ++sig) {
      struct sigaction sa {};
      sa.sa_handler = SIG_DFL;
      sigemptyset(&sa.sa_mask);
      ::sigaction(sig, &sa, nullptr);  // fails harmlessly for SIGKILL, SIGSTOP and the reserved ones
    }
    if (launch.ignoreHangUp) ::signal(SIGHUP, SIG_IGN);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (launch.passFd >= 0) {
      if (launch.passFd == 3) {
        ::fcntl(3, F_SETFD, 0);
      } else if (::dup2(launch.passFd, 3) != 3) {
        _exit(127);
      }
      ::close_range(4, ~0U, 0);
    } else {
      ::close_range(3, ~0U, 0);
    }
    ::umask(077);
    if (::chdir(launch.folder.c_str()) != 0) _exit(127);
    ::execve(launch.path.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  int flags = ::fcntl(master, F_GETFL);
  ::fcntl(master, F_SETFL, flags | O_NONBLOCK);
  ::fcntl(master, F_SETFD, FD_CLOEXEC);
  return {pid, master};
}

}  // namespace classroom
