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

// Whether the programs run under bubblewrap: wherever it works (tried once
// at start), always (no start without it: --sandbox) or never (--no-sandbox).
enum class SandboxMode { automatic, required, off };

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
  int maxSeatsPerAddress = 40;  // programs one client address runs at once: a class behind one school router
  SandboxMode sandbox = SandboxMode::automatic;
  bool newTeacherCode = false;  // --new-teacher-code: a new random code, every earlier sign-in signed out
  std::string record;  // --record: the PostgreSQL record several servers share; "" for the data folder's own
};

// Why a --record URI cannot be taken ("" when it can): not a PostgreSQL
// URI, or one that holds a password.
std::string recordUriProblem(const std::string& uri);

inline constexpr std::size_t kMinTeacherCode = 10;
inline constexpr std::size_t kMinClassCode = 6;

// The options, or the mistake on the command line ("unrecognized option
// '--hlep'", "--port needs a number from 0 to 65535"). Long options as GNU
// programs take them: --port=N or --port N, a part that names one alone.
struct ParsedOptions {
  std::optional<Options> options;
  std::string error;
};
ParsedOptions parseOptions(const std::vector<std::string>& args);
// With --help or --version on the command line (before any mistake): the
// text to write on standard output before exit status 0, the help listing
// every option with its meaning and default, or the version with its
// copyright and licence.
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

struct ServerSettings;

// What the settings are made of besides the options: what start found on
// this machine. main() asks the system; a test gives its own.
struct MachineFacts {
  std::string suiteFolder;    // the classroom's own folder, where the programs are
  std::string printerFolder;  // the stand-in lp's, "" when missing
  std::function<bool(const std::string& path)> isProgram;  // an executable file there
  std::string defaultDataFolder;
  long descriptors = 1024;  // the open files allowed
  std::vector<std::string> addresses;  // the machine's addresses a student may type (no link-local ones)
  std::string hostName;                // "" when it has none
  std::function<std::string()> randomTeacherCode;
};

// The options as the server runs with them, or why it cannot run: status 2
// for options that cannot work together (--host not an address, other
// machines without a class code, --sandbox without bubblewrap), 1 for a
// machine without the suite's programs. `notes` gets a line for each thing
// the server does without (the stand-in printer, caps made smaller).
struct SettingsResult {
  int status = 0;     // 0: `settings` is filled in
  std::string error;  // for the user, without the program's name
  std::vector<std::string> notes;
};
SettingsResult settingsFromOptions(const Options& o, const MachineFacts& facts, ServerSettings& settings);

}  // namespace classroom
