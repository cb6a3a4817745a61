// Random values, record files, the printer and the hand-over.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "console/console.h"
#include "console/scripted.h"

namespace fs = std::filesystem;

namespace {

TEST(Rnd24, FollowsTheLinearCongruentialRule) {
  con::Rnd24 r;
  r.seed(0);
  EXPECT_DOUBLE_EQ(r.next(), 2531011.0 / 16777216.0);
  std::uint32_t x = 2531011;
  for (int i = 0; i < 1000; ++i) {
    x = static_cast<std::uint32_t>((static_cast<std::uint64_t>(x) * 214013 + 2531011) % 16777216);
    ASSERT_DOUBLE_EQ(r.next(), x / 16777216.0);
  }
  for (int i = 0; i < 10000; ++i) {
    int w = r.whole(5);
    ASSERT_GE(w, 1);
    ASSERT_LE(w, 5);
  }
}

class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("console-test-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override {
    fs::permissions(dir, fs::perms::owner_all);
    fs::remove_all(dir);
  }
  static std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  fs::path dir;
};

TEST_F(TempDir, RecordsAreFilledWithBlanksOrCutAndTheFileIsKept) {
  std::string path = (dir / "idea").string();
  {
    con::RecordFile f(path, 70);
    f.write(1, std::string(75, 'x'));
    f.write(2, "abc");
    f.close();
  }
  std::string want = std::string(70, 'x') + "abc" + std::string(67, ' ');
  EXPECT_EQ(slurp(path), want);
  {
    con::RecordFile f(path, 70);  // opening keeps what the file holds
    f.write(2, "de");
    f.close();
  }
  EXPECT_EQ(slurp(path), std::string(70, 'x') + "de" + std::string(68, ' '));
  {
    con::RecordFile f(path, 70);
    f.truncate(1);
    f.close();
  }
  EXPECT_EQ(slurp(path).size(), 70u);
  con::deleteFile(path);
  EXPECT_FALSE(fs::exists(path));
  con::deleteFile(path);  // already gone: not an error
}

TEST_F(TempDir, AFileThatCannotBeOpenedIsAFatalErrorNamingIt) {
  // A folder where the file should be: even root cannot open it for writing.
  fs::create_directories(dir / "idea");
  con::ScriptedConsole sc;
  std::string path = (dir / "idea").string();
  auto o = sc.run([&] { con::RecordFile f(path, 70); });
  EXPECT_EQ(o.kind, con::Outcome::Fatal);
  EXPECT_EQ(o.message, "Is a directory: " + path);
}

TEST_F(TempDir, AMissingFolderIsAFatalErrorNamingTheFileAndTheReason) {
  con::ScriptedConsole sc;
  std::string path = (dir / "nowhere" / "idea").string();
  auto o = sc.run([&] { con::RecordFile f(path, 70); });
  EXPECT_EQ(o.kind, con::Outcome::Fatal);
  EXPECT_EQ(o.message, "No such file or directory: " + path);
}

// A full disk, as real as the machine allows, in a child process: a file
// system of one 4 KiB page mounted in a mount namespace of its own (as root,
// or in a user namespace), else a file size limit of 4 KiB. The child writes
// 70-byte records until the write fails and sends back what the failure
// said and what the file holds.
struct FullDiskRun {
  std::string how, message, bytes;
};

bool writeAll(int fd, const std::string& s) {
  for (std::size_t done = 0; done < s.size();) {
    ssize_t w = ::write(fd, s.data() + done, s.size() - done);
    if (w <= 0) return false;
    done += static_cast<std::size_t>(w);
  }
  return true;
}

bool mountSmallDisk(const fs::path& folder) {
  if (::geteuid() != 0) {
    std::string uid = std::to_string(::getuid()), gid = std::to_string(::getgid());
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    std::ofstream("/proc/self/setgroups") << "deny";
    std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
    std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
  } else if (::unshare(CLONE_NEWNS) != 0) {
    return false;
  }
  return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=4k") == 0;
}

