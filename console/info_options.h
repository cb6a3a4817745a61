// The two words each program answers on its command line, without a
// terminal: --help (the usage) and --version (the suite's version), both on
// standard output with exit status 0. Any other word is ignored, as before.
#pragma once

#include <optional>

namespace con {

// The program's usage, "Usage: aviorn [--help | --version]" and a few lines
// on what it is; name is the program's own name, whatever it was started as.
struct ProgramInfo {
  const char* name;
  const char* usage;
};

// The exit status when the command line asked for --help or --version (the
// answer written), nothing when the program is to run.
std::optional<int> answerInfoOption(const ProgramInfo& info, int argc, char** argv);

// "0.1.0": the suite's version, the same for every program.
const char* suiteVersion();

}  // namespace con
