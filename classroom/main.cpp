// classroom: the suite in a browser, one program per student, and the
// teacher's view of the class.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <climits>
#include <cstdio>
#include <iostream>

#include "classroom/join_addresses.h"
#include "classroom/names.h"
#include "classroom/options.h"
#include "classroom/server.h"
#include "classroom/session_files.h"
#include "classroom/static_files.h"
#include "classroom/teacher_routes.h"

namespace {

const char* const kPrograms[] = {"aviorn", "vestro", "kaldr2", "menu", "review"};

std::string ownFolder() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  std::string p(buf, static_cast<std::size_t>(n));
  return p.substr(0, p.rfind('/'));
}

bool isProgram(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// mkdir -p, the folders it makes private to the user.
bool makeFolders(const std::string& path) {
  for (std::size_t at = 1; at <= path.size(); ++at) {
    if (at != path.size() && path[at] != '/') continue;
    std::string part = path.substr(0, at);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace classroom;
  std::vector<std::string> args(argv + 1, argv + argc);
  if (auto answer = infoAnswer(args)) return std::fputs(answer->c_str(), stdout) < 0 || std::fflush(stdout) != 0;
  auto parsed = parseOptions(args);
  if (!parsed.options) {
    std::fprintf(stderr, "classroom: %s\n", parsed.error.c_str());
    return 2;
  }
  Options o = *parsed.options;
  boost::system::error_code ec;
  auto address = boost::asio::ip::make_address(o.host, ec);
  if (ec) {
    std::fprintf(stderr, "classroom: --host needs an IP address, not %s\n", o.host.c_str());
    return 2;
  }
  if (!address.is_loopback() && o.classCode.size() < 6) {
    std::fprintf(stderr,
                 "classroom: other machines can reach %s: give the students a class code of at least 6 characters "
                 "with --code\n",
                 o.host.c_str());
    return 2;
  }

  ServerSettings settings;
  settings.options = o;
  settings.suiteFolder = ownFolder();
  for (const char* p : kPrograms) {
    std::string path = settings.suiteFolder + "/" + p;
    if (isProgram(path)) settings.programs[p] = path;
  }
  if (settings.programs.empty()) {
    std::fprintf(stderr, "classroom: none of the suite's programs is in %s\n", settings.suiteFolder.c_str());
    return 1;
  }
  settings.printerFolder = standInPrinterFolder(settings.suiteFolder);
  if (settings.printerFolder.empty())
    std::fprintf(stderr, "classroom: the stand-in printer is missing: kaldr2 cannot print\n");
  if (o.sandbox) {
    settings.bwrap = "/usr/bin/bwrap";
    if (!isProgram(settings.bwrap)) {
      std::fprintf(stderr, "classroom: --sandbox needs bubblewrap (%s)\n", settings.bwrap.c_str());
      return 2;
    }
  }
  settings.dataFolder = o.data.empty() ? defaultDataFolder() : o.data;
  if (!makeFolders(settings.dataFolder)) {
    std::fprintf(stderr, "classroom: cannot make the data folder %s\n", settings.dataFolder.c_str());
    return 1;
  }
  char real[PATH_MAX];
  if (::realpath(settings.dataFolder.c_str(), real)) settings.dataFolder = real;
  settings.teacherCode = o.teacherCode.empty() ? randomToken(16) : o.teacherCode;

  StaticFiles files;
  std::string error;
  if (!files.load(webFolder(settings.suiteFolder), error)) {
    std::fprintf(stderr, "classroom: %s\n", error.c_str());
    return 1;
  }

  ::signal(SIGPIPE, SIG_IGN);
  boost::asio::io_context io(1);
  std::string teacherCode = settings.teacherCode;
  Server server(io, std::move(settings), std::move(files));
  if (!server.listen(error)) {
    std::fprintf(stderr, "classroom: %s\n", error.c_str());
    return 1;
  }
  // Listening on every address, the first lines name one a student can type.
  auto machine = machineAddresses();
  std::string base = ownAddress(o.host, server.port(), machine);
  std::printf("listening on %s\nteacher: %steacher#%s\n", base.c_str(), base.c_str(), teacherCode.c_str());
  for (const auto& a : studentAddresses(o.host, server.port(), publicHostOf(o), machine))
    std::printf("students: %s\n", a.c_str());
  std::fflush(stdout);
  io.run();
  return 0;
}
