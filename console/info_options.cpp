/*
 * Scans the command line in order and answers the first --help or --version it meets, so later
 * words have no effect.
 */
#include "console/info_options.h"

#include <cstdio>
#include <cstring>

namespace con {

const char* suiteVersion() { return SUITE_VERSION; }

std::optional<int> answerInfoOption(const ProgramInfo& info, int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(info.usage, stdout);
    } else if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("%s (teaching suite) %s\n", info.name, suiteVersion());
    } else {
      continue;
    }
    // Flushing here brings out a failed write, such as a full disk, as status 1.
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
  }
  return std::nullopt;
}

}  // namespace con
