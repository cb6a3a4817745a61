// The classroom's command line.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace classroom {

// Where a code came from: the command line shows it to every local user
// (ps), a file or the environment does not.
enum class CodeSource { none, commandLine, file, environment };

struct Options {
  // Connections one client address may hold at once: a school's whole
  // class of 250 behind one address, with its pages' connections.
  static constexpr int kDefaultMaxPerAddress = 1000;

  std::string host = "127.0.0.1";
  int port = 8437;
  std::string data;             // "" for the default under the user's state folder
  std::string classCode;        // "" when students need none
  std::string teacherCode;      // "" for a random one
  std::string classCodeFile;    // --code-file: the code is its first line, read at start
  std::string teacherCodeFile;  // --teacher-code-file
  CodeSource classCodeSource = CodeSource::none;
  CodeSource teacherCodeSource = CodeSource::none;
  std::vector<std::string> publicHosts;  // --public-host: names a reverse proxy serves it under
  int maxSessions = 60;
  int maxPerAddress = kDefaultMaxPerAddress;
  bool sandbox = false;
  std::string record;  // --record: the PostgreSQL record several servers share; "" for the data folder's own
};

// Why a --record URI cannot be taken ("" when it can): not a PostgreSQL
// URI, or one that holds a password.
std::string recordUriProblem(const std::string& uri);

inline constexpr std::size_t kMinTeacherCode = 10;
inline constexpr std::size_t kMinClassCode = 6;

// The options, or an error text for the user (usage included).
struct ParsedOptions {
  std::optional<Options> options;
  std::string error;
};
ParsedOptions parseOptions(const std::vector<std::string>& args);
// With --help or --version anywhere on the command line: the text to write
// on standard output (the usage, or the suite's version) before exit status 0.
std::optional<std::string> infoAnswer(const std::vector<std::string>& args);

// The codes not given on the command line, from their files (first line)
// or from the environment (CLASSROOM_TEACHER_CODE, CLASSROOM_CODE, as
// `getenv` reads them); a code given twice, an unreadable or empty file,
// or a fixed teacher code shorter than 10 characters is an error.
// `warnings` gets one line per code that other users can read.
struct CodeError {
  std::string error;  // "" when the codes are settled
  std::vector<std::string> warnings;
};
CodeError settleCodes(Options& o, const std::function<const char*(const char*)>& getenv);

// The data folder used when --data is not given: $XDG_STATE_HOME (or
// ~/.local/state) /teaching-suite/classroom.
std::string defaultDataFolder();

extern const char* const kUsage;

}  // namespace classroom
