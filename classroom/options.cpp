#include "classroom/options.h"

#include <boost/asio/ip/address.hpp>
#include <cstdlib>
#include <fstream>

#include "classroom/server/server_settings.h"

namespace classroom {

const char* const kUsage =
    "usage: classroom [--host ADDR] [--port N] [--data DIR] [--code-file FILE | --code CLASSCODE]\n"
    "                 [--teacher-code-file FILE | --teacher-code CODE] [--public-host NAME]\n"
    "                 [--max-sessions N] [--max-per-address N] [--sandbox] [--help] [--version]";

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
                      a == "--max-sessions" || a == "--max-per-address";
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

namespace {

const char* const kPrograms[] = {"aviorn", "vestro", "kaldr2", "menu", "review"};

}  // namespace

SettingsResult settingsFromOptions(const Options& o, const MachineFacts& facts, ServerSettings& settings) {
  SettingsResult r;
  auto refuse = [&r](int status, std::string error) {
    r.status = status;
    r.error = std::move(error);
    return r;
  };
  boost::system::error_code ec;
  const auto address = boost::asio::ip::make_address(o.host, ec);
  if (ec) return refuse(2, "--host needs an IP address, not " + o.host);
  if (!address.is_loopback() && o.classCode.size() < kMinClassCode)
    return refuse(2, "other machines can reach " + o.host + ": give the students a class code of at least " +
                         std::to_string(kMinClassCode) + " characters with --code-file or CLASSROOM_CODE");

  settings.options = o;
  settings.suiteFolder = facts.suiteFolder;
  for (const char* p : kPrograms) {
    std::string path = facts.suiteFolder + "/" + p;
    if (facts.isProgram(path)) settings.programs[p] = path;
  }
  if (settings.programs.empty()) return refuse(1, "none of the suite's programs is in " + facts.suiteFolder);
  settings.printerFolder = facts.printerFolder;
  if (settings.printerFolder.empty()) r.notes.push_back("the stand-in printer is missing: kaldr2 cannot print");
  if (o.sandbox) {
    settings.bwrap = "/usr/bin/bwrap";
    if (!facts.isProgram(settings.bwrap)) return refuse(2, "--sandbox needs bubblewrap (" + settings.bwrap + ")");
  }
  settings.dataFolder = o.data.empty() ? facts.defaultDataFolder : o.data;
  settings.teacherCode = o.teacherCode.empty() ? facts.randomTeacherCode() : o.teacherCode;
  settings.caps = sizeCaps(facts.descriptors, o.maxSessions, o.maxPerAddress);
  for (const auto& line : settings.caps.lowered) r.notes.push_back(line);

  // The names a Host header may give: the address listened on, the proxy's
  // names, and with a class code (students on other machines) every
  // address of this machine and its name.
  if (!address.is_unspecified()) settings.hostNames.push_back(address.to_string());
  for (const auto& name : o.publicHosts) settings.hostNames.push_back(name);
  if (!o.classCode.empty()) {
    for (const auto& a : facts.addresses) settings.hostNames.push_back(a);
    if (!facts.hostName.empty()) settings.hostNames.push_back(facts.hostName);
  }
  return r;
}

}  // namespace classroom
