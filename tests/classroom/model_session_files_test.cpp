// A session's files: the idea log's copy, the printouts and the teacher's
// collected text.
#include "classroom/files/session_files.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

#include "tests/classroom/pty_run.h"
#include "tests/classroom/session_folder.h"

namespace classroom {
namespace {

using test::ideaRecord;
using test::SessionFolder;

con::IdeaLog logOf(const std::string& bytes) {
  con::IdeaLog log;
  log.status = con::IdeaLog::Status::Read;
  for (std::size_t at = 0; at < bytes.size(); at += 70) log.records.push_back(bytes.substr(at, 70));
  return log;
}

TEST(IdeaLogText, EachRecordAsAUtf8LineWithoutItsTrailingBlanks) {
  // "café" typed in vestro is stored in code page 437: é is 0x82.
  const std::string bytes = ideaRecord("more caf\x82 for the staff") + ideaRecord("") + ideaRecord("  two blanks first") +
                            ideaRecord("\xC9\xCD\xBB box, \xB1 shade, \xE1 sharp s, \x9C pound") + "cut shor";
  EXPECT_EQ(ideaLogText(logOf(bytes)),
            "more café for the staff\n"
            "\n"
            "  two blanks first\n"
            "╔═╗ box, ▒ shade, ß sharp s, £ pound\n"
            "cut shor\n");
  EXPECT_EQ(ideaLogText(logOf("")), "");
}

TEST(SaveIdeaLogCopy, CopiesTheLogAndFollowsItAsItGrows) {
  SessionFolder f;
  EXPECT_FALSE(saveIdeaLogCopy(f.path())) << "no log yet";
  EXPECT_FALSE(f.exists(kSavedIdeaLogName));
  f.write("idea", "");
  EXPECT_FALSE(saveIdeaLogCopy(f.path())) << "a log without records";
  EXPECT_FALSE(f.exists(kSavedIdeaLogName));

  f.write("idea", ideaRecord("the canteen queue"));
  EXPECT_TRUE(saveIdeaLogCopy(f.path()));
  EXPECT_EQ(f.read(kSavedIdeaLogName), ideaRecord("the canteen queue"));
  struct stat st {};
  ASSERT_EQ(::stat((f / kSavedIdeaLogName).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  f.write("idea", ideaRecord("the canteen queue") + ideaRecord("more tills"));
  EXPECT_TRUE(saveIdeaLogCopy(f.path()));
  EXPECT_EQ(f.read(kSavedIdeaLogName), ideaRecord("the canteen queue") + ideaRecord("more tills"));
  EXPECT_TRUE(saveIdeaLogCopy(f.path())) << "unchanged: the copy already holds it";

  // "quit" deletes the log: the copy stays, the held name goes.
  ::unlink((f / "idea").c_str());
  EXPECT_TRUE(saveIdeaLogCopy(f.path()));
  EXPECT_EQ(f.read(kSavedIdeaLogName), ideaRecord("the canteen queue") + ideaRecord("more tills"));
  EXPECT_EQ(test::names(f.path()), (std::vector<std::string>{kSavedIdeaLogName})) << "no temporary file left";
  EXPECT_FALSE(saveIdeaLogCopy(f.path())) << "no log any more";
  EXPECT_TRUE(f.exists(kSavedIdeaLogName));
}

// vestro writes a record and deletes the log on "quit" before the server
// has seen the record: the held name keeps it for the copy.
TEST(SaveIdeaLogCopy, RecordsWrittenJustBeforeQuitReachTheCopy) {
  SessionFolder f;
  f.write("idea", ideaRecord("the canteen queue"));
  ASSERT_TRUE(saveIdeaLogCopy(f.path()));
  EXPECT_TRUE(f.exists(kHeldIdeaLogName));
  {
    std::ofstream append(f / "idea", std::ios::binary | std::ios::app);
    append << ideaRecord("more tills") << ideaRecord("quit");
  }
  ::unlink((f / "idea").c_str());
  EXPECT_TRUE(saveIdeaLogCopy(f.path()));
  EXPECT_EQ(f.read(kSavedIdeaLogName), ideaRecord("the canteen queue") + ideaRecord("more tills") + ideaRecord("quit"));
  EXPECT_EQ(test::names(f.path()), (std::vector<std::string>{kSavedIdeaLogName}));
  // vestro again after the menu, before the server saw the deletion: the
  // first conversation is kept, whatever its first record.
  SessionFolder g;
  g.write("idea", ideaRecord("late buses"));
  ASSERT_TRUE(saveIdeaLogCopy(g.path()));
  { std::ofstream(g / "idea", std::ios::binary | std::ios::app) << ideaRecord("quit"); }
  ::unlink((g / "idea").c_str());
  g.write("idea", ideaRecord("late buses"));
  ASSERT_TRUE(saveIdeaLogCopy(g.path()));
  EXPECT_EQ(g.read(".idea-saved-1"), ideaRecord("late buses") + ideaRecord("quit"));
  EXPECT_EQ(g.read(kSavedIdeaLogName), ideaRecord("late buses"));
}

TEST(SaveIdeaLogCopy, NeverReplacesTheCopyWithAShorterLogOfTheSameConversation) {
  SessionFolder f;
  f.write("idea", ideaRecord("noise") + ideaRecord("quiet rooms") + ideaRecord("earplugs"));
  ASSERT_TRUE(saveIdeaLogCopy(f.path()));
  f.write("idea", ideaRecord("noise"));  // the same file, cut short
  EXPECT_TRUE(saveIdeaLogCopy(f.path()));
  EXPECT_EQ(f.read(kSavedIdeaLogName), ideaRecord("noise") + ideaRecord("quiet rooms") + ideaRecord("earplugs"));
  EXPECT_NE(collectText({{"anna", "vestro", f.path()}}).find("earplugs"), std::string::npos);
}

// The disk fills up: a file size limit makes every write of more than a
// few bytes fail, as a full disk does. The copy is kept as it was, and
// vestro's "quit" loses nothing: the held log keeps the records until a
// copy can be written.
TEST(SaveIdeaLogCopy, AFullDiskLosesNoRecord) {
  SessionFolder f;
  const std::string first = ideaRecord("the canteen queue");
  const std::string all = first + ideaRecord("more tills") + ideaRecord("quit");
  f.write("idea", first);
  ASSERT_TRUE(saveIdeaLogCopy(f.path()));
  { std::ofstream(f / "idea", std::ios::binary | std::ios::app) << ideaRecord("more tills") << ideaRecord("quit"); }
  ::unlink((f / "idea").c_str());  // "quit"
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{100, 100};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::_exit(saveIdeaLogCopy(f.path()) ? 1 : 0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the copy could not be written";
  EXPECT_EQ(f.read(kSavedIdeaLogName), first) << "the copy is neither deleted nor cut";
  EXPECT_EQ(f.read(kHeldIdeaLogName), all);
  EXPECT_EQ(test::names(f.path()), (std::vector<std::string>{kHeldIdeaLogName, kSavedIdeaLogName}));
  EXPECT_EQ(collectText({{"anna", "vestro", f.path()}}),
            "==== anna (vestro) ====\nIdea log:\nthe canteen queue\nmore tills\nquit\n");
  // Room again: the copy gets everything and the held name goes.
  ASSERT_TRUE(saveIdeaLogCopy(f.path()));
  EXPECT_EQ(f.read(kSavedIdeaLogName), all);
  EXPECT_EQ(test::names(f.path()), (std::vector<std::string>{kSavedIdeaLogName}));
}

TEST(SaveIdeaLogCopy, KeepsAnEarlierConversationWhenVestroBeginsAgain) {
  SessionFolder f;
  f.write("idea", ideaRecord("the canteen queue") + ideaRecord("quit"));
  ASSERT_TRUE(saveIdeaLogCopy(f.path()));
  ::unlink((f / "idea").c_str());
  f.write("idea", ideaRecord("late buses"));
  ASSERT_TRUE(saveIdeaLogCopy(f.path()));
  EXPECT_EQ(test::names(f.path()),
            (std::vector<std::string>{kHeldIdeaLogName, kSavedIdeaLogName, ".idea-saved-1", "idea"}));
  EXPECT_EQ(f.read(".idea-saved-1"), ideaRecord("the canteen queue") + ideaRecord("quit"));
  EXPECT_EQ(f.read(kSavedIdeaLogName), ideaRecord("late buses"));
  // The same conversation growing is no new one, even from a record caught
  // half written.
  SessionFolder g;
  g.write("idea", ideaRecord("late buses").substr(0, 30));
  ASSERT_TRUE(saveIdeaLogCopy(g.path()));
  g.write("idea", ideaRecord("late buses") + ideaRecord("a second bus"));
  ASSERT_TRUE(saveIdeaLogCopy(g.path()));
  EXPECT_FALSE(g.exists(".idea-saved-1"));
  EXPECT_EQ(g.read(kSavedIdeaLogName), ideaRecord("late buses") + ideaRecord("a second bus"));
}

// Whatever a program leaves in its folder, the server reads and writes only
// plain files there and never goes through a link.
TEST(SaveIdeaLogCopy, NeverFollowsALink) {
  SessionFolder f, elsewhere;
  elsewhere.write("secret", ideaRecord("another student's idea"));
  // The log as a link to another file: nothing is copied.
  ASSERT_EQ(::symlink((elsewhere / "secret").c_str(), (f / "idea").c_str()), 0);
  EXPECT_FALSE(saveIdeaLogCopy(f.path()));
  EXPECT_FALSE(f.exists(kSavedIdeaLogName));
  ::unlink((f / "idea").c_str());
  // The copy's name as a link: it is replaced, the file it led to untouched.
  f.write("idea", ideaRecord("my idea"));
  ASSERT_EQ(::symlink((elsewhere / "secret").c_str(), (f / kSavedIdeaLogName).c_str()), 0);
  EXPECT_TRUE(saveIdeaLogCopy(f.path()));
  EXPECT_EQ(elsewhere.read("secret"), ideaRecord("another student's idea"));
  struct stat st {};
  ASSERT_EQ(::lstat((f / kSavedIdeaLogName).c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(f.read(kSavedIdeaLogName), ideaRecord("my idea"));
}

TEST(Printouts, ThePlainPrintoutFilesInOrderOfNumber) {
  SessionFolder f, elsewhere;
  EXPECT_TRUE(printouts(f.path()).empty()) << "no printouts folder";
  ASSERT_EQ(::mkdir((f / "printouts").c_str(), 0700), 0);
  f.write("printouts/0002.txt", "second\n");
  f.write("printouts/0001.txt", "first\n");
  f.write("printouts/0010.txt", "tenth\n");
  f.write("printouts/notes.txt", "not a printout");
  f.write("printouts/01.txt", "too short a number");
  elsewhere.write("secret", "another student's printout");
  ASSERT_EQ(::symlink((elsewhere / "secret").c_str(), (f / "printouts/0003.txt").c_str()), 0);
  ASSERT_EQ(::mkdir((f / "printouts/0004.txt").c_str(), 0700), 0);
  const auto p = printouts(f.path());
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0], (std::pair<std::string, std::string>{"0001.txt", "first\n"}));
  EXPECT_EQ(p[1], (std::pair<std::string, std::string>{"0002.txt", "second\n"}));
  EXPECT_EQ(p[2], (std::pair<std::string, std::string>{"0010.txt", "tenth\n"}));

  // The folder itself as a link: nothing.
  SessionFolder g;
  ASSERT_EQ(::symlink((f / "printouts").c_str(), (g / "printouts").c_str()), 0);
  EXPECT_TRUE(printouts(g.path()).empty());
}

TEST(CollectText, EveryStudentsIdeasAndPrintoutsUnderTheirName) {
  SessionFolder anna, ben, carl, dora;
  // anna: vestro quit (only the saved copy is left), with an accented word.
  anna.write(kSavedIdeaLogName, ideaRecord("more caf\x82 for the staff") + ideaRecord("quit"));
  // ben: kaldr2 printed twice; an idea log only live (no copy yet).
  ASSERT_EQ(::mkdir((ben / "printouts").c_str(), 0700), 0);
  ben.write("printouts/0001.txt", "ROUND FAST CHEAP\n");
  ben.write("printouts/0002.txt", "SQUARE SLOW");
  ben.write("idea", ideaRecord("bicycles"));
  // carl: the copy is older than the live log, which has grown since.
  carl.write(kSavedIdeaLogName, ideaRecord("noise"));
  carl.write("idea", ideaRecord("noise") + ideaRecord("quiet rooms"));
  // dora: nothing yet.
  const std::string text = collectText({{"anna", "vestro", anna.path(), "11:35"},
                                        {"ben", "kaldr2", ben.path(), "11:40"},
                                        {"dora", "aviorn", dora.path(), "11:41"},
                                        {"carl", "vestro", carl.path(), "11:42"},
                                        {"dora", "menu", dora.path(), "11:50"}});
  EXPECT_EQ(text,
            "==== anna (vestro, 11:35) ====\n"
            "Idea log:\n"
            "more café for the staff\n"
            "quit\n"
            "\n"
            "==== ben (kaldr2, 11:40) ====\n"
            "Idea log:\n"
            "bicycles\n"
            "Printout 0001.txt:\n"
            "ROUND FAST CHEAP\n"
            "Printout 0002.txt:\n"
            "SQUARE SLOW\n"
            "\n"
            "==== carl (vestro, 11:42) ====\n"
            "Idea log:\n"
            "noise\n"
            "quiet rooms\n"
            "\n"
            "and 2 sessions with nothing to collect\n");
  EXPECT_EQ(collectText({}), "");
  EXPECT_EQ(collectText({{"dora", "aviorn", dora.path(), "11:41"}}),
            "1 session with nothing to collect (no ideas and no printouts)\n");
}

TEST(CollectText, EveryConversationOfASession) {
  SessionFolder f;
  // An earlier conversation kept, the copy of the second, and a third the
  // live log holds that no copy has caught yet.
  f.write(".idea-saved-1", ideaRecord("canteen") + ideaRecord("quit"));
  f.write(kSavedIdeaLogName, ideaRecord("buses") + ideaRecord("quit"));
  f.write("idea", ideaRecord("library hours"));
  EXPECT_EQ(collectText({{"anna", "menu", f.path()}}),
            "==== anna (menu) ====\n"
            "Idea log, conversation 1:\ncanteen\nquit\n"
            "Idea log, conversation 2:\nbuses\nquit\n"
            "Idea log, conversation 3:\nlibrary hours\n");
}

// vestro itself: a word with an accent typed in the browser's terminal
// reaches the log in code page 437 and the teacher's text as typed; "quit"
// deletes the log, and the copy keeps it.
TEST(SessionFiles, WhatVestroLogsReachesTheCollectedTextAfterQuit) {
  SessionFolder f;
  test::PtyRun run(test::suiteProgram("vestro"), f.path());
  ASSERT_TRUE(run.waitForText(8, "please tell me about your problem")) << run.screen().rowText(8);
  auto logHolds = [&f](std::size_t records) {
    return [&f, records](const ScreenCopy&) {
      const con::IdeaLog log = con::readIdeaLog(f / "idea", 100);
      return log.records.size() >= records && !log.partialLast;
    };
  };
  run.send("no café in the staff room\r");
  ASSERT_TRUE(run.waitFor(logHolds(1))) << run.screen().rowText(10);
  EXPECT_EQ(f.read("idea").substr(0, 12), "no caf\x82 in t") << "code page 437 on disk";
  ASSERT_TRUE(saveIdeaLogCopy(f.path()));
  run.send("quit\r");
  ASSERT_TRUE(run.waitFor([&f](const ScreenCopy&) { return !f.exists("idea"); })) << "quit deletes the log";
  const std::string text = collectText({{"anna", "vestro", f.path()}});
  EXPECT_EQ(text.substr(0, text.find('\n', text.find("Idea log:\n") + 10) + 1),
            "==== anna (vestro) ====\n"
            "Idea log:\n"
            "no café in the staff room\n")
      << text;
}

TEST(StandInPrinterFolder, FindsLpBesideTheServerInTheBuildOrInstalled) {
  SessionFolder root;
  ::mkdir((root / "bin").c_str(), 0755);
  EXPECT_EQ(standInPrinterFolder(root / "bin"), "") << "no lp anywhere";
  // An lp that cannot be run does not count.
  ::mkdir((root / "libexec").c_str(), 0755);
  ::mkdir((root / "libexec/classroom").c_str(), 0755);
  root.write("libexec/classroom/lp", "#!/bin/sh\n");
  EXPECT_EQ(standInPrinterFolder(root / "bin"), "");
  ::chmod((root / "libexec/classroom/lp").c_str(), 0755);
  char* real = ::realpath((root / "libexec/classroom").c_str(), nullptr);
  ASSERT_NE(real, nullptr);
  EXPECT_EQ(standInPrinterFolder(root / "bin"), real);
  std::free(real);
  // This build's own lp, found from the build's bin/.
  EXPECT_EQ(standInPrinterFolder(std::string(SUITE_BIN_DIR)) + "/lp", std::string(CLASSROOM_LP));
}

}  // namespace
}  // namespace classroom
