// The options turned into the server's settings, on a machine the test
// describes: which programs and names it serves, and the options that
// cannot work together.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "classroom/options.h"
#include "classroom/server/server_settings.h"

namespace classroom {
namespace {

// Describes a machine with the suite's two programs and bubblewrap, unless a test names other
// files. Each fact is a fixed value, so the expected settings can be written out exactly,
// whichever machine runs the tests.
MachineFacts machine(std::set<std::string> executables = {"/suite/vestro", "/suite/aviorn", "/usr/bin/bwrap"}) {
  MachineFacts f;
  f.suiteFolder = "/suite";
  f.printerFolder = "/suite/../libexec/classroom";
  // The set is captured by value because the function is called after machine() has returned, when
  // the parameter is gone.
  f.isProgram = [executables](const std::string& path) { return executables.count(path) > 0; };
  f.defaultDataFolder = "/state/classroom";
  f.descriptors = 65536;
  f.addresses = {"192.168.1.20", "fd00::20"};
  f.hostName = "lab-pc";
  f.randomTeacherCode = [] { return std::string("random-code-16ch"); };
  return f;
}

// A refused parse is recorded as a failure and default options are returned, so the calling test
// still runs on. ADD_FAILURE fits here because gtest's fatal assertions need a function that
// returns void.
Options options(std::vector<std::string> args) {
  auto parsed = parseOptions(args);
  if (!parsed.options) ADD_FAILURE() << parsed.error;
  return parsed.options.value_or(Options{});
}

// Status 2 goes with options that cannot be met, status 1 with a suite folder that holds none of
// the programs. In the last case bubblewrap is the one file that exists, so it does not count as a
// program to serve.
TEST(Settings, RefusedWhenTheOptionsCannotWork) {
  struct Case {
    std::vector<std::string> args;
    MachineFacts facts;
    int status;
    const char* error;
  };
  const Case cases[] = {
      {{"--host", "localhost"}, machine(), 2, "--host needs an IP address, not localhost"},
      {{"--host", "0.0.0.0"}, machine(), 2, "give the students a class code of at least 6"},
      {{"--host", "0.0.0.0", "--code", "short"}, machine(), 2, "class code of at least 6"},
      {{"--sandbox"}, machine({"/suite/vestro"}), 2, "--sandbox needs bubblewrap (/usr/bin/bwrap)"},
      {{}, machine({"/usr/bin/bwrap"}), 1, "none of the suite's programs is in /suite"},
  };
  for (const auto& c : cases) {
    ServerSettings s;
    SettingsResult r = settingsFromOptions(options(c.args), c.facts, s);
    EXPECT_EQ(r.status, c.status) << c.args.size();
    // Looks for a piece of the sentence, so the wording around it may change.
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
  }
}

TEST(Settings, TheProgramsFoldersCodesAndNamesServed) {
  ServerSettings local;
  SettingsResult r = settingsFromOptions(options({}), machine(), local);
  ASSERT_EQ(r.status, 0) << r.error;
  EXPECT_EQ(local.programs, (std::map<std::string, std::string>{{"aviorn", "/suite/aviorn"}, {"vestro", "/suite/vestro"}}));
  EXPECT_EQ(local.dataFolder, "/state/classroom");
  EXPECT_EQ(local.teacherCode, "random-code-16ch");
  EXPECT_EQ(local.printerFolder, "/suite/../libexec/classroom");
  // Bubblewrap exists on this machine, yet its path stays empty until --sandbox asks for it.
  EXPECT_EQ(local.bwrap, "");
  EXPECT_EQ(local.hostNames, std::vector<std::string>{"127.0.0.1"}) << "no class code: this machine only";
  EXPECT_TRUE(r.notes.empty());

  // Other machines, behind a proxy too: every address of this machine and
  // its name, the proxy's name; not the unspecified address.
  ServerSettings lan;
  r = settingsFromOptions(options({"--host", "0.0.0.0", "--code", "class-code", "--public-host", "class.example",
                                   "--teacher-code", "fixed-teacher-code", "--data", "/srv/class", "--sandbox"}),
                          machine(), lan);
  ASSERT_EQ(r.status, 0) << r.error;
  // Vectors compare in order: the proxy's name first, then the addresses as the machine lists
  // them, then its host name.
  EXPECT_EQ(lan.hostNames,
            (std::vector<std::string>{"class.example", "192.168.1.20", "fd00::20", "lab-pc"}));
  EXPECT_EQ(lan.teacherCode, "fixed-teacher-code");
  EXPECT_EQ(lan.dataFolder, "/srv/class");
  EXPECT_EQ(lan.bwrap, "/usr/bin/bwrap");

  // What the server does without is told.
  MachineFacts poor = machine();
  poor.printerFolder = "";
  poor.descriptors = 64;
  ServerSettings s;
  r = settingsFromOptions(options({}), poor, s);
  ASSERT_EQ(r.status, 0) << r.error;
  // Fatal, because reading notes[0] from an empty list would be undefined.
  ASSERT_GE(r.notes.size(), 2u);
  EXPECT_EQ(r.notes[0], "the stand-in printer is missing: kaldr2 cannot print");
  EXPECT_LT(s.caps.sessions, 60) << "sized to 64 open files";
}

}  // namespace
}  // namespace classroom