FullDiskRun writeRecordsUntilTheDiskIsFull(const fs::path& folder, const std::string& path) {
  int link[2];
  EXPECT_EQ(::pipe(link), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(link[0]);
    std::string how = "a 4 KiB tmpfs";
    if (!mountSmallDisk(folder)) {
      how = "a file size limit of 4 KiB";
      std::signal(SIGXFSZ, SIG_IGN);
      rlimit limit{4096, 4096};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::string message = "no write failed";
    try {
      con::RecordFile f(path, 70);
      for (int n = 1; n <= 1000; ++n) f.write(n, "record " + std::to_string(n));
      f.close();
    } catch (const con::FatalErrorReport& e) {
      message = e.message;
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    bool sent = writeAll(link[1], how + "\n" + message + "\n" + bytes);
    ::_exit(sent ? 0 : 1);
  }
  ::close(link[1]);
  std::string all;
  char buf[4096];
  for (ssize_t n; (n = ::read(link[0], buf, sizeof buf)) > 0;) all.append(buf, static_cast<std::size_t>(n));
  ::close(link[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  FullDiskRun run;
  std::size_t nl1 = all.find('\n'), nl2 = all.find('\n', nl1 + 1);
  if (nl1 == std::string::npos || nl2 == std::string::npos) return run;
  run.how = all.substr(0, nl1);
  run.message = all.substr(nl1 + 1, nl2 - nl1 - 1);
  run.bytes = all.substr(nl2 + 1);
  return run;
}

TEST_F(TempDir, AFullDiskLeavesOnlyWholeRecordsAndIsAFatalError) {
  fs::path disk = dir / "small-disk";
  fs::create_directories(disk);
  std::string path = (disk / "idea").string();
  FullDiskRun run = writeRecordsUntilTheDiskIsFull(disk, path);
  SCOPED_TRACE("full disk made with " + run.how);
  // 4096 bytes hold 58 records and 36 bytes of the 59th: those 36 must go.
  std::string whole;
  for (int n = 1; n <= 58; ++n) {
    std::string r = "record " + std::to_string(n);
    whole += r + std::string(70 - r.size(), ' ');
  }
  EXPECT_EQ(run.bytes, whole);
  const std::string reason = run.how == "a 4 KiB tmpfs" ? "No space left on device" : "File too large";
  EXPECT_EQ(run.message, reason + ": " + path);
}

class Printer : public TempDir {
 protected:
  void SetUp() override {
    TempDir::SetUp();
    const char* p = std::getenv("PATH");
    oldPath = p ? p : "";
    setenv("PATH", (std::string(TEST_FIXTURES) + ":" + oldPath).c_str(), 1);
    setenv("LP_OUTPUT", (dir / "printed").c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", oldPath.c_str(), 1);
    unsetenv("LP_OUTPUT");
    unsetenv("LP_FAIL");
    con::setPrintTimeLimit(con::kPrintTimeLimit);
    TempDir::TearDown();
  }
  // A stand-in lp of the test's own, in a folder first on PATH.
  void useLp(const std::string& body) {
    fs::create_directories(dir / "bin");
    std::ofstream(dir / "bin" / "lp") << "#!/bin/sh\n" << body << "\n";
    fs::permissions(dir / "bin" / "lp", fs::perms::owner_all);
    setenv("PATH", ((dir / "bin").string() + ":" + oldPath).c_str(), 1);
  }
  std::string oldPath;
};

// Whether the process still runs; a zombie that an init which does not reap
// leaves behind has ended.
bool running(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  std::getline(in, stat);
  std::size_t name = stat.rfind(')');
  return name != std::string::npos && name + 2 < stat.size() && stat[name + 2] != 'Z';
}

bool endsSoon(pid_t pid) {
  for (int i = 0; i < 1000 && running(pid); ++i) ::usleep(10'000);
  return !running(pid);
}

// A printer command that never reads, never ends or reads too slowly for
// the job is stopped at the time limit, with what it started, and the job
// is reported as not printed.
TEST_F(Printer, AJobThatDoesNotEndInTimeIsStoppedAndReported) {
  const std::string pids = (dir / "pids").string();
  struct Case {
    const char* what;
    std::string body;
    std::size_t lines;
  };
  const Case cases[] = {
      {"never reads", "sleep 600 & echo $! $$ > " + pids + "; wait", 1},
      {"reads all, never ends", "cat > /dev/null; sleep 600 & echo $! $$ > " + pids + "; wait", 1},
      // Three times what a pipe holds, so that the writing itself would block.
      {"reads slowly", "echo $$ > " + pids + "; while read -r line; do sleep 1; done", 3000},
  };
  con::setPrintTimeLimit(std::chrono::milliseconds(500));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(pids);
    useLp(c.body);
    auto r = con::printLines(std::vector<std::string>(c.lines, std::string(70, 'x')));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "Printer did not answer in 0.5 seconds");
    std::ifstream in(pids);
    std::vector<pid_t> started;
    for (pid_t pid; in >> pid;) started.push_back(pid);
    EXPECT_FALSE(started.empty());
    for (pid_t pid : started) EXPECT_TRUE(endsSoon(pid)) << "process " << pid << " still runs";
  }
}

TEST_F(Printer, LpGetsNoDescriptorButItsOwnThree) {
  int inheritable = ::open((dir / "not-for-lp").c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(inheritable, 3);
  const std::string seen = (dir / "seen").string();
  useLp("cat > /dev/null; exec ls /proc/self/fd > " + seen);
  auto r = con::printLines({"x"});
  ::close(inheritable);
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(slurp(seen), "0\n1\n2\n3\n");  // 3: ls's own look at the list
}

TEST_F(Printer, AnLpInTheCurrentFolderIsNeverRun) {
  const std::string ran = (dir / "ran").string();
  std::ofstream(dir / "lp") << "#!/bin/sh\n: > " << ran << "\n";
  fs::permissions(dir / "lp", fs::perms::owner_all);
  fs::path old = fs::current_path();
  fs::current_path(dir);
  for (const char* path : {".", "", ":.", "bin:."}) {
    SCOPED_TRACE(std::string("PATH=") + path);
    setenv("PATH", path, 1);
    auto r = con::printLines({"x"});
    EXPECT_EQ(r.error, "Printer not found (no lp command)");
    EXPECT_FALSE(fs::exists(ran));
  }
  fs::current_path(old);
}

TEST_F(Printer, LinesGoToLpAsOneJobInUtf8) {
  auto r = con::printLines({"first idea", "\x9C" "5 and \xC9", ""});
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(slurp(dir / "printed"), "first idea\n£5 and ╔\n\n");
}

TEST_F(Printer, AFailingLpIsReportedWithItsMessage) {
  setenv("LP_FAIL", "1", 1);
  auto r = con::printLines({"x"});
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("no default destination"), std::string::npos) << r.error;
}

// Only lp's first line is kept, nowhere but in memory; an lp that goes on
// and on about it is ended at once, long before the time limit, and one
// that says a little more ends as it would.
TEST_F(Printer, OfLpsErrorsOnlyTheFirstLineIsKept) {
  struct Case {
    const char* what;
    std::string body;
    std::string error;
  };
  const Case cases[] = {
      {"floods its errors", "echo 'lp: out of paper' >&2; while :; do echo 'lp: and more'; done >&2",
       "Printer error: lp: out of paper"},
      {"says three lines", "cat > /dev/null; printf 'lp: no printer\\nsee the manual\\nor ask\\n' >&2; exit 3",
       "Printer error (lp exit 3): lp: no printer"},
      {"one endless line", "head -c 100000 /dev/zero | tr '\\0' x >&2; exit 1",
       "Printer error (lp exit 1): " + std::string(512, 'x')},
  };
  con::setPrintTimeLimit(std::chrono::seconds(5));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    useLp(c.body);
    auto r = con::printLines({"x"});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, c.error);
  }
}

TEST_F(Printer, LpsMessageReachesTheScreenInCodePage437) {
  setenv("LP_FAIL", "1", 1);
  setenv("LP_MESSAGE", "lp: Drucker für Büro fehlt", 1);
  auto r = con::printLines({"x"});
  unsetenv("LP_MESSAGE");
  EXPECT_NE(r.error.find("Drucker f\x81r B\x81ro fehlt"), std::string::npos) << r.error;
}

TEST_F(Printer, AMissingLpIsReported) {
  setenv("PATH", dir.c_str(), 1);
  auto r = con::printLines({"x"});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "Printer not found (no lp command)");
}

TEST_F(Printer, HandOverLooksOnPathButNeverInTheCurrentDirectory) {
  // The fixtures folder holds an executable "lp": found through PATH.
  auto found = con::findProgram("lp");
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, std::string(TEST_FIXTURES) + "/lp");
  // A program in the current directory is not found, even with "." on PATH.
  fs::path prog = dir / "stand_in_viewer";
  std::ofstream(prog) << "#!/bin/sh\n";
  fs::permissions(prog, fs::perms::owner_all);
  fs::path old = fs::current_path();
  fs::current_path(dir);
  setenv("PATH", ".:", 1);
  EXPECT_FALSE(con::findProgram("stand_in_viewer"));
  con::ScriptedConsole sc;
  auto o = sc.run([] { con::handOver("stand_in_viewer"); });
  EXPECT_EQ(o.kind, con::Outcome::Fatal);
  EXPECT_EQ(o.message, "File not found: stand_in_viewer");
  setenv("PATH", dir.c_str(), 1);
  auto o2 = sc.run([] { con::handOver("stand_in_viewer"); });
  EXPECT_EQ(o2.kind, con::Outcome::HandedOver);
  EXPECT_EQ(o2.program, "stand_in_viewer");
  EXPECT_FALSE(con::findProgram("../review"));
  fs::current_path(old);
}

TEST(Ending, TheEndAndFatalErrorsReachTheRunner) {
  con::ScriptedConsole sc;
  EXPECT_EQ(sc.run([] { con::endProgram(1); }).status, 1);
  EXPECT_EQ(sc.run([] { con::endProgram(1); }).kind, con::Outcome::Exited);
  auto o = sc.run([] { con::fatalError("Device fault", "printer"); });
  EXPECT_EQ(o.kind, con::Outcome::Fatal);
  EXPECT_EQ(o.message, "Device fault: printer");
  sc.setClock({10, 20, 30, 45});
  EXPECT_EQ(con::timeOfDay().hundredths, 45);
}

}  // namespace
