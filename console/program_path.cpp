// Finding a program by name on PATH (see program_path.h).
#include "console/program_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace con {

bool isProgram(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::optional<std::string> findOnPath(const std::string& program) {
  // A bare name only: a name with a slash could point anywhere.
  if (program.empty() || program.find('/') != std::string::npos) return std::nullopt;
  const char* path = std::getenv("PATH");
  std::string rest = path ? path : "";
  std::size_t start = 0;
  while (start <= rest.size()) {
    std::size_t end = rest.find(':', start);
    std::string dir = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!dir.empty() && dir[0] == '/' && isProgram(dir + "/" + program)) return dir + "/" + program;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace con
