// The server's limits, without a network: how often codes may be tried,
// where the codes come from, which Host headers are answered, and the caps
// that fit the open files allowed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/asio/ip/address.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "classroom/server/attempt_limiter.h"
#include "classroom/session/change_gate.h"
#include "classroom/pty/key_allowance.h"
#include "classroom/http/descriptor_limits.h"
#include "classroom/http/host_check.h"
#include "classroom/options.h"
#include "classroom/server/server.h"
#include "classroom/files/teacher_sign_in.h"
#include "session_folder.h"

namespace classroom {
namespace {

using namespace std::chrono_literals;
using Clock = AttemptLimiter::Clock;

// One attempt: judged or refused; a judged one fails (the guesser's lot).
struct Guesser {
  // Both are references, so the test and its guesser share one limiter and one clock. Time is a
  // plain variable that the tests step by hand, and nothing sleeps.
  AttemptLimiter& limiter;
  Clock::time_point& now;
  bool guess(const std::string& address) {
    // A refused attempt is not reported as a failure, so the count grows only by guesses that were
    // judged.
    if (!limiter.admit(address, now).judge) return false;
    limiter.failed(address, now);
    return true;
  }
};

TEST(AttemptLimiter, FiveFreeFailuresThenEachWaitDoublesUpToAMinute) {
  AttemptLimiter limiter;
  Clock::time_point now{};
  Guesser g{limiter, now};
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(g.guess("10.0.0.1")) << i;
  // The sixth waits a second, the seventh two, then four ...
  auto refused = limiter.admit("10.0.0.1", now);
  // Being refused costs nothing more: the loop below asks again at the same moment and its first
  // wait is still 1s.
  EXPECT_FALSE(refused.judge);
  EXPECT_EQ(refused.retryAfter, 1s);
  std::vector<Clock::duration> waits;
  // Each round steps the clock by exactly the wait it was told, and the guess must then be judged.
  // Its failure doubles the next wait: 1, 2, 4, 8, 16, 32, then 64 cut to 60.
  for (int i = 0; i < 9; ++i) {
    auto a = limiter.admit("10.0.0.1", now);
    if (!a.judge) {
      now += a.retryAfter;
      waits.push_back(a.retryAfter);
    }
    ASSERT_TRUE(g.guess("10.0.0.1"));
  }
  EXPECT_EQ(waits, (std::vector<Clock::duration>{1s, 2s, 4s, 8s, 16s, 32s, 60s, 60s, 60s}));
  // Just before the wait is over: still refused.
  now += 59s;
  EXPECT_FALSE(limiter.admit("10.0.0.1", now).judge);
  now += 1s;
  EXPECT_TRUE(limiter.admit("10.0.0.1", now).judge);
}

TEST(AttemptLimiter, TheRightCodeClearsTheAddressAndQuietAddressesAreForgotten) {
  AttemptLimiter limiter;
  Clock::time_point now{};
  Guesser g{limiter, now};
  for (int i = 0; i < 5; ++i) g.guess("10.0.0.1");
  EXPECT_FALSE(limiter.admit("10.0.0.1", now).judge);
  now += 1s;
  ASSERT_TRUE(limiter.admit("10.0.0.1", now).judge);
  limiter.succeeded("10.0.0.1");
  // Five free guesses again with the clock standing still: success wiped the earlier failures and
  // not just the current wait.
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(g.guess("10.0.0.1")) << i;
  EXPECT_FALSE(limiter.admit("10.0.0.1", now).judge);
  now += 11min;
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(g.guess("10.0.0.1")) << "after ten quiet minutes, " << i;
}

// 200 addresses guess, each as fast as it is let (back at the time it is
// told) or faster (every 10 ms): the teacher's first attempt from a fresh
// address gets in at once, a student who mistyped once gets in within a
// minute, and the addresses with failures together are judged at most five
// times a second.
TEST(AttemptLimiter, GuessersAreSlowedNeverThoseWhoKnowTheCode) {
  for (bool hammer : {false, true}) {
    AttemptLimiter limiter;
    Clock::time_point now{};
    std::map<std::string, Clock::time_point> back;  // when each guesser tries again
    for (int a = 0; a < 200; ++a) back["10.0.1." + std::to_string(a)] = now;
    int judgedWithFailures = 0;
    bool typoOnce = false;
    Clock::time_point typoAt{}, typoIn{};
    auto tryCode = [&](const std::string& address, bool right) {
      auto a = limiter.admit(address, now);
      if (a.judge) right ? limiter.succeeded(address) : limiter.failed(address, now);
      return a;
    };
    for (const auto end = now + 120s; now < end; now += 10ms) {
      for (auto& [address, at] : back) {
        if (now < at) continue;
        auto a = tryCode(address, false);
        if (a.judge && now > Clock::time_point{}) ++judgedWithFailures;
        at = hammer || a.judge ? now : now + a.retryAfter;
      }
      if (now == Clock::time_point{} + 10s) {
        // The teacher, from a machine that has not tried before.
        EXPECT_TRUE(tryCode("192.168.1.20", true).judge) << (hammer ? "hammering" : "in turn");
        // A student types the class code wrong once.
        ASSERT_TRUE(tryCode("192.168.1.30", false).judge);
        typoOnce = true;
        typoAt = now;
      } else if (typoOnce && typoIn == Clock::time_point{} && (now - typoAt) % 1s == 0ms) {
        // ... and tries the right one once a second.
        if (tryCode("192.168.1.30", true).judge) typoIn = now;
      }
    }
    ASSERT_NE(typoIn, Clock::time_point{}) << (hammer ? "hammering" : "in turn");
    std::printf("200 guessers %s: one typo admitted after %lld s; %d attempts with failures judged in 120 s\n",
                hammer ? "every 10 ms" : "in turn", static_cast<long long>((typoIn - typoAt) / 1s), judgedWithFailures);
    EXPECT_LE(typoIn - typoAt, 60s) << (hammer ? "hammering" : "in turn");
    // Beside the 200 first attempts: a burst of five, then five a second.
    EXPECT_LE(judgedWithFailures, 5 + 5 * 120) << (hammer ? "hammering" : "in turn");
    EXPECT_GE(judgedWithFailures, 4 * 120) << (hammer ? "hammering" : "in turn");
  }
}

TEST(AttemptLimiter, AWaitIsToldAndNoAddressesAreKeptWithoutBound) {
  AttemptLimiter::Limits limits;
  limits.maxAddresses = 3;
  limits.failedBurst = 1000;
  AttemptLimiter limiter(limits);
  Clock::time_point now{};
  Guesser g{limiter, now};
  for (int i = 0; i < 5; ++i) g.guess("a");
  now += 1s;
  for (const char* other : {"b", "c", "d"}) g.guess(other);
  // "a", the oldest, is forgotten: judged again at once.
  EXPECT_TRUE(limiter.admit("a", now).judge);
}

// A flood of keys: the burst at once, then 4 KB a second; every message is
// taken whole (the wait says when to read the next), however large.
TEST(KeyAllowance, ABurstThenASteadyRateNothingCut) {
  KeyAllowance allowance;
  KeyAllowance::Clock::time_point now{};
  for (int i = 0; i < 2; ++i) EXPECT_EQ(allowance.take(16 * 1024, now), 0s) << i;  // a long paste
  EXPECT_EQ(allowance.take(4096, now), 1s);                                         // one second's worth over
  now += 1s;
  const auto oneMore = allowance.take(1, now);  // a byte is a 4096th of a second
  EXPECT_GT(oneMore, 243us);
  EXPECT_LT(oneMore, 245us);
  // A flood read as fast as it is let: 4 KB a second, about.
  std::size_t taken = 0;
  for (const auto end = now + 60s; now < end;) {
    now += allowance.take(16 * 1024, now);
    taken += 16 * 1024;
  }
  EXPECT_GE(taken, 59u * 4096);
  EXPECT_LE(taken, 61u * 4096 + 16 * 1024);
  // Quiet for a while: the burst again, no more.
  now += 1h;
  EXPECT_EQ(allowance.take(32 * 1024, now), 0s);
  EXPECT_GT(allowance.take(1, now), 0s);
}

// A folder that changes on every write: its work at once for the first
// change, then once at the end of each second, however many changes came.
TEST(ChangeGate, AtOnceThenOnceAnInterval) {
  boost::asio::io_context io;
  int runs = 0;
  ChangeGate gate(io, 50ms, [&] { ++runs; });
  gate.changed();
  EXPECT_EQ(runs, 1);
  for (int i = 0; i < 100; ++i) gate.changed();
  EXPECT_EQ(runs, 1);
  io.run();  // until the interval's end
  EXPECT_EQ(runs, 2);
  gate.changed(true);  // urgent: at once, whatever ran lately
  EXPECT_EQ(runs, 3);
  {
    ChangeGate gone(io, 50ms, [&] { ++runs; });
    gone.changed();
    gone.changed();
  }
  io.restart();
  io.run();  // a gate that has gone runs nothing more
  EXPECT_EQ(runs, 4);
}

TEST(ClientAddress, IPv4AsItIsIPv6ByItsPrefix) {
  namespace ip = boost::asio::ip;
  EXPECT_EQ(clientAddress(ip::make_address("192.168.1.7")), "192.168.1.7");
  // An IPv4 client seen through an IPv6 socket gets the same key as over plain IPv4, so it is not
  // counted as two.
  EXPECT_EQ(clientAddress(ip::make_address("::ffff:192.168.1.7")), "192.168.1.7");
  EXPECT_EQ(clientAddress(ip::make_address("::1")), "::1");
  // One machine can take many addresses that differ in the lower 64 bits, so these share the key
  // of their /64. Loopback stays as it is.
  EXPECT_EQ(clientAddress(ip::make_address("2001:db8:1:2:aaaa:bbbb:cccc:dddd")), "2001:db8:1:2::/64");
  EXPECT_EQ(clientAddress(ip::make_address("2001:db8:1:2::9")), "2001:db8:1:2::/64");
}

TEST(HostCheck, NamesWithAndWithoutPorts) {
  // An empty name means the header is not usable. Good ones lose the port, the brackets and a
  // final dot, and come out in lower case. A port must be digits, and an IPv6 address with a port
  // needs its brackets.
  const std::map<std::string, std::string> names = {
      {"127.0.0.1:8437", "127.0.0.1"},   {"Class.Example.ORG", "class.example.org"}, {"class.example.org.:443", "class.example.org"},
      {"[::1]:8437", "::1"},             {"[::1]", "::1"},                           {"localhost", "localhost"},
      {"", ""},                          {"[::1", ""},                               {"[::1]x", ""},
      {"a.example:80x", ""},             {"a b", ""},                                {":8437", ""},
      {"a.example:8437:1", ""},          {"evil.example/x", ""},
  };
  for (const auto& [header, name] : names) EXPECT_EQ(hostName(header), name) << header;
}

TEST(HostCheck, TheLoopbackTheListeningAddressAndTheProxysNamesOnly) {
  const HostCheck check({"192.168.1.20", "class.example.org", "::1", "2001:db8::5"});
  for (const char* ok : {"127.0.0.1:8437", "127.0.0.2", "localhost:8437", "LOCALHOST", "[::1]:8437", "192.168.1.20:8437",
                         "class.example.org", "CLASS.example.org:443", "[2001:db8::5]:8437", "[2001:DB8:0::5]",
                         "[::ffff:127.0.0.1]:80"})
    EXPECT_TRUE(check.allows(ok)) << ok;
  // The whole name has to match. Several of these begin with an allowed name and go on, which a
  // prefix comparison would let through.
  for (const char* refused : {"", "evil.example", "evil.example:8437", "127.0.0.1.evil.example", "192.168.1.21",
                              "class.example.org.evil.example", "[2001:db8::6]", "localhost.evil.example:8437"})
    EXPECT_FALSE(check.allows(refused)) << refused;
}

TEST(DescriptorCaps, AskedCapsKeptWhenTheyFitLoweredOtherwise) {
  // The arguments are the open files allowed, then the sessions and the connections per address
  // asked for. What the sessions leave over goes to connections.
  Caps wide = sizeCaps(524288, 60, 1000);
  EXPECT_EQ(wide.sessions, 60);
  EXPECT_EQ(wide.perAddress, 1000);
  EXPECT_GT(wide.connections, 500000);
  EXPECT_TRUE(wide.lowered.empty());

  // The usual soft limit of 1024 with --max-sessions 300: both caps shrink
  // so that programs, connections and the server's own files all fit.
  Caps narrow = sizeCaps(1024, 300, 1000);
  EXPECT_LT(narrow.sessions, 300);
  // The rule to keep: the reserve, the files of all sessions and the connections add up to no more
  // than the limit.
  EXPECT_LE(kServerReserve + kPerSession * narrow.sessions + narrow.connections, 1024);
  EXPECT_GE(narrow.connections, kConnectionsPerSession * narrow.sessions);
  // No single address may hold more than half the connections, so one busy machine leaves room for
  // others.
  EXPECT_LE(narrow.perAddress, narrow.connections / 2);
  EXPECT_EQ(narrow.lowered.size(), 2u);

  Caps tiny = sizeCaps(16, 60, 1000);
  // However small the limit, each cap stays at 1 or more, since a cap of 0 would shut everybody
  // out.
  EXPECT_GE(tiny.sessions, 1);
  EXPECT_GE(tiny.connections, 1);
  EXPECT_GE(tiny.perAddress, 1);
}

TEST(DescriptorCaps, TheSoftLimitIsRaisedToTheHardOne) {
  long now = raiseDescriptorLimit();
  EXPECT_GE(now, 64);
  // A second call finds the soft limit already raised and returns the same number. The change
  // applies to the whole test process and lasts beyond this test.
  EXPECT_EQ(raiseDescriptorLimit(), now);
}

class Codes : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folder.
    dir_ = std::filesystem::temp_directory_path() / ("classroom-codes-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string file(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name) << text;
    return (dir_ / name).string();
  }
  CodeError settle(Options& o) {
    // The lookup stands in for getenv and like it returns null for a name that is not set, so the
    // tests never touch the real environment. The pointer leads into env_ and holds only until
    // that entry changes.
    return settleCodes(o, [this](const char* name) -> const char* {
      auto it = env_.find(name);
      return it == env_.end() ? nullptr : it->second.c_str();
    });
  }
  std::filesystem::path dir_;
  std::map<std::string, std::string> env_;
};

TEST_F(Codes, FromTheirFilesFirstLineOnly) {
  Options o;
  o.teacherCodeFile = file("teacher", "a-long-teacher-code\r\nsecond line\n");
  o.classCodeFile = file("class", "class-code  \n");
  // The file wins over the environment, and the variable is passed over without an error or a
  // warning.
  env_["CLASSROOM_TEACHER_CODE"] = "not-this-one-either";
  CodeError r = settle(o);
  EXPECT_EQ(r.error, "");
  EXPECT_TRUE(r.warnings.empty());
  // The line ends at the newline, and the carriage return before it is dropped, as are the blanks
  // after the class code.
  EXPECT_EQ(o.teacherCode, "a-long-teacher-code");
  EXPECT_EQ(o.classCode, "class-code");
  EXPECT_EQ(o.teacherCodeSource, CodeSource::file);
}

TEST_F(Codes, FromTheEnvironment) {
  Options o;
  env_["CLASSROOM_TEACHER_CODE"] = "teacher-code-from-env";
  env_["CLASSROOM_CODE"] = "class-code";
  EXPECT_EQ(settle(o).error, "");
  EXPECT_EQ(o.teacherCode, "teacher-code-from-env");
  EXPECT_EQ(o.classCode, "class-code");
  EXPECT_EQ(o.classCodeSource, CodeSource::environment);
  Options none;
  env_.clear();
  // A variable that is set but empty is no error and leaves the code empty, as if it were missing.
  env_["CLASSROOM_CODE"] = "";
  EXPECT_EQ(settle(none).error, "");
  EXPECT_TRUE(none.teacherCode.empty()) << "a random one, then";
  EXPECT_TRUE(none.classCode.empty());
}

TEST_F(Codes, OnTheCommandLineWithAWarningEach) {
  Options o;
  o.teacherCode = "teacher-code";
  o.classCode = "class-code";
  // The command line also wins over the environment, with no complaint. Only a code given both
  // there and in a file is refused, as the last case of the next test shows.
  env_["CLASSROOM_CODE"] = "not-this";
  CodeError r = settle(o);
  EXPECT_EQ(r.error, "");
  ASSERT_EQ(r.warnings.size(), 2u);
  // Arguments show in the system's process list, which is why a code given there earns a warning.
  EXPECT_NE(r.warnings[0].find("every user"), std::string::npos);
  EXPECT_EQ(o.classCode, "class-code");
}

TEST_F(Codes, Refused) {
  struct Case {
    const char* what;
    std::string teacher, teacherFile, classCode, classFile;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"a teacher code of 9 characters", "123456789", "", "", "", "at least 10"},
      {"a short teacher code in a file", "", file("short", "123456\n"), "", "", "at least 10"},
      {"a file that is not there", "", (dir_ / "none").string(), "", "", "cannot read"},
      {"an empty first line", "", file("empty", "\nteacher-code-on-line-2\n"), "", "", "holds no"},
      {"the class code twice", "", "", "class-code", file("class", "class-code\n"), "twice"},
  };
  for (const auto& c : cases) {
    Options o;
    o.teacherCode = c.teacher;
    o.teacherCodeFile = c.teacherFile;
    o.classCode = c.classCode;
    o.classCodeFile = c.classFile;
    CodeError r = settle(o);
    // Only a telling part of the message is compared, so its wording can change around that part.
    EXPECT_NE(r.error.find(c.error), std::string::npos) << c.what << ": " << r.error;
  }
}

}  // namespace
}  // namespace classroom

