// The suggested-word data as compiled in, and the draw of 20 suggestions:
// one word from each block of 58, never a block's 58th word, never words
// 1161 onwards.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "kaldr2/suggestion_words.h"

namespace kaldr2_test {
namespace {

// Puts a comma before a word only once the text is non-empty, so {"a", "b"} gives "a,b" and an
// empty row gives "".
std::string joined(const std::vector<std::string>& row) {
  std::string t;
  for (const auto& w : row) t += (t.empty() ? "" : ",") + w;
  return t;
}

TEST(SuggestionWords, ShapeOfTheData) {
  const auto& rows = kaldr2::suggestionRows();
  // A hard stop: the loops below index up to rows[235], which would be out of range if rows were
  // missing.
  ASSERT_EQ(rows.size(), 236u);  // 235 rows and the end row
  const std::vector<std::pair<int, std::string>> quoted = {
      {1, "docile,simple,nice,energetic,complicated"},
      {2, "prosperous,lucky,successful,poor,unfortunate"},
      {3, "beneficial,friendly,true,harmful,alien"},
      {4, "heavy handed,tough,hard,soft,comfortable"},
      {63, "wild,profuse,wild,regular,economic"},
      {99, "chunky,thick,ornate,lightweight,transparent,shy"},
      {178, "apt,special,semantic,stylistic"},
      {233, "small,mixed,muted,insufficient,unimportant"},
      {234, "furious,light minded,absurd,unskillful,disobedient"},
      {235, "catch,discover,identify,lose,waste"},
      {236, "***,***,***,***,***,***"},
  };
  // Row numbers count from 1, so row 236 is read from rows[235].
  for (const auto& [n, text] : quoted) EXPECT_EQ(joined(rows[static_cast<std::size_t>(n - 1)]), text) << "row " << n;

  // Single blanks or hyphens may join lower-case parts, as in "heavy handed"; a doubled, leading
  // or trailing blank fails because the whole word must match.
  const std::regex word("[a-z]+([ -][a-z]+)*");
  std::set<std::string> different;
  // Stops before the end row: its asterisks would fail the pattern and add to the count of
  // different words.
  for (std::size_t r = 0; r < 235; ++r) {
    std::size_t expected = r + 1 == 99 ? 6 : r + 1 == 178 ? 4 : 5;
    EXPECT_EQ(rows[r].size(), expected) << "row " << r + 1 << ": " << joined(rows[r]);
    for (const auto& w : rows[r]) {
      EXPECT_TRUE(std::regex_match(w, word)) << "row " << r + 1 << ": '" << w << "'";
      different.insert(w);
    }
  }
  // 233 rows of five, one of six and one of four make 1165 + 6 + 4 = 1175 words; the end row adds
  // six.
  EXPECT_EQ(kaldr2::suggestionWords().size(), 1175u + 6u);
  EXPECT_EQ(different.size(), 809u);
  EXPECT_EQ(kaldr2::suggestionWords()[1174], "waste");
  EXPECT_EQ(kaldr2::suggestionWords()[1175], "***");
}

TEST(SuggestionWords, BlanksAroundAWordAreNotPartOfIt) {
  // Lines that are empty or hold only blanks make no row, and the carriage return is trimmed like
  // a blank, while blanks inside a word stay.
  auto rows = kaldr2::parseSuggestionRows(" far away , on the spot,man-made \n\n  \nnot bad,x\r\n");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"far away", "on the spot", "man-made"}));
  EXPECT_EQ(rows[1], (std::vector<std::string>{"not bad", "x"}));
}

// Words named by their place in the sequence, so that a suggestion tells
// where it was read.
std::vector<std::string> numberedWords() {
  std::vector<std::string> w;
  for (int i = 1; i <= 1175; ++i) w.push_back(std::to_string(i));
  return w;
}

TEST(SuggestionDraw, EachSuggestionFromItsOwnBlockNeverTheLastWord) {
  const auto words = numberedWords();
  std::array<int, 21> lowest{}, highest{};
  lowest.fill(100000);
  // The factor spreads the seeds widely; the largest, 2999 * 5581 = 16737419, is still below 2 to
  // the 24th, 16777216.
  for (std::uint32_t seed = 0; seed < 3000; ++seed) {
    con::Rnd24 r;
    r.seed(seed * 5581u);
    auto s = kaldr2::pickSuggestions(r, words);
    for (int k = 1; k <= 20; ++k) {
      int n = std::stoi(s[static_cast<std::size_t>(k)]);
      lowest[k] = std::min(lowest[k], n);
      highest[k] = std::max(highest[k], n);
      // Block 2, for example, is words 59 to 116, and a draw from it may give 59 to 115.
      ASSERT_GE(n, 58 * (k - 1) + 1) << "suggestion " << k;
      ASSERT_LE(n, 58 * (k - 1) + 57) << "suggestion " << k;
      ASSERT_LE(n, 1160);
    }
  }
  // Over many draws each block's whole range 1 to 57 is reached.
  for (int k = 1; k <= 20; ++k) {
    // The bounds above would also pass for a draw that is too narrow; reaching both ends rules
    // that out.
    EXPECT_EQ(lowest[k], 58 * (k - 1) + 1) << "suggestion " << k;
    EXPECT_EQ(highest[k], 58 * (k - 1) + 57) << "suggestion " << k;
  }
}

TEST(SuggestionDraw, TheTwentyPicksAreTheNextTwentyRandomValuesInOrder) {
  const auto words = numberedWords();
  con::Rnd24 r, check;
  r.seed(4320000);
  check.seed(4320000);
  auto s = kaldr2::pickSuggestions(r, words);
  for (int k = 1; k <= 20; ++k) {
    // A random value of 0.5 gives 28 + 1 = 29, which in block 2 is word 58 + 29 = 87.
    int p = static_cast<int>(check.next() * 57) + 1;
    EXPECT_EQ(s[static_cast<std::size_t>(k)], std::to_string(58 * (k - 1) + p)) << "suggestion " << k;
  }
  // An extra draw would leave the suggestions right but shift every later random value, so the
  // states are compared too.
  EXPECT_EQ(r.state(), check.state());  // twenty values drawn, no more
}

TEST(SuggestionDraw, FromTheRealList) {
  con::Rnd24 r, check;
  r.seed(777);
  check.seed(777);
  auto s = kaldr2::pickSuggestions(r, kaldr2::suggestionWords());
  for (int k = 1; k <= 20; ++k) {
    // This draw counts from 1, hence the - 1 in the index: k = 1 and p = 1 read element 0.
    int p = check.whole(57);
    EXPECT_EQ(s[static_cast<std::size_t>(k)], kaldr2::suggestionWords()[static_cast<std::size_t>(58 * (k - 1) + p - 1)]);
  }
}

}  // namespace
}  // namespace kaldr2_test
