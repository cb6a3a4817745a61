// The idea log on disk and the two leave commands.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "console/idea_log.h"
#include "conversation_fixture.h"

namespace vestro_test {
namespace {

using vestro::conversation;

// A first reply, "yes", no earlier ideas, goal, barrier and first step.
con::Script opening(const std::string& problem) {
  con::Script s;
  s.line(problem).line("yes").line("none").line("grow").line("cash").line("");
  return s;
}

TEST_F(ConversationTest, LogHoldsExactlyTheRecordsOfTheConversation) {
  con::Script s = opening("too few customers");
  s.line("zzz").line(std::string(75, 'x')).line("quit ").line("Quit");
  con::Outcome o = converse(s);
  EXPECT_EQ(o.kind, con::Outcome::ScriptEnded);
  std::string expected = record("too few customers") + record("grow") + record("cash") + record("no response") +
                         record("zzz") + record(std::string(70, 'x')) + record("quit ") + record("Quit");
  // Keyword answers for word matches would add records; these replies have none.
  EXPECT_EQ(logBytes(), expected);
  EXPECT_EQ(conversation().recordCount, 8);
}

TEST_F(ConversationTest, LongReplyIsCutInTheLogOnly) {
  auto& st = conversation();
  st.loggedText = std::string(75, 'y');
  call([] { vestro::logRecord(); });
  EXPECT_EQ(logBytes(), std::string(70, 'y'));
  EXPECT_EQ(st.loggedText, std::string(75, 'y'));
  // What the conversation shows of it is the whole text.
  call([] { vestro::tellMeMore(); }, seedWhere([](con::Rnd24& r) { return r.whole(4) == 1; }));
  EXPECT_EQ(said, "Tell me more about ' " + std::string(75, 'y') + " '\n");
  st.loggedText = "";
  call([] { vestro::logRecord(); });
  EXPECT_EQ(logBytes(), std::string(70, 'y') + record("no response"));
  EXPECT_EQ(st.loggedText, "no response");
}

TEST_F(ConversationTest, ShorterRunLeavesNothingOfAnEarlierRun) {
  {
    std::ofstream old(dir + "/idea", std::ios::binary);
    for (int i = 0; i < 20; ++i) old << record("old conversation " + std::to_string(i));
  }
  converse(opening("new problem"));  // four records, then the script ends
  EXPECT_EQ(logRecords(), (std::vector<std::string>{"new problem", "grow", "cash", "no response"}));
}

TEST_F(ConversationTest, ReviewAsFirstReplyHandsOverWithTheLog) {
  con::Script s;
  s.line("review");
  con::Outcome o = converse(s);
  EXPECT_EQ(o.kind, con::Outcome::HandedOver);
  EXPECT_EQ(o.program, "review");
  EXPECT_EQ(logBytes(), record("review"));
  EXPECT_EQ(said.substr(said.size() - 19), " OK ! Wait a mo...\n");
}

TEST_F(ConversationTest, QuitAtTheExistingIdeasDeletesTheLogAndGoesToTheMenu) {
  con::Script s;
  s.line("my problem").line("Yes").line("an old idea").line("quit");
  con::Outcome o = converse(s);
  EXPECT_EQ(o.kind, con::Outcome::HandedOver);
  EXPECT_EQ(o.program, "menu");
  EXPECT_FALSE(logExists());
  EXPECT_EQ(said.substr(said.size() - 7), " OK ! \n");
}

TEST_F(ConversationTest, LeaveCommandAtTheLookAgainQuestionIsNotLogged) {
  auto& st = conversation();
  st.definitionPass = 2;
  st.recordCount = 15;
  con::Script s;
  s.line("zzz").line("review");
  con::Outcome o = loop(s);
  EXPECT_EQ(o.kind, con::Outcome::HandedOver);
  EXPECT_EQ(o.program, "review");
  EXPECT_EQ(st.recordCount, 16);
}

TEST_F(ConversationTest, UnwritableLogIsFatal) {
  ASSERT_EQ(::mkdir((dir + "/idea").c_str(), 0755), 0);  // a folder where the log should be
  con::Script s;
  s.line("my problem");
  con::Outcome o = converse(s);
  EXPECT_EQ(o.kind, con::Outcome::Fatal);
  EXPECT_NE(o.message.find("idea"), std::string::npos) << o.message;
}

// In a shared folder anyone can plant `idea`: vestro refuses whatever is not
// a plain file, before it writes a byte, and never touches what a link
// points at (nor creates it).
std::string slurpFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(ConversationTest, APlantedLinkOrOddFileIsRefusedAndItsTargetLeftAlone) {
  const std::string target = dir + "/someone-elses-file";
  const std::string theirs(140, 'k');
  struct Planted {
    const char* what;
    std::function<void()> plant;
    const char* reason;
  };
  const Planted cases[] = {
      {"a link to a file",
       [&] {
         std::ofstream(target, std::ios::binary) << theirs;
         ASSERT_EQ(::symlink(target.c_str(), "idea"), 0);
       },
       "Is a symbolic link, not a plain file"},
      {"a link to nothing", [&] { ASSERT_EQ(::symlink(target.c_str(), "idea"), 0); },
       "Is a symbolic link, not a plain file"},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo("idea", 0644), 0); }, "Is not a plain file"},
      {"a hard link to a longer file",
       [&] {
         std::ofstream(target, std::ios::binary) << std::string(720, 'k');
         ASSERT_EQ(::link(target.c_str(), "idea"), 0);
       },
       "Is a hard link, a second name of another file"},
      {"a file elsewhere under both the log's name and the held name beside it",
       [&] {
         std::ofstream(target, std::ios::binary) << std::string(720, 'k');
         ASSERT_EQ(::link(target.c_str(), "idea"), 0);
         ASSERT_EQ(::link(target.c_str(), con::kHeldIdeaLogName), 0);
       },
       "Is a hard link, a second name of another file"},
  };
  for (const Planted& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(target);
    std::filesystem::remove("idea");
    std::filesystem::remove(con::kHeldIdeaLogName);
    c.plant();
    const bool hadTarget = std::filesystem::exists(target);
    const std::string targetBefore = hadTarget ? slurpFile(target) : "";
    con::Script s;
    s.line("my problem");
    con::Outcome o = converse(s);
    EXPECT_EQ(o.kind, con::Outcome::Fatal);
    EXPECT_EQ(o.message, std::string(c.reason) + ": idea");
    EXPECT_EQ(std::filesystem::exists(target), hadTarget);
    if (hadTarget) {
      EXPECT_EQ(slurpFile(target), targetBefore);
    }
  }
  // A plain file named `idea` is the log, whoever wrote it.
  std::filesystem::remove("idea");
  std::filesystem::remove(con::kHeldIdeaLogName);
  std::ofstream("idea", std::ios::binary) << theirs;
  con::Script s;
  s.line("my problem");
  EXPECT_EQ(converse(s).kind, con::Outcome::ScriptEnded);
  EXPECT_EQ(logBytes(), record("my problem"));
}

// In the classroom the log has a second name beside it, the held name the
// server keeps until its copy holds every record: that is no file elsewhere.
TEST_F(ConversationTest, TheClassroomsHeldNameBesideTheLogIsWrittenThrough) {
  std::ofstream("idea", std::ios::binary) << "";
  ASSERT_EQ(::link("idea", con::kHeldIdeaLogName), 0);
  con::Script s;
  s.line("my problem");
  EXPECT_EQ(converse(s).kind, con::Outcome::ScriptEnded);
  EXPECT_EQ(logBytes(), record("my problem"));
  EXPECT_EQ(slurpFile(con::kHeldIdeaLogName), record("my problem"));
}

}  // namespace
}  // namespace vestro_test
