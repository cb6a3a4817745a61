// The order of the conversation: the problem statement, the definition
// check, the existing ideas, the goal questions, and the reply loop with its
// counters and the repeat check. The transcript shows what the program
// wrote and, after "> " or "? ", what the user typed.
#include <filesystem>

#include "conversation_fixture.h"

namespace vestro_test {
namespace {

using vestro::conversation;

const std::string kGreeting =
    " Welcome to another session\n with the vestro\n\n Hello ..... please tell me about your problem . \n";
// The first 78 characters fill a screen row up to "to"; two of the three blanks complete the 80
// columns and the third indents the next row. The transcript has the text as written, without a
// line end at the wrap, so the blanks in these constants must stay.
const std::string kAreYouSure =
    " Are you sure that you really have defined the problem ? Enter 'yes' or try to   think of a better way of "
    "expressing the problem and tell me the new definition.\n";
const std::string kThinkAgain =
    " Think about the problem again. Have you really defined the problem  ? Enter     `yes' or give me a better "
    "way of expressing the problem .\n";
const std::string kExistingIdeas =
    " Now I want you tell me any ideas that you may already have thought about. If    there are none enter `none'.\n";
const std::string kAnyMore = "Any more ? If none enter 'none'\n";
const std::string kGoal = "Let's have a look at what you are trying to achieve. Tell me about that.\n";
const std::string kBarrier = "What do you think is the main barrier to doing that ?\n";
const std::string kFirstStep =
    " Tell me the first step you would have to take to overcome this barrier. Press   ENTER alone if you do not "
    "know.\n";
const std::string kWildest = "Enter the wildest idea you can think up.\n";
const std::string kSensible = " What is the most sensible idea you can think up ?\n";
const std::string kLookAgain = "Would you like to have another look at the problem ? Enter yes or no.\n";
const std::string kRepeat = " Please don't repeat yourself \n";

// These two are conditions for seedWhere(): the first draw decides whether the wildest or the most
// sensible idea is asked for.
bool wild(con::Rnd24& r) { return r.next() > 0.5; }
bool sensible(con::Rnd24& r) { return r.next() <= 0.5; }

TEST_F(ConversationTest, ConfirmedProblemLeadsToIdeasAndGoals) {
  for (const char* confirm : {"yes", "Yes", "y", "yellow"}) {
    // SetUp() runs once for the whole test, so each round has to clear the transcript, the state
    // and the log itself, or it would find those of the round before.
    said.clear();
    vestro::resetConversation();
    std::filesystem::remove(dir + "/idea");
    con::Script s;
    s.line("sales are falling").line(confirm).line("advertise more").line("NONE").line("none");
    s.line("  grow  ").line("money").line("");
    con::Outcome o = converse(s, seedWhere(wild));
    EXPECT_EQ(o.kind, con::Outcome::ScriptEnded);
    EXPECT_EQ(said, kGreeting + " \n> sales are falling\n" + kAreYouSure + "> " + confirm + "\n" + kExistingIdeas +
                        "> advertise more\n" + kAnyMore + "> NONE\n" + kAnyMore + "> none\n" + kGoal + "? grow\n" +
                        kBarrier + "? money\n" + kFirstStep + "? \n" + kWildest + " \n> ")
        << confirm;
    // Neither the confirmation nor the "none" that ends the ideas is logged. "NONE" in capitals is
    // taken as an idea, logged and followed by the same question. "  grow  " is logged trimmed,
    // and the empty answer about the first step as "no response".
    EXPECT_EQ(logRecords(), (std::vector<std::string>{"sales are falling", "advertise more", "NONE", "grow", "money",
                                                      "no response"}));
    EXPECT_EQ(conversation().definitionPass, 2);
  }
}

TEST_F(ConversationTest, NewDefinitionSkipsTheExistingIdeas) {
  con::Script s;
  s.line("sales").line("").line("sales are falling").line("Yes").line("grow").line("none");
  con::Outcome o = converse(s, seedWhere(sensible));
  EXPECT_EQ(o.kind, con::Outcome::ScriptEnded);
  // An empty answer is asked for again with the prompt only; a barrier of
  // "none" ends the goal questions.
  EXPECT_EQ(said, kGreeting + " \n> sales\n" + kAreYouSure + "> \n> sales are falling\n" + kAreYouSure + "> Yes\n" +
                      kGoal + "? grow\n" + kBarrier + "? none\n" + kSensible + " \n> ");
  // The "none" given as the barrier is logged, unlike the one that ends the existing ideas. The
  // empty answer and the "Yes" leave no record.
  EXPECT_EQ(logRecords(), (std::vector<std::string>{"sales", "sales are falling", "grow", "none"}));
}

// The look-again question comes when a reply makes recordCount a multiple of
// 16; "yes" runs a later definition check, with the goal questions in odd
// passes only.
struct LaterCheck {
  int pass;
  bool goalQuestions;
};

class LookAgain : public ConversationTest, public ::testing::WithParamInterface<LaterCheck> {};

TEST_P(LookAgain, YesRunsTheDefinitionCheckAgain) {
  auto& st = conversation();
  st.definitionPass = GetParam().pass;
  // Puts the count one short of a multiple of 16: 15 for pass 2 and 31 for pass 3. The reply "zzz"
  // then makes it 16 or 32 and brings the question.
  st.recordCount = 15 + 16 * (GetParam().pass - 2);
  st.random.seed(seedWhere(wild));
  con::Script s;
  // The blanks and capitals of " YES " test that the answer is trimmed and its case ignored; the
  // transcript shows it as "YES". The second "yes" confirms the definition.
  s.line("zzz").line(" YES ").line("yes");
  if (GetParam().goalQuestions) s.line("grow").line("none");
  con::Outcome o = loop(s);
  EXPECT_EQ(o.kind, con::Outcome::ScriptEnded);
  std::string goals = GetParam().goalQuestions ? kGoal + "? grow\n" + kBarrier + "? none\n" : "";
  EXPECT_EQ(said, " \n> zzz\n" + kLookAgain + "? YES\n" + kThinkAgain + "> yes\n" + goals + kWildest + " \n> ");
  EXPECT_EQ(st.definitionPass, GetParam().pass + 1);
}

// Pass 2 is even and goes straight on to the wildest idea; pass 3 is odd and asks the goal
// questions first.
INSTANTIATE_TEST_SUITE_P(Passes, LookAgain, ::testing::Values(LaterCheck{2, false}, LaterCheck{3, true}));

TEST_F(ConversationTest, NoToTheLookAgainQuestionAnswersTheReply) {
  auto& st = conversation();
  st.definitionPass = 2;
  st.recordCount = 15;
  st.associationWord = " * ";
  // The order of the draws matters: the first must not be 5, and the second, 1, selects the "Tell
  // me more about" remark. A change in how many numbers the reply loop draws breaks such seeds.
  st.random.seed(seedWhere([](con::Rnd24& r) { return r.whole(5) != 5 && r.whole(4) == 1; }));
  con::Script s;
  s.line("zzz").line("no");
  loop(s);
  EXPECT_EQ(said, " \n> zzz\n" + kLookAgain + "? no\n\nTell me more about ' zzz '\n \n> ");
  EXPECT_EQ(st.recordCount, 16);  // the answer is not logged
}

TEST_F(ConversationTest, RepeatedAndEmptyRepliesAreRefused) {
  auto& st = conversation();
  st.definitionPass = 2;
  st.associationWord = " * ";
  // "zzz" and the first empty reply are answered (no association, a
  // tell-me-more remark each); the repeats are refused.
  st.random.seed(seedWhere([](con::Rnd24& r) {
    return r.whole(5) != 5 && r.whole(4) == 1 && r.whole(5) != 5 && r.whole(4) == 2;
  }));
  con::Script s;
  s.line("").line("zzz").line("zzz").line("").line("");
  loop(s);
  EXPECT_EQ(said, " \n> \n\n" + kRepeat + " \n> zzz\n\nTell me more about ' zzz '\n \n> zzz\n\n" + kRepeat +
                      " \n> \n\nI'd like to know more about 'no response '\n \n> \n\n" + kRepeat + " \n> ");
  // Refused replies are logged too, so five replies give five records, the empty ones as "no
  // response".
  EXPECT_EQ(logRecords(), (std::vector<std::string>{"no response", "zzz", "zzz", "no response", "no response"}));
}

TEST_F(ConversationTest, CommandsInOtherCaseAreOrdinaryReplies) {
  auto& st = conversation();
  st.definitionPass = 2;
  con::Script s;
  // A command must match exactly: a capital letter or a trailing blank makes it a reply. Had one
  // been obeyed, the script would not have run to its end.
  s.line("Review").line("QUIT").line("review ");
  con::Outcome o = loop(s);
  EXPECT_EQ(o.kind, con::Outcome::ScriptEnded);
  EXPECT_EQ(st.recordCount, 3);
  // The trailing blank is kept in the state, so "review " stays different from the command.
  EXPECT_EQ(st.previousReply, "review ");
}

TEST_F(ConversationTest, DigressionAfterFourKeywordAnswers) {
  auto& st = conversation();
  st.definitionPass = 2;
  st.associationWord = " * ";
  // Four one-word replies that match a keyword as a word (each answer is
  // logged), then one that gets the digression and nothing else.
  st.random.seed(seedWhere([](con::Rnd24& r) {
    for (int i = 0; i < 4; ++i) {
      if (r.whole(5) == 5) return false;
      // The value does not matter here, but the number has to be drawn to keep in step with the
      // reply loop. The draw after the four rounds, above 0.8, selects the first digression.
      r.whole(3);
    }
    return r.next() > 0.8;
  }));
  con::Script s;
  // "hello" and "sorry" alternate because the same reply twice running would be refused as a
  // repeat.
  s.line("hello").line("sorry").line("hello").line("sorry").line("zzz").line("hi");
  loop(s);
  const std::string digression =
      " I enjoy a chance to talk about you and me. But let's get back to ideas. What    other ideas come to mind "
      "?\n";
  // The prompt right after the digression shows that "zzz" got no other remark. "hi" is then
  // answered in the usual way.
  EXPECT_NE(said.find("> zzz\n" + digression + " \n> hi\n\n"), std::string::npos) << said;
  EXPECT_EQ(st.recordCount, 4 * 2 + 1 + 2);  // replies and their answers, "zzz", "hi" and its answer
  EXPECT_EQ(st.chitChatCount, 2);
}

TEST_F(ConversationTest, DigressionRemarks) {
  struct Case {
    // The range of the first draw that leads to the text. The four ranges meet at 0.8, 0.7 and 0.4
    // without gap or overlap, and each upper limit belongs to the lower range: exactly 0.8 gives
    // the second remark.
    std::function<bool(double)> value;
    const char* text;
  };
  const Case cases[] = {
      {[](double r) { return r > 0.8; },
       " I enjoy a chance to talk about you and me. But let's get back to ideas. What    other ideas come to mind ?\n"},
      {[](double r) { return r > 0.7 && r <= 0.8; },
       " It's nice to have a chance to have a real conversation with you but we ought    to try an think of more "
       "ideas. Have you more suggestions.\n"},
      {[](double r) { return r > 0.4 && r <= 0.7; },
       " Let us stick to trying to generate ideas to help you with your problem . Tell   about some other ideas you "
       "may have.\n"},
      {[](double r) { return r <= 0.4; },
       " I tend to get involved  in discussing semantics if I'm not careful. Give me     another idea\n"},
  };
  for (const Case& c : cases) {
    said.clear();
    // call() seeds the generator just before the remark, so the number that seedWhere() tested is
    // the one the remark draws.
    call([] { vestro::digressionRemark(); }, seedWhere([&](con::Rnd24& r) { return c.value(r.next()); }));
    EXPECT_EQ(said, c.text);
  }
}

}  // namespace
}  // namespace vestro_test
