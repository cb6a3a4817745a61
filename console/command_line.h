// The command line as GNU programs read it: long options, `--opt VALUE` and
// `--opt=VALUE`, unambiguous abbreviations, `--` ending the options; an
// unknown option or a missing value refused with getopt's own sentences and
// exit status 2; --help and --version answered on standard output. Shared
// by the five programs and the classroom; it draws nothing and needs no
// terminal, so a refusal comes before the terminal is touched.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace con {

struct OptionDef {
  const char* name;  // without the leading "--"
  bool takesValue;
};

// What the command line holds, in the order given. Parsing stops at the
// first error, so an option before it was given and one after was not
// (`--help --bogus` asks for help, `--bogus --help` is refused).
struct CommandLine {
  std::vector<std::pair<std::string, std::string>> options;  // name, value ("" without one)
  std::vector<std::string> operands;
  std::string error;  // "unrecognized option '--hlep'"; "" when the line is well formed
};

// args without the program's name. Operands are kept, not refused: a
// command that takes none says so with extraOperand().
CommandLine parseCommandLine(const std::vector<OptionDef>& defs, const std::vector<std::string>& args);

std::string extraOperand(const std::string& operand);

// "aviorn (teaching suite) 0.1.0" and the copyright and licence lines.
std::string versionText(const char* name);

// "0.1.0": the suite's version, the same for every program.
const char* suiteVersion();

// Writes text on standard output: 0, or 1 with "NAME: write error: ..." on
// standard error when it cannot be written whole (a full device).
int writeAnswer(const char* name, const std::string& text);

// Writes "NAME: ERROR" and the line that points at --help on standard
// error; the exit status of a refused command line (2).
int refuseCommandLine(const char* name, const std::string& error);

// For a command whose only options are --help and --version (the five
// programs): the exit status when the command line is answered or refused,
// nothing when the program is to run. usage is the full --help text.
std::optional<int> answerInfoOption(const char* name, const char* usage, int argc, char** argv);

}  // namespace con
