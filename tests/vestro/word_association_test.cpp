// The word-association prompts: what is found in a reply, the prompt
// written, the taken-up check and the connection prompt.
#include <random>

#include "conversation_fixture.h"
#include "vestro/association_items.h"
#include "vestro/word_search.h"

namespace vestro_test {
namespace {

using vestro::conversation;

bool pick(con::Rnd24& r, int n, int k) { return r.whole(n) == k; }

// associationWord is the text looked for in the next reply. If it occurs there, associateWords
// returns false and resets it to " * "; otherwise the reply is searched for an item. A false
// result leaves the reply to the keyword engine.
class WordAssociation : public ConversationTest {
 protected:
  // associateWords on `reply`, with the generator seeded for `draws`.
  bool associate(const std::string& reply, const std::function<bool(con::Rnd24&)>& draws) {
    conversation().reply = reply;
    bool answered = false;
    call([&] { answered = vestro::associateWords(); }, seedWhere(draws));
    return answered;
  }
  void afterStart() { conversation().associationWord = " * "; }  // past the first reply
};

// "quick" stands in row 9 (hasty, prompt, quick, sluggish, late), so the two items after it become
// followWord1 and followWord2. The found word is stored with a blank on both sides.
TEST_F(WordAssociation, QuickAnswerOffersTheNextWords) {
  afterStart();
  EXPECT_TRUE(associate("a quick answer", [](con::Rnd24& r) { return pick(r, 10, 6); }));
  EXPECT_EQ(said, " I would have said 'sluggish' instead of ' quick '.\n");
  EXPECT_EQ(conversation().associationWord, " quick ");
  EXPECT_EQ(conversation().followWord1, "sluggish");
  EXPECT_EQ(conversation().followWord2, "late");
}

// "quick" comes before "late" in the sequence, so it is the word found although "late" stands
// first in the reply.
TEST_F(WordAssociation, SequenceOrderNotReplyOrder) {
  afterStart();
  EXPECT_TRUE(associate("a late and quick reply", [](con::Rnd24& r) { return pick(r, 10, 5); }));
  EXPECT_EQ(said, " Might not 'late' be more appropriate than ' quick ' ? \n");
}

TEST_F(WordAssociation, PhraseFoundWhole) {
  afterStart();
  EXPECT_TRUE(associate("it was icing on the cake really", [](con::Rnd24& r) { return pick(r, 10, 3); }));
  EXPECT_EQ(said, " Why did you say ' icing on the cake ' ?\n");
  EXPECT_EQ(conversation().followWord1, "rich harvest");
}

// "dissertation" is item 4750, the last before the end items, so both follow words are "*" and the
// prompt shows one of them as it is.
TEST_F(WordAssociation, LastItemIsFollowedByEndItems) {
  afterStart();
  EXPECT_TRUE(associate("x dissertation y", [](con::Rnd24& r) { return pick(r, 10, 10); }));
  EXPECT_EQ(conversation().followWord1, "*");
  EXPECT_EQ(conversation().followWord2, "*");
  EXPECT_EQ(said, " ' dissertation ', you say.  What about '*' ? \n");
}

TEST_F(WordAssociation, EveryPromptRow) {
  const char* expected[] = {
      " I see you say ' quick  ' . Can you develop that a little more , please.\n",
      "Computers sometimes pick out unimportant words or phrases - but sometimes they  can be helpful. What does "
      "late suggest to you.\n",
      " Why did you say ' quick ' ?\n",
      " What does ' quick ' mean to you ? \n",
      " Might not 'late' be more appropriate than ' quick ' ? \n",
      " I would have said 'sluggish' instead of ' quick '.\n",
      " I think ' quick ' is a good choice of word. Can you develop that at all ?\n",
      " Don't you mean 'late'. I think that that is much better than ' quick '. Or what about 'sluggish' ? \n",
      " I wouldn't have said ' quick '. I would have said 'sluggish'.\n",
      " ' quick ', you say.  What about 'sluggish' ? \n",
  };
  for (int row = 1; row <= 10; ++row) {
    said.clear();
    // Each turn leaves " quick " as the word to look for, and the same reply contains it; without
    // this reset the second turn would return false.
    afterStart();
    EXPECT_TRUE(associate("a quick answer", [row](con::Rnd24& r) { return pick(r, 10, row); }));
    EXPECT_EQ(said, expected[row - 1]) << "row " << row;
  }
}

TEST_F(WordAssociation, NotFoundWithoutBlanksOrInOtherCase) {
  for (const char* reply : {"quick answer", "be quick", "a Quick answer"}) {
    said.clear();
    afterStart();
    // Each reply misses one condition: the blank before, the blank after, or lower case. The seed
    // must avoid a 5 out of 5, which would bring the connection prompt and a true result.
    EXPECT_FALSE(associate(reply, [](con::Rnd24& r) { return !pick(r, 5, 5); })) << reply;
    EXPECT_EQ(conversation().associationWord, " * ") << reply;
    EXPECT_EQ(said, "") << reply;
  }
}

TEST_F(WordAssociation, TakenUpWordGoesToTheKeywordEngine) {
  afterStart();
  ASSERT_TRUE(associate("a quick answer", [](con::Rnd24& r) { return pick(r, 10, 1); }));
  said.clear();
  // The reply holds the pending " quick ", so it is declined without a prompt, and the result does
  // not hang on the seed.
  EXPECT_FALSE(associate("so quick it was", [](con::Rnd24&) { return true; }));
  EXPECT_EQ(conversation().associationWord, " * ");
  EXPECT_EQ(said, "");
  // Declined once, the next reply is searched afresh.
  EXPECT_TRUE(associate("so quick it was", [](con::Rnd24& r) { return pick(r, 10, 3); }));
  EXPECT_EQ(said, " Why did you say ' quick ' ?\n");
}

// The state starts with "?" as the text to look for, so a first reply with a question mark is
// declined even though it contains " quick ".
TEST_F(WordAssociation, QuestionMarkDeclinedAtStart) {
  ASSERT_EQ(conversation().associationWord, "?");
  EXPECT_FALSE(associate("is a quick answer best ?", [](con::Rnd24&) { return true; }));
  EXPECT_EQ(conversation().associationWord, " * ");
}

TEST_F(WordAssociation, ConnectionPromptOneTimeInFive) {
  afterStart();
  const auto& items = vestro::associationItems();
  const int k = 4750;  // the last item before the end items can be picked
  // Two draws: 5 out of 5 for the connection prompt, then the number of the item. Number 4750 is
  // items[4749], "dissertation", stored here without blanks, so "adissertations" further down
  // takes it up.
  EXPECT_TRUE(associate("zzz", [k](con::Rnd24& r) { return pick(r, 5, 5) && pick(r, 4750, k); }));
  EXPECT_EQ(conversation().associationWord, items[k - 1]);
  EXPECT_EQ(said, " Alright , but can you see a connection between '" + items[k - 1] + "' and your problem ? \n");
  // The bare item is taken up even inside a longer word.
  said.clear();
  EXPECT_FALSE(associate("a" + items[k - 1] + "s", [](con::Rnd24&) { return true; }));
  EXPECT_EQ(said, "");
}

// The indexed search gives what running through the sequence item by item gives.
TEST(WordSearch, SameAsPlainSearch) {
  const auto& items = vestro::associationItems();
  auto plain = [&](const std::string& reply) {
    for (std::size_t i = 0; i < items.size(); ++i)
      if (reply.find(" " + items[i] + " ") != std::string::npos) return static_cast<int>(i);
    return -1;
  };
  std::mt19937 gen(7);
  std::uniform_int_distribution<std::size_t> any(0, items.size() - 1);
  // The fillers aim at edge cases: "*" equals an end item, "quickly" merely begins with an item
  // and must not count as "quick", and "" and " " put several blanks in a row.
  const char* fillers[] = {"a", "the", "x", "", " ", "*", "quickly", "on"};
  for (int n = 0; n < 300; ++n) {
    std::string reply;
    for (int w = 0; w < 6; ++w) {
      reply += (gen() % 3 == 0) ? fillers[gen() % 8] : items[any(gen)];
      reply += (gen() % 4 == 0) ? "  " : " ";
    }
    // Six words each bring at least one blank, so the reply has six characters or more and a cut
    // of up to four stays within it. The cut can leave part of a word or a blank at the front.
    if (gen() % 2) reply = reply.substr(gen() % 5);
    ASSERT_EQ(vestro::findAssociationItem(reply), plain(reply)) << '"' << reply << '"';
  }
}

}  // namespace
}  // namespace vestro_test
