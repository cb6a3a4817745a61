#include "classroom/options.h"

#include <cstdlib>
#include <fstream>

namespace classroom {

const char* const kUsage =
    "usage: classroom [--host ADDR] [--port N] [--data DIR] [--code-file FILE | --code CLASSCODE]\n"
    "                 [--teacher-code-file FILE | --teacher-code CODE] [--public-host NAME]\n"
    "                 [--max-sessions N] [--max-per-address N] [--sandbox] [--record postgresql://...]\n"
    "                 [--help] [--version]\n"
    "       classroom --copy-record DATA postgresql://...";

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

// A host name as a proxy would send it: letters, digits, '-' and '.'.
bool hostName(const std::string& s) {
  if (s.empty() || s.size() > 253) return false;
  for (char c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'))
      return false;
  return true;
}

// The first line of a file, without its line end; nullopt when unreadable.
std::optional<std::string> firstLine(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::string line;
  std::getline(in, line);
  if (in.bad()) return std::nullopt;
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
  return line;
}

// One code: from its file, else from the environment, else as typed on the
// command line.
std::string settle(std::string& code, CodeSource& source, const std::string& file, const char* variable,
                   const char* what, const std::function<const char*(const char*)>& getenv) {
  if (!file.empty()) {
    if (!code.empty()) return std::string("the ") + what + " is given twice (a file and the command line)";
    auto line = firstLine(file);
    if (!line) return std::string("cannot read the ") + what + " from " + file;
    if (line->empty()) return std::string("the first line of ") + file + " holds no " + what;
    code = *line;
    source = CodeSource::file;
    return "";
  }
  if (!code.empty()) {
    source = CodeSource::commandLine;
    return "";
  }
  const char* env = getenv(variable);
  if (env && env[0]) {
    code = env;
    source = CodeSource::environment;
  }
  return "";
}

}  // namespace

std::optional<std::string> infoAnswer(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    if (a == "--help") return std::string(kUsage) + "\nThe suite in a browser: one program per student, and the teacher's page.\nSee classroom(6).\n";
    if (a == "--version") return std::string("classroom (teaching suite) ") + SUITE_VERSION + "\n";
  }
  return std::nullopt;
}

std::string recordUriProblem(const std::string& uri) {
  const bool scheme = uri.rfind("postgresql://", 0) == 0 || uri.rfind("postgres://", 0) == 0;
  if (!scheme) return "needs a PostgreSQL connection URI (postgresql://USER@HOST/DATABASE)";
  const std::string rest = uri.substr(uri.find("://") + 3);
  const std::string authority = rest.substr(0, rest.find_first_of("/?"));
  const auto at = authority.rfind('@');
  const bool password = (at != std::string::npos && authority.substr(0, at).find(':') != std::string::npos) ||
                        uri.find("password=") != std::string::npos;
  if (password)
    return "must not hold the password (every user of the machine can read a command line): "
           "put it in the file PGPASSFILE names (~/.pgpass) or in PGPASSWORD";
  return "";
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
                      a == "--code-file" || a == "--teacher-code-file" || a == "--public-host" ||
                      a == "--max-sessions" || a == "--max-per-address" || a == "--record";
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
      o.teacherCode = v;
    } else if (a == "--code-file" || a == "--teacher-code-file") {
      if (v.empty()) return {std::nullopt, a + " needs a file"};
      (a == "--code-file" ? o.classCodeFile : o.teacherCodeFile) = v;
    } else if (a == "--public-host") {
      if (!hostName(v)) return {std::nullopt, "--public-host needs a host name (letters, digits, '-' and '.')"};
      o.publicHosts.push_back(v);
    } else if (a == "--record") {
      std::string why = recordUriProblem(v);
      if (!why.empty()) return {std::nullopt, "--record " + why};
      o.record = v;
    } else if (a == "--max-per-address") {
      auto n = number(v, 1, 100000);
      if (!n) return {std::nullopt, "--max-per-address needs a number from 1 to 100000"};
      o.maxPerAddress = *n;
    } else {
      auto n = number(v, 1, 10000);
      if (!n) return {std::nullopt, "--max-sessions needs a number from 1 to 10000"};
      o.maxSessions = *n;
    }
  }
  return {o, ""};
}

CodeError settleCodes(Options& o, const std::function<const char*(const char*)>& getenv) {
  CodeError r;
  r.error = settle(o.teacherCode, o.teacherCodeSource, o.teacherCodeFile, "CLASSROOM_TEACHER_CODE", "teacher code",
                   getenv);
  if (r.error.empty())
    r.error = settle(o.classCode, o.classCodeSource, o.classCodeFile, "CLASSROOM_CODE", "class code", getenv);
  if (!r.error.empty()) return r;
  if (!o.teacherCode.empty() && o.teacherCode.size() < kMinTeacherCode) {
    r.error = "the teacher code needs at least " + std::to_string(kMinTeacherCode) +
              " characters (or leave it out for a random one)";
    return r;
  }
  if (o.teacherCodeSource == CodeSource::commandLine)
    r.warnings.push_back("--teacher-code shows the teacher code to every user of this machine (ps); "
                         "--teacher-code-file or CLASSROOM_TEACHER_CODE does not");
  if (o.classCodeSource == CodeSource::commandLine)
    r.warnings.push_back("--code shows the class code to every user of this machine (ps); "
                         "--code-file or CLASSROOM_CODE does not");
  return r;
}

std::string defaultDataFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && state[0] == '/') return std::string(state) + "/teaching-suite/classroom";
  const char* home = std::getenv("HOME");
  return std::string(home && home[0] == '/' ? home : "/tmp") + "/.local/state/teaching-suite/classroom";
}

}  // namespace classroom
