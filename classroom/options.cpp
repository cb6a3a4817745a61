/*
 * Turns the command line into the server's settings in three steps, each handing its result to the
 * next. parseOptions makes an Options from the arguments, settleCodes then fills in the two codes
 * from files or the environment, and settingsFromOptions checks the result against the facts of
 * the machine and fills a ServerSettings. settleCodes has to come before settingsFromOptions,
 * which looks at the codes themselves and not at where they might be read from. One table of
 * options feeds both the parser and the help text. Mistakes the code finds itself come back as
 * text for the user, with "" meaning none.
 */
#include "classroom/options.h"

#include <boost/asio/ip/address.hpp>
#include <cstdlib>
#include <fstream>

#include "classroom/server/server_settings.h"
#include "console/command_line.h"

namespace classroom {

namespace {

// Takes plain digits only, so a sign, a blank or a decimal point gives nullopt; lo and hi are both
// allowed. "8437" builds up as 8, 84, 843, 8437.
std::optional<int> number(const std::string& s, int lo, int hi) {
  // Six digits reach 999999 at most, so v cannot overflow an int below. The cap counts leading
  // zeros too: "0000080" is refused though its value is 80.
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
  // 253 characters is the longest a DNS name can be in text form. Only length and characters are
  // looked at; a name with a port is refused for its colon.
  if (s.empty() || s.size() > 253) return false;
  for (char c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'))
      return false;
  return true;
}

// One row of the table: def goes to the parser, the other two to the help. In the rows below,
// value is set exactly where def's second field is true.
struct OptionText {
  con::OptionDef def;
  const char* value;    // the value's name in the help, nullptr for none
  std::string meaning;  // with its default
};

// Every option, as the parser takes it and --help lists it.
const std::vector<OptionText>& optionTexts() {
  // Built once, on the first call. The defaults are read from a fresh Options, so the help follows
  // a change in the header by itself. A new option needs a row here and a branch in parseOptions:
  // a name with a row but no branch is accepted there and changes nothing.
  static const std::vector<OptionText> texts = [] {
    const Options d;
    return std::vector<OptionText>{
        {{"host", true}, "ADDR",
         "the address to listen on (default " + d.host + "); any other needs a class code of at least " +
             std::to_string(kMinClassCode) + " characters"},
        {{"port", true}, "N", "the port (default " + std::to_string(d.port) + "; 0 takes a free one)"},
        {{"data", true}, "DIR",
         "the record and the session folders (default $XDG_STATE_HOME/teaching-suite/classroom, or "
         "~/.local/state/teaching-suite/classroom)"},
        {{"code-file", true}, "FILE",
         "the class code students type once, the file's first line (default: CLASSROOM_CODE; none needed on the "
         "loopback)"},
        {{"code", true}, "CLASSCODE", "the class code on the command line, which every user of the machine can read"},
        {{"teacher-code-file", true}, "FILE",
         "a fixed teacher code of at least " + std::to_string(kMinTeacherCode) +
             " characters, the file's first line (default: CLASSROOM_TEACHER_CODE, else a random code, also "
             "written to DIR/teacher-code)"},
        {{"teacher-code", true}, "CODE", "the teacher code on the command line, which every user of the machine can read"},
        {{"new-teacher-code", false}, nullptr,
         "make a new random teacher code, kept in DATA/teacher-code, and sign out every earlier sign-in"},
        {{"public-host", true}, "NAME",
         "a name a reverse proxy serves the classroom under; may be given more than once (default: none)"},
        {{"max-sessions", true}, "N", "the most programs running at once (default " + std::to_string(d.maxSessions) + ")"},
        {{"max-per-address", true}, "N",
         "the most connections one client address holds at once (default " + std::to_string(d.maxPerAddress) + ")"},
        {{"max-seats-per-address", true}, "N",
         "the most programs one client address runs at once, an IPv6 address counted by its /64 (default " +
             std::to_string(d.maxSeatsPerAddress) + ")"},
        {{"sandbox", false}, nullptr,
         "run each program under bubblewrap, and refuse to start where it cannot work (default: a sandbox "
         "wherever bubblewrap works, tried at start)"},
        {{"no-sandbox", false}, nullptr, "run the programs without a sandbox, with the classroom's own rights"},
        {{"record", true}, "URI",
         "the record in PostgreSQL (postgresql://USER@HOST/DATABASE, the password from PGPASSFILE or PGPASSWORD), "
         "shared with every server given the same (default: DIR's own)"},
        {{"help", false}, nullptr, "show this help and exit"},
        {{"version", false}, nullptr, "show the version and exit"},
    };
  }();
  return texts;
}

std::vector<con::OptionDef> optionDefs() {
  std::vector<con::OptionDef> defs;
  for (const auto& t : optionTexts()) defs.push_back(t.def);
  return defs;
}

std::string helpText() {
  std::string text =
      "Usage: classroom [OPTION]...\n"
      "The suite in a browser: one program per student, and the teacher's page.\n\n";
  // Each meaning in its column, its words wrapped to fit 80 columns.
  constexpr std::size_t kColumn = 28, kWidth = 79;
  for (const auto& t : optionTexts()) {
    // "  --host=ADDR" is 13 characters long and gets 15 blanks to reach column 28. A head of 28 or
    // more would still get one blank, its text starting further right.
    std::string line = std::string("  --") + t.def.name + (t.value ? std::string("=") + t.value : "");
    line += std::string(line.size() < kColumn ? kColumn - line.size() : 1, ' ');
    // `empty` is the line's length before any word of the meaning stands on it. Comparing with it
    // tells whether a word needs a blank before it, and keeps a word too long for the column from
    // being wrapped again and again: the first word on a line is always placed.
    std::size_t at = 0, empty = line.size();
    while (at < t.meaning.size()) {
      std::size_t end = t.meaning.find(' ', at);
      if (end == std::string::npos) end = t.meaning.size();
      std::string word = t.meaning.substr(at, end - at);
      // The 1 is the blank between words: after 70 characters a word of 8 just fits (79), one of 9
      // starts a new line.
      if (line.size() > empty && line.size() + 1 + word.size() > kWidth) {
        text += line + '\n';
        line = std::string(kColumn, ' ');
        empty = line.size();
      }
      line += (line.size() > empty ? " " : "") + word;
      // Steps over the blank; after the last word this passes the end of the text and stops the
      // loop.
      at = end + 1;
    }
    // The last line has not been written yet, since the loop writes a line only when the next word
    // overflows it.
    text += line + '\n';
  }
  text +=
      "\nA value may follow its option as --port=N or --port N.\n"
      "classroom --copy-record DIR URI copies DIR's record into an empty shared record.\n"
      "The codes are read from the environment too: CLASSROOM_CODE and\n"
      "CLASSROOM_TEACHER_CODE.\n"
      "See classroom(6).\n";
  return text;
}

// The first line of a file, without its line end; nullopt when unreadable.
std::optional<std::string> firstLine(const std::string& path) {
  // Blanks, tabs and a carriage return at the end are dropped, so a file with CRLF line ends gives
  // the same code as one without. Blanks at the start stay part of the code.
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::string line;
  std::getline(in, line);
  // Only a real read error counts here. An empty file sets the fail bit but not the bad bit, so it
  // gives "" and settle can tell the user that apart from an unreadable file.
  if (in.bad()) return std::nullopt;
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
  return line;
}

// One code: from its file, else from the environment, else as typed on the
// command line.
std::string settle(std::string& code, CodeSource& source, const std::string& file, const char* variable,
                   const char* what, const std::function<const char*(const char*)>& getenv) {
  // Returns "" also when no code is found anywhere: code stays empty, source stays none, and the
  // later checks decide whether that will do. The environment is not consulted once a file or the
  // command line gives a code, so a variable left set never conflicts with them.
  if (!file.empty()) {
    // A code already present is taken to be from the command line, where parseOptions put it. That
    // holds for one run only: a second run on the same Options would find the code read from the
    // file and report it as given twice.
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
  // A variable set to nothing counts as not set.
  if (env && env[0]) {
    code = env;
    source = CodeSource::environment;
  }
  return "";
}

}  // namespace

// To be asked before parseOptions is acted on, which lets help and version pass without effect.
std::optional<std::string> infoAnswer(const std::vector<std::string>& args) {
  // Only what comes before a mistake on the line is answered (--help --bogus
  // is help, --bogus --help a refusal), as GNU programs do.
  for (const auto& [name, value] : con::parseCommandLine(optionDefs(), args).options) {
    // The first of the two in the parsed options wins: --version --help gives the version.
    if (name == "help") return helpText();
    if (name == "version") return con::versionText("classroom");
  }
  return std::nullopt;
}

std::string recordUriProblem(const std::string& uri) {
  // rfind with position 0 tests only the start of the string, so a scheme further inside does not
  // count.
  const bool scheme = uri.rfind("postgresql://", 0) == 0 || uri.rfind("postgres://", 0) == 0;
  if (!scheme) return "needs a PostgreSQL connection URI (postgresql://USER@HOST/DATABASE)";
  const std::string rest = uri.substr(uri.find("://") + 3);
  // The authority ends at the first '/' or '?': "ann@db/class" leaves "ann@db".
  const std::string authority = rest.substr(0, rest.find_first_of("/?"));
  const auto at = authority.rfind('@');
  // A colon before the last '@' separates user and password, as in "ann:pw@db"; in "ann@db:5432"
  // it comes after and is only the port. The second test looks for a password given as a
  // parameter, and so also refuses names that end the same way, such as sslpassword=.
  const bool password = (at != std::string::npos && authority.substr(0, at).find(':') != std::string::npos) ||
                        uri.find("password=") != std::string::npos;
  if (password)
    return "must not hold the password (every user of the machine can read a command line): "
           "put it in the file PGPASSFILE names (~/.pgpass) or in PGPASSWORD";
  return "";
}

ParsedOptions parseOptions(const std::vector<std::string>& args) {
  con::CommandLine line = con::parseCommandLine(optionDefs(), args);
  if (!line.error.empty()) return {std::nullopt, line.error};
  if (!line.operands.empty()) return {std::nullopt, con::extraOperand(line.operands.front())};
  Options o;
  // An option given again replaces its earlier value, except --public-host, which adds to a list,
  // and the sandbox pair, which must agree.
  for (const auto& [a, v] : line.options) {
    if (a == "sandbox" || a == "no-sandbox") {
      const SandboxMode mode = a == "sandbox" ? SandboxMode::required : SandboxMode::off;
      // automatic here means neither flag has been seen yet. The same flag twice passes; the two
      // together are refused in either order.
      if (o.sandbox != SandboxMode::automatic && o.sandbox != mode)
        return {std::nullopt, "--sandbox and --no-sandbox cannot both be given"};
      o.sandbox = mode;
    } else if (a == "new-teacher-code") {
      o.newTeacherCode = true;
    } else if (a == "host") {
      o.host = v;
    } else if (a == "port") {
      auto n = number(v, 0, 65535);
      if (!n) return {std::nullopt, "--port needs a number from 0 to 65535"};
      o.port = *n;
    } else if (a == "data") {
      // "" in Options means the default folder, so an empty value let through would quietly pick
      // that one.
      if (v.empty()) return {std::nullopt, "--data needs a folder"};
      o.data = v;
    } else if (a == "code") {
      o.classCode = v;
    } else if (a == "teacher-code") {
      o.teacherCode = v;
    } else if (a == "code-file" || a == "teacher-code-file") {
      // settle reads an empty file name as no file given, so the mistake has to be caught here.
      if (v.empty()) return {std::nullopt, "--" + a + " needs a file"};
      (a == "code-file" ? o.classCodeFile : o.teacherCodeFile) = v;
    } else if (a == "public-host") {
      if (!hostName(v)) return {std::nullopt, "--public-host needs a host name (letters, digits, '-' and '.')"};
      o.publicHosts.push_back(v);
    } else if (a == "record") {
      std::string why = recordUriProblem(v);
      if (!why.empty()) return {std::nullopt, "--record " + why};
      o.record = v;
    } else if (a == "max-per-address") {
      auto n = number(v, 1, 100000);
      if (!n) return {std::nullopt, "--max-per-address needs a number from 1 to 100000"};
      o.maxPerAddress = *n;
    } else if (a == "max-seats-per-address") {
      auto n = number(v, 1, 10000);
      if (!n) return {std::nullopt, "--max-seats-per-address needs a number from 1 to 10000"};
      o.maxSeatsPerAddress = *n;
    } else if (a == "max-sessions") {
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
  // Checked after settling, so a code from a file or from CLASSROOM_TEACHER_CODE clashes with the
  // option just as one typed does.
  if (!o.teacherCode.empty() && o.newTeacherCode) {
    r.error = "--new-teacher-code makes a random teacher code: it cannot be given with one";
    return r;
  }
  // An empty code passes, since settingsFromOptions replaces it with a random one. The class
  // code's length is not checked here because it depends on the address listened on.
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
  // A relative path is passed over, as the XDG rules ask, and HOME is tried next.
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && state[0] == '/') return std::string(state) + "/teaching-suite/classroom";
  const char* home = std::getenv("HOME");
  return std::string(home && home[0] == '/' ? home : "/tmp") + "/.local/state/teaching-suite/classroom";
}

namespace {

// File names looked for in the suite's folder, which also serve as the keys of settings.programs.
const char* const kPrograms[] = {"aviorn", "vestro", "kaldr2", "menu", "review"};

}  // namespace

// settings is filled in step by step, and some refusals come after the first of them, so the
// caller may use it only when status is 0.
SettingsResult settingsFromOptions(const Options& o, const MachineFacts& facts, ServerSettings& settings) {
  SettingsResult r;
  // Returns a copy of r, so notes gathered before a refusal go out with it.
  auto refuse = [&r](int status, std::string error) {
    r.status = status;
    r.error = std::move(error);
    return r;
  };
  boost::system::error_code ec;
  // Parses a written address and looks nothing up: "localhost" is refused. With ec given, a bad
  // address is reported there instead of thrown.
  const auto address = boost::asio::ip::make_address(o.host, ec);
  if (ec) return refuse(2, "--host needs an IP address, not " + o.host);
  if (!address.is_loopback() && o.classCode.size() < kMinClassCode)
    return refuse(2, "other machines can reach " + o.host + ": give the students a class code of at least " +
                         std::to_string(kMinClassCode) + " characters with --code-file or CLASSROOM_CODE");

  // The servers of one class share its codes: none can make its own.
  if (!o.record.empty() && o.teacherCode.empty())
    return refuse(2, "--record needs the class's teacher code (--teacher-code-file or CLASSROOM_TEACHER_CODE), "
                     "the same on every server");

  settings.options = o;
  settings.suiteFolder = facts.suiteFolder;
  for (const char* p : kPrograms) {
    std::string path = facts.suiteFolder + "/" + p;
    // A missing program is just left out of the map; the start is refused only when none is found.
    if (facts.isProgram(path)) settings.programs[p] = path;
  }
  if (settings.programs.empty()) return refuse(1, "none of the suite's programs is in " + facts.suiteFolder);
  settings.printerFolder = facts.printerFolder;
  if (settings.printerFolder.empty()) r.notes.push_back("the stand-in printer is missing: kaldr2 cannot print");
  // Only the required mode sets bwrap and can refuse here; the other two leave it untouched.
  if (o.sandbox == SandboxMode::required) {
    settings.bwrap = "/usr/bin/bwrap";
    if (!facts.isProgram(settings.bwrap)) return refuse(2, "--sandbox needs bubblewrap (" + settings.bwrap + ")");
  }
  settings.dataFolder = o.data.empty() ? facts.defaultDataFolder : o.data;
  // No refusal follows this line, so a random code is made only for settings that are accepted.
  settings.teacherCode = o.teacherCode.empty() ? facts.randomTeacherCode() : o.teacherCode;
  // The limits may come out smaller than asked, with a note for each line in lowered;
  // settings.options keeps the numbers as given.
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
