// classroom: the suite in a browser, one program per student, and the
// teacher's view of the class.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "classroom/http/descriptor_limits.h"
#include "classroom/api/join_addresses.h"
#include "classroom/text/names.h"
#include "classroom/options.h"
#include "classroom/sandbox/sandbox.h"
#include "classroom/sandbox/seccomp_filter.h"
#include "classroom/server/server.h"
#include "classroom/files/session_files.h"
#include "classroom/http/static_files.h"
#include "classroom/api/teacher_routes.h"
#include "classroom/files/teacher_sign_in.h"
#include "console/command_line.h"

namespace {

// The folder of the running executable, taken from the link the kernel keeps, so it depends
// neither on the current folder nor on argv[0]. readlink() writes no closing zero, hence the
// string is built from the returned length. "" means the link could not be read.
std::string ownFolder() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  std::string p(buf, static_cast<std::size_t>(n));
  return p.substr(0, p.rfind('/'));
}

bool isProgram(const std::string& path) {
  struct stat st {};
  // The regular-file test matters because a folder passes X_OK as well.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// mkdir -p, the folders it makes private to the user.
bool makeFolders(const std::string& path) {
  // Each prefix ending before a slash is made in turn, then the whole path: "/a/b" makes "/a" at 2
  // and "/a/b" at 4. Starting at 1 keeps a leading slash from giving an empty name.
  for (std::size_t at = 1; at <= path.size(); ++at) {
    if (at != path.size() && path[at] != '/') continue;
    std::string part = path.substr(0, at);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st {};
  // EEXIST is also what mkdir reports for a plain file of that name, so the end result must be
  // checked to be a folder.
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// One sandbox as the sessions get it, tried before the classroom opens: it
// must start and see the suite's programs. "" when it works, otherwise why not.
std::string trySandbox(const classroom::ServerSettings& settings) {
  std::string folder = settings.dataFolder + "/.sandbox-trial-XXXXXX";
  if (!::mkdtemp(folder.data())) return "cannot make a folder for the trial sandbox: " + std::string(std::strerror(errno));
  std::optional<classroom::SandboxUser> user;
  classroom::SandboxUsers users;
  if (settings.userPerSession) {
    user = users.take();
    if (::chown(folder.c_str(), user->uid, user->gid) != 0) {
      int e = errno;
      ::rmdir(folder.c_str());
      return "cannot give the trial's folder to its user: " + std::string(std::strerror(e));
    }
  }
  auto argv = classroom::sessionSandbox(settings, "/bin/sh", folder, {{"PATH", "/usr/bin:/bin"}}, user);
  argv.insert(argv.end(), {"-c",
                           "for p; do [ -x \"$p\" ] || { echo \"$p cannot be run inside the sandbox\" >&2; exit 1; }; "
                           "done",
                           "sh"});
  for (const auto& [name, path] : settings.programs) argv.push_back(path);
  int filter = settings.seccomp.empty() ? -1 : classroom::seccompDescriptor(settings.seccomp);
  std::string why = filter < 0 && !settings.seccomp.empty()
                        ? "cannot hand the system-call filter over: " + std::string(std::strerror(errno))
                        : classroom::sandboxTrial(argv, filter);
  if (filter >= 0) ::close(filter);
  ::rmdir(folder.c_str());
  return why;
}

// Readies the sandbox in `settings`: "" when it works here, otherwise why not.
std::string prepareSandbox(classroom::ServerSettings& settings) {
  settings.bwrap = "/usr/bin/bwrap";
  if (!isProgram(settings.bwrap)) return "bubblewrap is not installed (" + settings.bwrap + ")";
  std::string error;
  settings.seccomp = classroom::seccompProgram(error);
  if (settings.seccomp.empty()) return "no system-call filter: " + error;
  settings.userPerSession = ::geteuid() == 0;
  return trySandbox(settings);
}

// What the settings are made of on this machine.
classroom::MachineFacts machineFacts() {
  using namespace classroom;
  MachineFacts facts;
  facts.suiteFolder = ownFolder();
  facts.printerFolder = standInPrinterFolder(facts.suiteFolder);
  facts.isProgram = isProgram;
  facts.defaultDataFolder = defaultDataFolder();
  facts.descriptors = raiseDescriptorLimit();
  for (const auto& a : machineAddresses())
    if (!a.linkLocal) facts.addresses.push_back(a.text);
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) == 0) facts.hostName = name;
  // 16 characters of 36: 82 bits.
  facts.randomTeacherCode = [] { return randomToken(16); };
  return facts;
}

int fail(int status, const std::string& why) {
  std::fprintf(stderr, "classroom: %s\n", why.c_str());
  return status;
}

// classroom --copy-record DATA postgresql://...: one server's record into
// the empty record several servers are to share.
int copyRecord(const std::vector<std::string>& args) {
  using namespace classroom;
  if (args.size() != 3)
    return con::refuseCommandLine("classroom", "--copy-record needs the data folder and the shared record's URI");
  if (std::string why = recordUriProblem(args[2]); !why.empty()) return fail(2, "--copy-record " + why);
  std::string report, error;
  bool unreachable = false;
  if (!ClassRecord::copyToShared(args[1], args[2], report, error, unreachable))
    return fail(2, (unreachable ? "the shared record cannot be reached: " : "") + error);
  std::printf("%s\n", report.c_str());
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace classroom;
  // Whatever the umask it was started with, what the classroom and its
  // programs make is its user's alone.
  ::umask(077);
  std::vector<std::string> args(argv + 1, argv + argc);
  if (auto answer = infoAnswer(args)) return con::writeAnswer("classroom", *answer);
  if (!args.empty() && args[0] == "--copy-record") return copyRecord(args);
  auto parsed = parseOptions(args);
  if (!parsed.options) return con::refuseCommandLine("classroom", parsed.error);
  Options o = *parsed.options;
  CodeError codes = settleCodes(o, [](const char* name) -> const char* { return std::getenv(name); });
  if (!codes.error.empty()) return fail(2, codes.error);
  for (const auto& w : codes.warnings) std::fprintf(stderr, "classroom: warning: %s\n", w.c_str());

  ServerSettings settings;
  SettingsResult settled = settingsFromOptions(o, machineFacts(), settings);
  if (settled.status != 0) return fail(settled.status, settled.error);
  for (const auto& note : settled.notes) std::fprintf(stderr, "classroom: %s\n", note.c_str());

  if (!makeFolders(settings.dataFolder)) return fail(1, "cannot make the data folder " + settings.dataFolder);
  char real[PATH_MAX];
  if (::realpath(settings.dataFolder.c_str(), real)) settings.dataFolder = real;
  if (struct stat st {}; ::stat(settings.dataFolder.c_str(), &st) == 0 && (st.st_mode & 077) != 0)
    return fail(1, "other users can open the data folder " + settings.dataFolder +
                       ", with the students' secrets and work: chmod 700 " + settings.dataFolder);
  // The record first: a data folder in use, a damaged or read-only record
  // refuse the start before anything in the folder is written.
  std::string error;
  std::unique_ptr<ClassRecord> record;
  if (o.record.empty() && !(record = ClassRecord::open(settings.dataFolder, error))) return fail(1, error);
  // The random teacher code and the cookie's key stay in the data folder:
  // a teacher signed in before a restart is still signed in after it.
  auto secrets = teacherSecrets(settings.dataFolder, o.teacherCode, o.newTeacherCode,
                                [&settings] { return settings.teacherCode; }, error);
  if (!secrets) return fail(1, error);
  settings.teacherCode = secrets->code;
  settings.teacherCookie = teacherCookieValue(secrets->cookieKey, secrets->code);
  if (o.newTeacherCode)
    std::fprintf(stderr, "classroom: a new teacher code is in %s/%s: every earlier sign-in is signed out\n",
                 settings.dataFolder.c_str(), kTeacherCodeFile);

  // The sandbox wherever bubblewrap works, unless --no-sandbox.
  if (o.sandbox == SandboxMode::off) {
    settings.sandboxOff = "the classroom was started with --no-sandbox";
  } else if (std::string why = prepareSandbox(settings); !why.empty()) {
    if (o.sandbox == SandboxMode::required) return fail(2, "--sandbox cannot work here: " + why);
    settings.bwrap.clear();
    settings.seccomp.clear();
    settings.userPerSession = false;
    settings.sandboxOff = "the sandbox cannot work on this machine: " + why;
    std::fprintf(stderr,
                 "classroom: warning: the programs run WITHOUT a sandbox, with the classroom's own rights: %s\n"
                 "classroom: (--no-sandbox starts without one and without this warning; --sandbox refuses to start)\n",
                 why.c_str());
  }
  StaticFiles files;
  if (!files.load(webFolder(settings.suiteFolder), error)) return fail(1, error);

  ::signal(SIGPIPE, SIG_IGN);
  boost::asio::io_context io(1);
  const std::string codeWhere = o.teacherCode.empty() ? "in " + settings.dataFolder + "/" + kTeacherCodeFile
                                                     : "as it was given";
  Server server(io, std::move(settings), std::move(files));
  if (record) server.useRecord(std::move(record));
  if (!server.listen(error)) {
    // The shared record unreachable, or not this class's, is the user's to fix.
    if (server.recordUnreachable())
      return fail(2, "the shared record cannot be reached: " + error +
                         "\nclassroom: check that PostgreSQL runs and takes connections there, the URI's host, port, "
                         "user and database, and the password in PGPASSFILE (~/.pgpass) or PGPASSWORD");
    if (!o.record.empty()) return fail(2, "the shared record: " + error);
    return fail(1, error);
  }
  // Listening on every address, the first lines name one a student can type.
  auto machine = machineAddresses();
  std::string base = ownAddress(o.host, server.port(), machine);
  // The teacher's address carries a key for one sign-in within 15 minutes,
  // never the code, which a browser's history would keep.
  std::printf("listening on %s\nteacher: %steacher#key=%s\n", base.c_str(), base.c_str(), server.newSignInKey().c_str());
  for (const auto& a : studentAddresses(o.host, server.port(), publicHostOf(o), machine))
    std::printf("students: %s\n", a.c_str());
  std::printf("teacher code: %s (the sign-in form asks for it once the address above has been used)\n",
              codeWhere.c_str());
  std::fflush(stdout);
  io.run();
  server.finish();
  return 0;
}
