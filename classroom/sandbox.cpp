#include "classroom/sandbox.h"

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
                                   "--clearenv"};
  for (const auto& path : readOnly) {
    // --ro-bind-try: a system path that this machine lacks (/lib64 on some)
    // is left out instead of failing the start.
    argv.insert(argv.end(), {"--ro-bind-try", path, path});
  }
  argv.insert(argv.end(), {"--proc", "/proc", "--dev", "/dev", "--tmpfs", "/tmp"});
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

}  // namespace classroom
