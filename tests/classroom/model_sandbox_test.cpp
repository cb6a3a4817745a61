// The bubblewrap command line of a session, and, where this machine lets
// bubblewrap make its namespaces, a command really run in it.
#include "classroom/sandbox/sandbox.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>

#include "tests/classroom/pty_run.h"

namespace classroom {
namespace {

using Argv = std::vector<std::string>;
using Env = std::vector<std::pair<std::string, std::string>>;

// The sandbox of `program` in `folder`, as the classroom's own user would
// have it, or as `user` (a classroom run by root).
Argv sandboxOf(const std::string& bwrap, const std::string& program, const std::string& folder, const Argv& readOnly,
               const Env& env, std::optional<SandboxUser> user = std::nullopt) {
  SandboxCall call;
  call.bwrap = bwrap;
  call.program = program;
  call.folder = folder;
  call.readOnly = readOnly;
  call.env = env;
  call.limits = sessionLimits();
  call.user = user;
  return sandboxArgv(call);
}

// The position of `seq` in `argv`, or -1.
long find(const Argv& argv, const Argv& seq) {
  auto it = std::search(argv.begin(), argv.end(), seq.begin(), seq.end());
  return it == argv.end() ? -1 : std::distance(argv.begin(), it);
}

TEST(SandboxArgv, OnlyTheSessionsFolderWritableNoNetworkNoOtherSessions) {
  const Argv argv = sandboxOf("/usr/bin/bwrap", "/opt/suite/bin/vestro", "/srv/data/anna-x1y2",
                                {"/usr", "/etc", "/opt/suite"}, {{"TERM", "xterm-256color"}, {"HOME", "/srv/data/anna-x1y2"}});
  ASSERT_FALSE(argv.empty());
  EXPECT_EQ(argv.front(), "/usr/bin/bwrap");
  for (const char* flag : {"--unshare-net", "--unshare-pid", "--die-with-parent", "--clearenv"})
    EXPECT_NE(find(argv, {flag}), -1) << flag;
  EXPECT_NE(find(argv, {"--cap-drop", "ALL"}), -1);
  EXPECT_NE(find(argv, {"--unshare-user", "--disable-userns"}), -1) << "no user namespace inside its own";
  EXPECT_NE(find(argv, {"--remount-ro", "/"}), -1);
  EXPECT_NE(find(argv, {"--remount-ro", "/dev"}), -1);
  EXPECT_NE(find(argv, {"--size", std::to_string(SandboxLimits{}.tmpBytes), "--tmpfs", "/tmp"}), -1);
  EXPECT_EQ(find(argv, {"--new-session"}), -1) << "the pty must stay the controlling terminal";
  for (const char* path : {"/usr", "/etc", "/opt/suite"}) EXPECT_NE(find(argv, {"--ro-bind-try", path, path}), -1) << path;
  // Writable: the session's folder alone, at its own path, also the working folder.
  const long bind = find(argv, {"--bind", "/srv/data/anna-x1y2", "/srv/data/anna-x1y2"});
  EXPECT_NE(bind, -1);
  EXPECT_EQ(std::count(argv.begin(), argv.end(), "--bind"), 1);
  // DATA itself is never bound: the sandbox has only an empty folder of
  // its own there, which its user may pass through.
  for (std::size_t i = 1; i < argv.size(); ++i) {
    if (argv[i] == "/srv/data") {
      EXPECT_EQ(argv[i - 1], "--dir") << i;
    }
  }
  EXPECT_NE(find(argv, {"--perms", "0755", "--dir", "/srv/data"}), -1);
  EXPECT_NE(find(argv, {"--chdir", "/srv/data/anna-x1y2"}), -1);
  // The fresh folders before every read-only path: a suite under /tmp is
  // bound over the private /tmp, not hidden by it.
  for (const Argv& fresh : {Argv{"--tmpfs", "/tmp"}, Argv{"--proc", "/proc"}, Argv{"--dev", "/dev"}}) {
    EXPECT_NE(find(argv, fresh), -1) << fresh[0];
    EXPECT_LT(find(argv, fresh), find(argv, {"--ro-bind-try"})) << fresh[0];
  }
  // The read-only paths come before the folder's binding, so that a folder
  // under a read-only path is still writable.
  EXPECT_LT(find(argv, {"--ro-bind-try", "/opt/suite"}), bind);
  // The environment: cleared, then only what was given, after --clearenv.
  const long clear = find(argv, {"--clearenv"});
  EXPECT_GT(find(argv, {"--setenv", "TERM", "xterm-256color"}), clear);
  EXPECT_GT(find(argv, {"--setenv", "HOME", "/srv/data/anna-x1y2"}), clear);
  EXPECT_EQ(std::count(argv.begin(), argv.end(), "--setenv"), 2);
  // The program last, after "--", with no arguments.
  ASSERT_GE(argv.size(), 2u);
  EXPECT_EQ(argv[argv.size() - 2], "--");
  EXPECT_EQ(argv.back(), "/opt/suite/bin/vestro");
  EXPECT_EQ(find(argv, {"/usr/bin/setpriv"}), -1) << "the classroom's own user: nothing to switch";
}

// Root's classroom: bubblewrap keeps root's privileges for its mounts, then
// the program is switched to its own host user with nothing left to gain;
// the limits are set as that user, the filter read from the given descriptor.
TEST(SandboxArgv, AsRootTheProgramRunsAsItsOwnUserWithLimitsAndTheFilter) {
  SandboxCall call;
  call.bwrap = "/usr/bin/bwrap";
  call.program = "/usr/games/kaldr2";
  call.folder = "/var/lib/classroom/ann-x";
  call.seccompFd = 3;
  call.limits = {64, 512LL << 20, 64LL << 20, 16LL << 20};
  call.user = SandboxUser{1900000007, 1900000007};
  const Argv argv = sandboxArgv(call);
  EXPECT_NE(find(argv, {"--seccomp", "3"}), -1);
  EXPECT_EQ(find(argv, {"--unshare-user"}), -1);
  EXPECT_EQ(find(argv, {"--cap-drop"}), -1) << "the switch of user needs root's privileges";
  const long setpriv = find(argv, {"/usr/bin/setpriv", "--reuid=1900000007", "--regid=1900000007", "--clear-groups",
                                   "--inh-caps=-all", "--bounding-set=-all", "--no-new-privs", "--"});
  const long prlimit = find(argv, {"/usr/bin/prlimit", "--nproc=64", "--fsize=67108864", "--as=536870912", "--",
                                   "/usr/games/kaldr2"});
  EXPECT_GT(setpriv, find(argv, {"--"})) << "after bubblewrap's own options";
  EXPECT_GT(prlimit, setpriv);
  EXPECT_EQ(find(argv, {"/usr/bin/env", "--default-signal=HUP", "/usr/bin/prlimit"}), prlimit - 2)
      << "the program takes the hang-up that bubblewrap ignores";
  EXPECT_NE(find(argv, {"--size", "16777216", "--tmpfs", "/tmp"}), -1);
  call.limits.memoryBytes = 0;
  EXPECT_EQ(find(sandboxArgv(call), {"--as=536870912"}), -1) << "no address space limit when none is given";
}

TEST(SandboxUsers, EachRunningSessionItsOwnUserNoAccountOfTheMachine) {
  SandboxUsers users;
  std::set<unsigned> seen;
  for (int i = 0; i < 200; ++i) {
    const SandboxUser u = users.take();
    EXPECT_GE(u.uid, SandboxUsers::kFirstUid);
    EXPECT_LT(u.uid, SandboxUsers::kFirstUid + SandboxUsers::kUids);
    EXPECT_EQ(u.uid, u.gid);
    EXPECT_EQ(::getpwuid(u.uid), nullptr);
    EXPECT_TRUE(seen.insert(u.uid).second) << "two running sessions with user " << u.uid;
  }
}

// ---- a real run --------------------------------------------------------------

std::string bwrapPath() {
  for (const char* p : {"/usr/bin/bwrap", "/bin/bwrap"})
    if (::access(p, X_OK) == 0) return p;
  return "";
}

using Outcome = test::ChildRun;

Outcome run(const Argv& argv) { return test::runChild(argv); }

class SandboxRun : public ::testing::Test {
 protected:
  void SetUp() override {
    bwrap_ = bwrapPath();
    if (bwrap_.empty()) GTEST_SKIP() << "bubblewrap is not installed (Debian package bubblewrap)";
    char dir[] = "/tmp/classroom-sandbox-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    data_ = dir;
    mine_ = data_ + "/anna-aaaa";
    other_ = data_ + "/ben-bbbb";
    ASSERT_EQ(::mkdir(mine_.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(other_.c_str(), 0700), 0);
    std::ofstream(other_ + "/idea") << "ben's idea";
    // Can bubblewrap make its namespaces here (a container may forbid it)?
    const Outcome probe = run(sandboxOf(bwrap_, "/bin/true", mine_, systemPaths(), {}));
    if (probe.status != 0) GTEST_SKIP() << "bubblewrap cannot make namespaces on this machine: " << probe.output;
  }
  void TearDown() override {
    std::error_code ignored;
    if (!data_.empty()) std::filesystem::remove_all(data_, ignored);
  }
  static Argv systemPaths() { return sandboxSystemPaths(); }

  std::string bwrap_, data_, mine_, other_;
};

TEST_F(SandboxRun, WritesItsOwnFolderOnlySeesNoOtherSessionAndHasNoNetwork) {
  // Each line reports one thing the program could or could not do.
  const std::string script =
      "cd \"$PWD\" || exit 9\n"
      "echo here > note && echo own-folder-writable\n"
      "echo x > /usr/x 2>/dev/null || echo usr-read-only\n"
      "echo x > /usr/bin/x 2>/dev/null || echo bin-read-only\n"
      "ls /etc/passwd >/dev/null 2>&1 || echo no-system-accounts\n"
      "echo x > /tmp/x && echo tmp-private\n"
      "ls \"$OTHER\" >/dev/null 2>&1 || echo other-session-invisible\n"
      "ls \"$DATA\" 2>/dev/null | grep -qv \"$MINE_NAME\" || echo data-shows-only-mine\n"
      "(exec 3<>/dev/tcp/127.0.0.1/$PORT) 2>/dev/null || echo no-tcp\n"
      "echo \"pid:$$\"\n"
      "echo \"home:${HOME:-none}\"\n";
  std::ofstream(mine_ + "/probe.sh") << script;
  // A server on the loopback outside, which the program must not reach.
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(listener, 4), 0);
  socklen_t len = sizeof addr;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
  const std::string port = std::to_string(ntohs(addr.sin_port));
  const Outcome reachable = run({"/bin/bash", "-c", "(exec 3<>/dev/tcp/127.0.0.1/" + port + ") && echo reached"});
  ASSERT_NE(reachable.output.find("reached"), std::string::npos) << "outside, the server answers";

