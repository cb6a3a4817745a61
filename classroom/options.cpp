#include "classroom/options.h"

#include <cstdlib>

namespace classroom {

const char* const kUsage =
    "usage: classroom [--host ADDR] [--port N] [--data DIR] [--code CLASSCODE] "
    "[--teacher-code CODE] [--max-sessions N] [--sandbox] [--help] [--version]";

namespace {

std::optional<int> number(const std::string& s, int lo, int hi) {
  if (s.empty() || s.size() > 6) return std::nullopt;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (v < lo || v > hi) return std::nullopt;
  return v;
}

}  // namespace

std::optional<std::string> infoAnswer(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    if (a == "--help") return std::string(kUsage) + "\nThe suite in a browser: one program per student, and the teacher's page.\nSee classroom(6).\n";
    if (a == "--version") return std::string("classroom (teaching suite) ") + SUITE_VERSION + "\n";
  }
  return std::nullopt;
}

ParsedOptions parseOptions(const std::vector<std::string>& args) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--sandbox") {
      o.sandbox = true;
      continue;
    }
    bool takesValue = a == "--host" || a == "--port" || a == "--data" || a == "--code" || a == "--teacher-code" ||
                      a == "--max-sessions";
    if (!takesValue) return {std::nullopt, "unknown option " + a + "\n" + kUsage};
    if (i + 1 >= args.size()) return {std::nullopt, a + " needs a value\n" + kUsage};
    const std::string& v = args[++i];
    if (a == "--host") {
      o.host = v;
    } else if (a == "--port") {
      auto n = number(v, 0, 65535);
      if (!n) return {std::nullopt, "--port needs a number from 0 to 65535"};
      o.port = *n;
    } else if (a == "--data") {
      if (v.empty()) return {std::nullopt, "--data needs a folder"};
      o.data = v;
    } else if (a == "--code") {
      o.classCode = v;
    } else if (a == "--teacher-code") {
      if (v.size() < 6) return {std::nullopt, "the teacher code needs at least 6 characters"};
      o.teacherCode = v;
    } else {
      auto n = number(v, 1, 10000);
      if (!n) return {std::nullopt, "--max-sessions needs a number from 1 to 10000"};
      o.maxSessions = *n;
    }
  }
  return {o, ""};
}

std::string defaultDataFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && state[0] == '/') return std::string(state) + "/teaching-suite/classroom";
  const char* home = std::getenv("HOME");
  return std::string(home && home[0] == '/' ? home : "/tmp") + "/.local/state/teaching-suite/classroom";
}

}  // namespace classroom
