// Ending, handing over and fatal errors are thrown to the runner, which
// restores the terminal before it exits or starts the next program.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "console/console.h"

namespace con {
namespace {

bool isProgram(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string ownFolder() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  std::string p(buf, static_cast<std::size_t>(n));
  auto slash = p.rfind('/');
  return slash == std::string::npos ? "" : p.substr(0, slash);
}

}  // namespace

std::optional<std::string> findProgram(const std::string& program) {
  // A bare name only: a name with a slash could point anywhere.
  if (program.empty() || program.find('/') != std::string::npos) return std::nullopt;
  std::string own = ownFolder();
  if (!own.empty() && isProgram(own + "/" + program)) return own + "/" + program;
  const char* path = std::getenv("PATH");
  std::string rest = path ? path : "";
  std::size_t start = 0;
  while (start <= rest.size()) {
    std::size_t end = rest.find(':', start);
    std::string dir = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Relative entries (and the empty one) mean the current directory: never searched.
    if (!dir.empty() && dir[0] == '/' && isProgram(dir + "/" + program)) return dir + "/" + program;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return std::nullopt;
}

void endProgram(int status) { throw ProgramEnd{status}; }

void handOver(const std::string& program) {
  auto path = findProgram(program);
  if (!path) fatalError("File not found", program);
  throw HandOverTo{program, *path};
}

void fatalError(const std::string& error, const std::string& what) {
  throw FatalErrorReport{what.empty() ? error : error + ": " + what};
}

}  // namespace con
