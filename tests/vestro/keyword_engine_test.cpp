// The keyword engine on its own: the reply as it reaches the engine, the
// generator seeded for the answer the case names, the text written (the
// reply loop later completes an unfinished line with a blank), the counter,
// the remembered topic and the log.
#include <functional>

#include "conversation_fixture.h"
#include "vestro/keyword_table.h"

namespace vestro_test {
namespace {

using vestro::conversation;

// One row of the table: the state set before the call, the draws that lead to one chosen answer,
// and what must hold afterwards. draws has to take numbers in the same order and from the same
// ranges as the engine; otherwise the seed it accepts leads to some other answer.
struct EngineCase {
  const char* name;
  const char* reply;
  const char* topicBefore;
  std::function<bool(con::Rnd24&)> draws;
  const char* written;
  int chitChatChange;
  const char* topicAfter;
  const char* logged;  // the record the answer added, or "" for none
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EngineCase. A failed case then shows its reply instead of the raw bytes of the struct.
void PrintTo(const EngineCase& c, std::ostream* os) { *os << '"' << c.reply << '"'; }

// Takes one draw and tells whether it came out as k, counted from 1 to n. Calls chained with &&
// stand for consecutive draws: in pick(r, 4, 4) && pick(r, 13, 13) the first settles the kind of
// remark, the second which remark.
bool pick(con::Rnd24& r, int n, int k) { return r.whole(n) == k; }

// A match at the start of the reply draws from 3 and leaves its line open with a blank; it is not
// logged even where the counter goes up. A plain answer to a word match ends its line, counts one
// and is logged without the newline. With no match the draw is from 4, or from 8 if a topic is
// remembered. word_match_echo_answer_falls_back needs two draws: r.whole(3) > 0 accepts whatever
// comes and only uses up the draw for the keyword's answer, then pick(r, 4, 3) chooses the
// fallback remark.
const EngineCase kCases[] = {
    {"prefix_echo", "I need more money", "", [](con::Rnd24& r) { return pick(r, 3, 1); },
     "Why do you need more money ", 0, "", ""},
    {"echo_remembers_after_my", "I need my car", "", [](con::Rnd24& r) { return pick(r, 3, 1); },
     "Why do you need your car ", 0, "car", ""},
    {"my_prefix_second_my_remembered", "my boss hates my ideas", "", [](con::Rnd24& r) { return pick(r, 3, 1); },
     "Your boss hates your ideas ", 0, "ideas", ""},
    {"held_topic_not_replaced", "I need my car", "boat", [](con::Rnd24& r) { return pick(r, 3, 1); },
     "Why do you need your car ", 0, "boat", ""},
    {"prefix_before_word", "I need help", "", [](con::Rnd24& r) { return pick(r, 3, 3); },
     "Are you sure you need help ", 0, "", ""},
    {"pronouns_swapped", "I am sure you are right about my work", "", [](con::Rnd24& r) { return pick(r, 3, 2); },
     "How long have you been sure I am right about your work ", 0, "work", ""},
    {"swap_you_never_me", "why don't you tell me", "", [](con::Rnd24& r) { return pick(r, 3, 3); },
     "Do you really want me to tell you ", 0, "", ""},
    {"prefix_plain_answer_counts", "I can't see it", "", [](con::Rnd24& r) { return pick(r, 3, 2); },
     "Have you tried ? ", 1, "", ""},
    {"lower_case_what_word_problem", "what is the problem", "", [](con::Rnd24& r) { return pick(r, 3, 1); },
     "What makes you think that it is a problem ?\n", 1, "", "What makes you think that it is a problem ?"},
    {"first_word_of_reply_wins", "we have no money", "", [](con::Rnd24& r) { return pick(r, 3, 2); },
     "Are you saying that just to be negative ?\n", 1, "", "Are you saying that just to be negative ?"},
    {"keyword_alone_no_prefix", "I need", "", [](con::Rnd24& r) { return pick(r, 4, 1); },
     "Tell me more about ' I need '\n", 0, "", ""},
    {"because_needs_two_blanks", "because it is cheap", "", [](con::Rnd24& r) { return pick(r, 4, 2); },
     "I'd like to know more about 'because it is cheap '\n", 0, "", ""},
    {"word_match_echo_answer_falls_back", "I like my dog", "",
     [](con::Rnd24& r) { return r.whole(3) > 0 && pick(r, 4, 3); },
     "Let's stick with ' I like my dog '. Tell me more.\n", 1, "", ""},
    {"capital_What_only", "So What is it", "", [](con::Rnd24& r) { return pick(r, 3, 3); },
     "What do you think ?\n", 1, "", "What do you think ?"},
    {"word_after_double_blank", "so  money", "", [](con::Rnd24& r) { return pick(r, 3, 2); },
     " Money isn't everything\n", 1, "", " Money isn't everything"},
    {"fallback_topic_remark_kept", "zzz", "car", [](con::Rnd24& r) { return pick(r, 8, 2) && r.next() <= 0.7; },
     " Earlier you mentioned your car. \nTell me a bit more about that.\n", 0, "car", ""},
    {"fallback_topic_remark_forgotten", "zzz", "car", [](con::Rnd24& r) { return pick(r, 8, 8) && r.next() > 0.7; },
     " I think worries about your car are bothering you unnecessarily.\n", 0, "", ""},
};

class KeywordEngine : public ConversationTest, public ::testing::WithParamInterface<EngineCase> {};

TEST_P(KeywordEngine, Answers) {
  const EngineCase& c = GetParam();
  auto& st = conversation();
  st.reply = c.reply;
  st.loggedText = c.reply;
  st.rememberedTopic = c.topicBefore;
  int before = st.chitChatCount;
  call([] { vestro::respondByKeyword(); }, seedWhere(c.draws));
  EXPECT_EQ(said, c.written);
  EXPECT_EQ(st.chitChatCount - before, c.chitChatChange);
  EXPECT_EQ(st.rememberedTopic, c.topicAfter);
  // An empty string means that no record is expected. The other branch then also demands that
  // there is no log file, so creating an empty one would fail too.
  if (*c.logged) {
    EXPECT_EQ(st.recordCount, 1);
    EXPECT_EQ(logRecords(), std::vector<std::string>{c.logged});
    EXPECT_EQ(st.loggedText, c.logged);
  } else {
    EXPECT_EQ(st.recordCount, 0);
    EXPECT_FALSE(logExists());
  }
}

// GoogleTest accepts only unique names made of letters, digits and underscores here, which is why
// each row has a name apart from its reply.
INSTANTIATE_TEST_SUITE_P(Replies, KeywordEngine, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The reply stays empty while loggedText holds the words logRecord puts there for an empty text.
// No keyword can match, so the fallback remark quotes those words.
TEST_F(ConversationTest, EmptyReplyGetsRemarkAboutNoResponse) {
  auto& st = conversation();
  st.reply = "";
  st.loggedText = "no response";  // as the log left it
  call([] { vestro::respondByKeyword(); }, seedWhere([](con::Rnd24& r) { return pick(r, 4, 1); }));
  EXPECT_EQ(said, "Tell me more about ' no response '\n");
}

TEST_F(ConversationTest, TellMeMoreCanGiveAGenericRemark) {
  conversation().loggedText = "an idea";
  call([] { vestro::tellMeMore(); }, seedWhere([](con::Rnd24& r) { return pick(r, 4, 4) && pick(r, 13, 13); }));
  EXPECT_EQ(said, std::string(vestro::genericRemarks[12]) + "\n");
}

// State carries over between the two calls: the first answer leaves "car" in rememberedTopic, so
// the second, finding no keyword in "zzz", draws from 8 instead of 4. Emptying said in between
// keeps the first answer out of the last comparison.
TEST_F(ConversationTest, LaterFallbackBringsUpTheRememberedTopic) {
  auto& st = conversation();
  st.reply = "I need my car";
  st.loggedText = st.reply;
  call([] { vestro::respondByKeyword(); }, seedWhere([](con::Rnd24& r) { return pick(r, 3, 1); }));
  said.clear();
  st.reply = st.loggedText = "zzz";
  call([] { vestro::respondByKeyword(); }, seedWhere([](con::Rnd24& r) { return pick(r, 8, 1); }));
  EXPECT_EQ(said, " Tell me more about your car\n");
}

TEST(KeywordTables, OrderAndMarks) {
  // The first and last groups, the duplicated keyword, the end marks.
  EXPECT_EQ(vestro::keywordTable[0].keyword, "I need");
  // The blank belongs to the keyword. A match at the start wants a further blank after it, so
  // "because it is cheap", with a single one, goes to the fallback.
  EXPECT_EQ(vestro::keywordTable[14].keyword, "because ");
  EXPECT_EQ(vestro::keywordTable[40].keyword, "problem");
  EXPECT_EQ(vestro::keywordTable[45].keyword, "market ");
  EXPECT_EQ(vestro::keywordTable[55].keyword, "problem");
  EXPECT_EQ(vestro::keywordTable[56].keyword, "*");
  EXPECT_EQ(vestro::swapPairs[16].from, "*");
  EXPECT_EQ(vestro::swapPairs[11].from, "you");
  EXPECT_EQ(vestro::swapPairs[11].to, "I");
}

}  // namespace
}  // namespace vestro_test
