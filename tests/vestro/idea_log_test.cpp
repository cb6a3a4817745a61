// The idea log on disk and the two leave commands.
#include <sys/stat.h>

#include <fstream>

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

}  // namespace
}  // namespace vestro_test
