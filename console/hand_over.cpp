// Ending, handing over and fatal errors are thrown to the runner, which
// restores the terminal before it exits or starts the next program.
#include <unistd.h>

#include <climits>

#include "console/child_program.h"
#include "console/console.h"
#include "console/internal.h"
#include "console/program_path.h"

namespace con {
namespace {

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
  return findOnPath(program);
}

void endProgram(int status) { throw ProgramEnd{status}; }

void handOver(const std::string& program) {
  if (program == kMenuProgram && menuWaits()) throw ReturnToMenu{};  // the one menu is there already
  auto path = findProgram(program);
  if (!path) fatalError("File not found", program);  // never returns
  throw HandOverTo{program, *path};
}

int runProgram(const std::string& program) {
  auto path = findProgram(program);
  if (!path) fatalError("File not found", program);  // never returns
  auto& st = detail::state();
  st.backend->presentNow(st.screen);
  return st.backend->runProgram(program, *path);
}

void fatalError(const std::string& error, const std::string& what) {
  throw FatalErrorReport{what.empty() ? error : error + ": " + what};
}

}  // namespace con
