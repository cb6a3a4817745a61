// The classroom's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace classroom {

struct Options {
  std::string host = "127.0.0.1";
  int port = 8437;
  std::string data;         // "" for the default under the user's state folder
  std::string classCode;    // "" when students need none
  std::string teacherCode;  // "" for a random one
  int maxSessions = 60;
  bool sandbox = false;
};

// The options, or an error text for the user (usage included).
struct ParsedOptions {
  std::optional<Options> options;
  std::string error;
};
ParsedOptions parseOptions(const std::vector<std::string>& args);
// With --help or --version anywhere on the command line: the text to write
// on standard output (the usage, or the suite's version) before exit status 0.
std::optional<std::string> infoAnswer(const std::vector<std::string>& args);

// The data folder used when --data is not given: $XDG_STATE_HOME (or
// ~/.local/state) /teaching-suite/classroom.
std::string defaultDataFolder();

extern const char* const kUsage;

}  // namespace classroom
