// The stand-in printer, run as kaldr2 runs lp: the text on its standard
// input, in the session's folder.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/classroom/pty_run.h"
#include "tests/classroom/session_folder.h"

namespace classroom {
namespace {

using test::SessionFolder;

struct LpRun {
  int status = -1;
  std::string errors;  // lp writes nothing else
};

LpRun runLp(const std::string& folder, const std::string& text, std::vector<std::string> args = {}) {
  args.insert(args.begin(), CLASSROOM_LP);
  const test::ChildRun r = test::runChild(args, folder, text);
  return {r.status, r.output};
}

TEST(StandInLp, EachJobANewNumberedPrintoutInTheSessionsFolder) {
  SessionFolder f;
  LpRun first = runLp(f.path(), "ROUND FAST CHEAP\nSQUARE CAF\xC3\x89\n");
  EXPECT_EQ(first.status, 0) << first.errors;
  EXPECT_EQ(first.errors, "");
  EXPECT_EQ(f.read("printouts/0001.txt"), "ROUND FAST CHEAP\nSQUARE CAF\xC3\x89\n");
  struct stat st {};
  ASSERT_EQ(::stat((f / "printouts/0001.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat((f / "printouts").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // lp's usual options are taken and ignored.
  EXPECT_EQ(runLp(f.path(), "second\n", {"-d", "office", "-o", "raw", "-s"}).status, 0);
  EXPECT_EQ(f.read("printouts/0002.txt"), "second\n");
  // An empty job (kaldr2 with no kept ideas) succeeds and leaves no empty printout.
  const LpRun empty = runLp(f.path(), "");
  EXPECT_EQ(empty.status, 0);
  EXPECT_EQ(empty.errors, "");
  EXPECT_FALSE(f.exists("printouts/0003.txt"));
  EXPECT_EQ(runLp(f.path(), "third\n").status, 0);
  EXPECT_EQ(f.read("printouts/0003.txt"), "third\n");
  // After a printout removed from the middle, numbers go on from the highest.
  ::unlink((f / "printouts/0002.txt").c_str());
  EXPECT_EQ(runLp(f.path(), "fourth\n").status, 0);
  EXPECT_EQ(f.read("printouts/0004.txt"), "fourth\n");
  EXPECT_EQ(test::names(f / "printouts"), (std::vector<std::string>{"0001.txt", "0003.txt", "0004.txt"}));
}

TEST(StandInLp, NeverWritesThroughALink) {
  SessionFolder f, elsewhere;
  elsewhere.write("target", "untouched");
  ASSERT_EQ(runLp(f.path(), "first\n").status, 0);
  // A link named like the next printout, leading to another student's file
  // (or nowhere): passed over, never opened.
  ASSERT_EQ(::symlink((elsewhere / "target").c_str(), (f / "printouts/0002.txt").c_str()), 0);
  ASSERT_EQ(::symlink((elsewhere / "missing").c_str(), (f / "printouts/0003.txt").c_str()), 0);
  LpRun r = runLp(f.path(), "second\n");
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(elsewhere.read("target"), "untouched");
  EXPECT_FALSE(elsewhere.exists("missing"));
  EXPECT_EQ(f.read("printouts/0004.txt"), "second\n");

  // The printouts folder itself as a link to another folder: refused.
  SessionFolder g;
  ASSERT_EQ(::symlink(elsewhere.path().c_str(), (g / "printouts").c_str()), 0);
  r = runLp(g.path(), "third\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(test::names(elsewhere.path()), (std::vector<std::string>{"target"}));
  EXPECT_EQ(r.errors.substr(0, 4), "lp: ");
  EXPECT_EQ(r.errors.find('\n'), r.errors.size() - 1) << "one line: " << r.errors;
}

TEST(StandInLp, AFailureIsOneLineOnStandardErrorAndStatusOne) {
  SessionFolder f;
  f.write("printouts", "a file where the folder should be");
  const LpRun r = runLp(f.path(), "text\n");
  EXPECT_EQ(r.status, 1);
  ASSERT_FALSE(r.errors.empty());
  EXPECT_EQ(r.errors.find('\n'), r.errors.size() - 1) << r.errors;
  EXPECT_NE(r.errors.find("printouts"), std::string::npos) << r.errors;
}

// kaldr2's printer in the classroom: with the stand-in's folder first on
// PATH, the kept ideas become the session's printout.
TEST(StandInLp, Kaldr2sPrintoutLandsInTheSessionsFolder) {
  SessionFolder f;
  std::string lpFolder = CLASSROOM_LP;
  lpFolder.erase(lpFolder.rfind('/'));
  test::PtyRun run({test::suiteProgram("kaldr2")}, f.path(), lpFolder);
  const std::string enter = "\r", escape = "\x1b", down = "\x1bOB";
  auto step = [&run](const char* wanted, const std::string& keys) {
    ASSERT_TRUE(run.waitForTextAnywhere(wanted)) << "waiting for \"" << wanted << "\"";
    run.pause();
    run.send(keys);
  };
  // To the review with one attribute per dimension, keep one idea, Review.
  step("Press any key to start", "x");
  step("Use arrow keys to select", enter);
  ASSERT_TRUE(run.waitForTextAnywhere("Enter first dimension"));
  for (const char* name : {"A", "B", "C", "D"}) {
    run.pause();
    run.send(std::string(name) + enter);
  }
  step("Y/N", "n");
  step("Use UP and DOWN keys", escape);
  run.pause();
  run.send("red" + enter);
  for (const char* word : {"big", "new", "kids", "999"}) {
    step("Press ESCAPE to keep", escape);
    step("Use UP and DOWN keys", escape);
    run.pause();
    run.send(std::string(word) + enter);
  }
  step("The dimensions you entered were:", down + down + down + down + enter);
  step("ideas kept now  1", down + down + enter);
  step("To review selections select screen or printer", down + enter);
  ASSERT_TRUE(run.waitForTextAnywhere("Press any key to start")) << "kaldr2 starts afresh after printing";
  EXPECT_EQ(f.read("printouts/0001.txt"), "red big new kids\n");
}

}  // namespace
}  // namespace classroom