  const Argv argv = sandboxOf(bwrap_, "/bin/bash", mine_, systemPaths(),
                                {{"PWD", mine_}, {"OTHER", other_}, {"DATA", data_}, {"MINE_NAME", "anna-aaaa"},
                                 {"PORT", port}, {"PATH", "/usr/bin:/bin"}});
  Argv withScript = argv;
  withScript.push_back(mine_ + "/probe.sh");
  const Outcome out = run(withScript);
  ASSERT_EQ(out.status, 0) << out.output;
  for (const char* line : {"own-folder-writable", "usr-read-only", "bin-read-only", "no-system-accounts", "tmp-private",
                           "other-session-invisible", "data-shows-only-mine", "no-tcp"})
    EXPECT_NE(out.output.find(line), std::string::npos) << line << " in:\n" << out.output;
  EXPECT_NE(out.output.find("pid:2\n"), std::string::npos) << "a PID namespace of its own:\n" << out.output;
  EXPECT_NE(out.output.find("home:none\n"), std::string::npos) << "only the environment given:\n" << out.output;
  struct stat st {};
  EXPECT_EQ(::stat((mine_ + "/note").c_str(), &st), 0) << "the note is in the real folder";
  ::close(listener);
}

// Under root too, the program has no capabilities: it cannot mount, and a
// program it starts gets none back. A suite installed under /tmp is seen
// through the private /tmp.
TEST_F(SandboxRun, NoCapabilitiesAndASuiteUnderTmpIsSeen) {
  char suite[] = "/tmp/classroom-suite-XXXXXX";
  ASSERT_NE(::mkdtemp(suite), nullptr);
  const std::string tool = std::string(suite) + "/tool";
  std::ofstream(tool) << "#!/bin/sh\n"
                         "grep CapEff /proc/self/status\n"
                         "sh -c 'grep CapEff /proc/self/status'\n"
                         "mount -t tmpfs none \"$PWD\" 2>/dev/null && echo mounted\n"
                         "echo tool-ran\n";
  ::chmod(tool.c_str(), 0755);
  ::chmod(suite, 0755);
  Argv readOnly = sandboxSystemPaths();
  readOnly.push_back(suite);
  const Outcome out = run(sandboxOf(bwrap_, tool, mine_, readOnly, {{"PATH", "/usr/bin:/bin"}}));
  std::error_code ignored;
  std::filesystem::remove_all(suite, ignored);
  ASSERT_EQ(out.status, 0) << out.output;
  EXPECT_NE(out.output.find("tool-ran"), std::string::npos) << out.output;
  EXPECT_EQ(out.output.find("mounted"), std::string::npos) << out.output;
  std::istringstream lines(out.output);
  int seen = 0;
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("CapEff:", 0) == 0) {
      EXPECT_NE(line.find("0000000000000000"), std::string::npos) << line;
      ++seen;
    }
  EXPECT_EQ(seen, 2) << out.output;
}

// A trial run tells why a sandbox fails, in bubblewrap's own words.
TEST_F(SandboxRun, ATrialTellsWhyItFails) {
  EXPECT_EQ(sandboxTrial(sandboxOf(bwrap_, "/bin/true", mine_, systemPaths(), {})), "");
  Argv bad = sandboxOf(bwrap_, "/nowhere/program", mine_, systemPaths(), {});
  EXPECT_NE(sandboxTrial(bad).find("/nowhere/program"), std::string::npos) << sandboxTrial(bad);
  Argv wrongOption = bad;
  wrongOption.insert(wrongOption.begin() + 1, "--no-such-option");
  EXPECT_NE(sandboxTrial(wrongOption).find("--no-such-option"), std::string::npos) << sandboxTrial(wrongOption);
}

// A program of the suite itself in the sandbox, in its pseudo-terminal:
// vestro draws, logs into its own folder, and hands over to the menu.
TEST_F(SandboxRun, VestroRunsInItsPseudoTerminalAndLogsIntoItsFolder) {
  Argv readOnly = sandboxSystemPaths();
  readOnly.push_back(SUITE_BIN_DIR);
  const Argv argv = sandboxOf(bwrap_, test::suiteProgram("vestro"), mine_, readOnly,
                                {{"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}, {"HOME", mine_}});
  test::PtyRun run(argv, mine_);
  ASSERT_TRUE(run.waitForText(19, "V    E    S    T     R     O")) << run.screen().rowText(1);
  ASSERT_TRUE(run.waitForText(8, "please tell me about your problem"));
  run.send("queues at lunch\r");
  ASSERT_TRUE(run.waitFor([this](const ScreenCopy&) {
    std::ifstream in(mine_ + "/idea");
    std::string record;
    return std::getline(in, record) && record.size() >= 70;
  })) << run.screen().rowText(10);
  std::ifstream in(mine_ + "/idea");
  std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(log.substr(0, 15), "queues at lunch");
  run.send("quit\r");
  EXPECT_TRUE(run.waitFor([](const ScreenCopy& s) {
    return s.rowText(3).find("DECISION MAKING AND CREATIVE PROBLEM SOLVING") != std::string::npos;
  })) << "the menu, found beside vestro inside the sandbox";
}

}  // namespace
}  // namespace classroom