namespace classroom {
namespace {

TEST(SignInKeys, EachSignsInOnceWithinFifteenMinutes) {
  SignInKeys keys;
  const SignInKeys::Clock::time_point start{};
  const std::string key = keys.make(start);
  const std::string late = keys.make(start);
  EXPECT_NE(key, late);
  EXPECT_EQ(keys.use(key, start + std::chrono::minutes(14)), SignInKeys::Use::signedIn);
  EXPECT_EQ(keys.use(key, start + std::chrono::minutes(14)), SignInKeys::Use::used) << "a second sign-in";
  EXPECT_EQ(keys.use(late, start + std::chrono::minutes(15) + std::chrono::seconds(1)), SignInKeys::Use::expired);
  EXPECT_EQ(keys.use("made-up", start), SignInKeys::Use::unknown);
}

TEST(TeacherSecrets, TheRandomCodeAndTheCookiesKeyOutlastARestart) {
  test::SessionFolder data;
  int made = 0;
  auto random = [&made] { return "random-code-" + std::to_string(++made) + "-abcd"; };
  std::string error;
  auto first = teacherSecrets(data.path(), "", false, random, error);
  ASSERT_TRUE(first) << error;
  EXPECT_TRUE(first->newCode);
  for (const char* f : {kTeacherCodeFile, kTeacherKeyFile}) {
    struct stat st {};
    ASSERT_EQ(::stat((data / f).c_str(), &st), 0) << f;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << f;
  }
  auto again = teacherSecrets(data.path(), "", false, random, error);
  ASSERT_TRUE(again) << error;
  EXPECT_FALSE(again->newCode);
  EXPECT_EQ(again->code, first->code);
  EXPECT_EQ(teacherCookieValue(again->cookieKey, again->code), teacherCookieValue(first->cookieKey, first->code))
      << "the same cookie after a restart";
  auto renewed = teacherSecrets(data.path(), "", true, random, error);
  ASSERT_TRUE(renewed) << error;
  EXPECT_TRUE(renewed->newCode);
  EXPECT_NE(renewed->code, first->code);
  EXPECT_EQ(data.read(kTeacherCodeFile), renewed->code + "\n");
  EXPECT_NE(teacherCookieValue(renewed->cookieKey, renewed->code), teacherCookieValue(first->cookieKey, first->code))
      << "a new code signs every earlier sign-in out";
  auto fixed = teacherSecrets(data.path(), "a-fixed-teacher-code", false, random, error);
  ASSERT_TRUE(fixed) << error;
  EXPECT_EQ(fixed->code, "a-fixed-teacher-code");
  EXPECT_FALSE(data.exists(kTeacherCodeFile)) << "a fixed code leaves no random one behind";
  EXPECT_EQ(made, 2);
}

}  // namespace
}  // namespace classroom
