/*
 * Parses a command's arguments with getopt_long from a table of long options, and writes the
 * answers and error messages that commands share. Parsing stops at the first error but keeps the
 * options read before it; the error is returned as text without the command's name, which is added
 * when it is printed. The functions that print return an exit status: 0 for an answer written, 1
 * for a failed write, 2 for a refused command line.
 */
#include "console/command_line.h"

#include <getopt.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace con {

namespace {

// getopt_long's values of the long options: above every character, so that
// none is taken for a short option.
constexpr int kFirstLong = 0x100;

// "--p" matches "--port" and "--public-host": getopt only says '?', as for an
// unknown option, so the possibilities are found here.
std::vector<std::string> candidates(const std::vector<OptionDef>& defs, const std::string& arg) {
  // The name typed lies between "--" and any '=': in "--p=80" the '=' is at 3, so one character,
  // "p", is taken.
  std::string typed = arg.substr(2, arg.find('=') == std::string::npos ? std::string::npos : arg.find('=') - 2);
  std::vector<std::string> found;
  for (const auto& d : defs) {
    // An exact name wins alone, even when it also begins a longer one.
    if (typed == d.name) return {d.name};
    if (std::strncmp(d.name, typed.c_str(), typed.size()) == 0) found.push_back(d.name);
  }
  return found;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<OptionDef>& defs, const std::vector<std::string>& args) {
  std::vector<option> longOptions;
  for (std::size_t i = 0; i < defs.size(); ++i)
    longOptions.push_back({defs[i].name, defs[i].takesValue ? required_argument : no_argument, nullptr,
                           kFirstLong + static_cast<int>(i)});
  // getopt_long finds the end of the table by this all-zero entry.
  longOptions.push_back({nullptr, 0, nullptr, 0});

  // getopt skips the first word, so a placeholder stands there. argv points into these strings, so
  // the vector must not change once the pointers are taken.
  std::vector<std::string> words;
  words.reserve(args.size() + 1);
  words.push_back("command");
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  int argc = static_cast<int>(words.size());

  CommandLine line;
  // getopt keeps its place in globals: 0 starts it afresh, and the messages
  // are made here (with the command's own name) rather than printed by it.
  optind = 0;
  opterr = 0;
  for (;;) {
    int index = -1;
    // The short-option string holds only ":", which defines no short option and makes a missing
    // argument come back as ':' instead of '?'.
    int c = ::getopt_long(argc, argv.data(), ":", longOptions.data(), &index);
    if (c == -1) break;
    if (c >= kFirstLong) {
      const OptionDef& d = defs[static_cast<std::size_t>(c - kFirstLong)];
      // The full name from the table is stored, so an abbreviation such as "--vers" arrives as
      // "version". An empty value, as in "--port=", looks the same as none.
      line.options.emplace_back(d.name, optarg && d.takesValue ? optarg : "");
      continue;
    }
    // optopt tells the errors apart: a long option's own value when its argument is missing or
    // unwanted, a character for a short option, and 0 for a long name that is unknown or
    // ambiguous.
    if (optopt >= kFirstLong) {
      const char* name = defs[static_cast<std::size_t>(optopt - kFirstLong)].name;
      line.error = c == ':' ? std::string("option '--") + name + "' requires an argument"
                            : std::string("option '--") + name + "' doesn't allow an argument";
    } else if (optopt != 0) {
      line.error = std::string("invalid option -- '") + static_cast<char>(optopt) + "'";
    } else {
      // getopt has already stepped past the failing word, hence the - 1.
      std::string arg = argv[optind - 1];
      auto found = candidates(defs, arg);
      if (found.size() > 1) {
        line.error = "option '" + arg.substr(0, arg.find('=')) + "' is ambiguous; possibilities:";
        for (const auto& f : found) line.error += " '--" + f + "'";
      } else {
        line.error = "unrecognized option '" + arg + "'";
      }
    }
    return line;
  }
  // GNU getopt by default moves operands behind the options as it scans, so they stand together
  // from optind on.
  for (int i = optind; i < argc; ++i) line.operands.push_back(argv[static_cast<std::size_t>(i)]);
  return line;
}

std::string extraOperand(const std::string& operand) { return "extra operand '" + operand + "'"; }

const char* suiteVersion() { return SUITE_VERSION; }

std::string versionText(const char* name) {
  return std::string(name) + " (teaching suite) " + suiteVersion() +
         "\n"
         "Copyright (C) 2026 the teaching suite's authors.\n"
         "License MIT: <https://opensource.org/licenses/MIT>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

int writeAnswer(const char* name, const std::string& text) {
  // Cleared so that an older error is not reported as the cause; a failure that sets no errno is
  // shown as EIO.
  errno = 0;
  bool ok = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  // Output is buffered, so a full disk may show only at the flush; the flush comes first in the
  // condition so that it runs even after a short write.
  ok = std::fflush(stdout) == 0 && ok && !std::ferror(stdout);
  if (ok) return 0;
  int e = errno ? errno : EIO;
  std::fprintf(stderr, "%s: write error: %s\n", name, std::strerror(e));
  return 1;
}

int refuseCommandLine(const char* name, const std::string& error) {
  std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", name, error.c_str(), name);
  return 2;
}

std::optional<int> answerInfoOption(const char* name, const char* usage, int argc, char** argv) {
  CommandLine line = parseCommandLine({{"help", false}, {"version", false}},
                                      std::vector<std::string>(argv + 1, argv + argc));
  // Options are looked at before the error: "--help --bogus" prints the help, while "--bogus
  // --help" is refused because parsing stopped at the first word. Of several options the first one
  // decides.
  if (!line.options.empty())
    return writeAnswer(name, line.options.front().first == "help" ? std::string(usage) : versionText(name));
  if (!line.error.empty()) return refuseCommandLine(name, line.error);
  if (!line.operands.empty()) return refuseCommandLine(name, extraOperand(line.operands.front()));
  return std::nullopt;
}

}  // namespace con
