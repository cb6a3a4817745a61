// Attribute entry: the suggested words, the question before each later step,
// the pointer over the 20 words, own attributes and the two ends of entry.
#include "kaldr2/suggestion_words.h"
#include "kaldr2_fixture.h"
#include "tests/support/golden.h"

namespace kaldr2_test {
namespace {

// This message and the question are both 71 characters long, blanks included, so either one wholly
// covers the other on row 12 from column 5. Tests compare all 71 columns to catch leftovers.
const std::string kPickMessage = "Use UP and DOWN keys to select attributes - ESCAPE to enter your own   ";
const std::string kQuestion = "   Press ESCAPE to keep existing lists of words  or ENTER to continue  ";

// The words of the n-th draw (from 1) of a run seeded with startSeed().
std::array<std::string, 21> draw(int n) {
  // Replays the program's draws on a generator of its own. Each draw goes on from the state the
  // last one left, so the earlier ones must be made and thrown away to reach the n-th. Words stand
  // at 1 to 20; index 0 is not a word.
  con::Rnd24 r;
  r.seed(startSeed());
  std::array<std::string, 21> s;
  for (int i = 0; i < n; ++i) s = kaldr2::pickSuggestions(r, kaldr2::suggestionWords());
  return s;
}

TEST_F(Kaldr2Test, FirstStepShowsTwentyWordsWithoutTheQuestion) {
  runProgram(toAttributes());
  std::vector<std::string> want = kWorkScreen;
  overlay(want, 7, 3, "Material");
  overlay(want, 7, 20, "Shape");
  overlay(want, 7, 37, "Size");
  overlay(want, 7, 54, "Users");
  overlay(want, 12, 5, kPickMessage);
  const auto words = draw(1);
  // Words fill four columns of five rows, downwards first. Word 8: 7 % 5 = 2 gives row 19, 7 / 5 =
  // 1 gives column 25.
  for (int k = 1; k <= 20; ++k) overlay(want, 17 + (k - 1) % 5, 10 + 15 * ((k - 1) / 5), words[static_cast<std::size_t>(k)]);
  overlay(want, 17, 7, "=>");
  overlay(want, 22, 5, "     Maximum sets  allowed : 100  so far you have generated  0 ");
  overlay(want, 23, 5, "   Enter  999   to move on to considering opportunities");
  EXPECT_TRUE(golden::screenText(screen(), want));
  EXPECT_TRUE(golden::screenFg(screen(), std::vector<std::string>(25, "f")));
  EXPECT_TRUE(golden::screenBlink(screen(), std::vector<std::string>(25, ".")));
  EXPECT_EQ(screen().scrollCount, 0);
}

TEST_F(Kaldr2Test, SearchingBlinksInMagentaOnTheMessageRow) {
  call([] { kaldr2::showSearching(); });
  EXPECT_EQ(row(12), "                             SEARCHING");
  // Blinking covers the blanks around the word too: 37 cells from column 5 to 41, though SEARCHING
  // itself takes only columns 30 to 38. The parts 4 + 37 + 39 make up the 80 columns; substr(4,
  // 37) below names the same cells counted from 0.
  EXPECT_EQ(screen().rowBlink(12), std::string(4, '.') + std::string(37, '*') + std::string(39, '.'));
  EXPECT_EQ(screen().rowFg(12).substr(4, 37), std::string(37, '5'));
  EXPECT_EQ(screen().rowBg(12).substr(4, 37), std::string(37, '1'));
  EXPECT_EQ(screen().fg, 15);  // back to white afterwards
  EXPECT_FALSE(screen().blink);
}

TEST_F(Kaldr2Test, LaterStepsAskFirstEscapeKeepsTheWordsEnterDrawsNew) {
  con::Script s = toAttributes();
  // The true marks the very first step, which has no question to answer before the entry. The
  // script then grows through the test, and each runProgram() plays it again from a fresh start,
  // so earlier keys always count.
  ownAttribute(s, "wood", true);
  runProgram(s);
  EXPECT_EQ(at(12, 5, 71), kQuestion);
  EXPECT_EQ(at(17, 7, 2), "=>");  // still where the first step left it
  const auto first = draw(1);
  EXPECT_EQ(kaldr2::analysis().suggestions, first);

  s.key(con::kEscape);  // keep the words
  runProgram(s);
  EXPECT_EQ(at(12, 5, 71), kPickMessage);
  EXPECT_EQ(kaldr2::analysis().suggestions, first);
  // The word is padded to 15, the distance between two word columns, so the remains of a longer
  // word behind it would show up.
  EXPECT_EQ(at(17, 10, 15), (first[1] + std::string(15, ' ')).substr(0, 15));

  // Two ESCAPEs now follow each other with different meanings: the one above answered the
  // question, this one leaves the pointer to type an own word.
  s.key(con::kEscape).line("round");  // own attribute for dimension 2
  s.key('q').key(con::kEnter);        // 'q' is ignored; ENTER draws new words
  runProgram(s);
  // This is draw 2 although two questions were answered: keeping the words takes nothing from the
  // generator, only ENTER does.
  const auto second = draw(2);
  EXPECT_EQ(kaldr2::analysis().suggestions, second);
  EXPECT_NE(second, first);
  for (int k = 1; k <= 20; ++k)
    EXPECT_EQ(at(17 + (k - 1) % 5, 10 + 15 * ((k - 1) / 5), static_cast<int>(second[static_cast<std::size_t>(k)].size())),
              second[static_cast<std::size_t>(k)]);
}

TEST_F(Kaldr2Test, PointerRunsThroughTheColumns) {
  struct Case {
    const char* name;
    std::vector<int> scans;
    // The pointer itself is drawn three columns left of the word, so word columns 10, 25, 40 and
    // 55 have it in 7, 22, 37 and 52.
    int row, col;  // where the pointer ends (column of the word)
  };
  std::vector<int> nineteenDowns(19, con::kScanDown);
  std::vector<int> twentyDowns(20, con::kScanDown);
  // Moves run on from one column to the next: four downs reach row 21, the fifth row 17 of the
  // second column. At the two ends the pointer stays in its column instead, so the 20th down goes
  // from (21, 55) to (17, 55) and an up from the first word goes to (21, 10).
  const std::vector<Case> cases = {
      {"one down", {con::kScanDown}, 18, 10},
      {"down from the bottom of the first column", {80, 80, 80, 80, 80}, 17, 25},
      {"up from the first word", {con::kScanUp}, 21, 10},
      {"to the last word", nineteenDowns, 21, 55},
      {"down from the last word", twentyDowns, 17, 55},
      {"up from the top of the second column", {80, 80, 80, 80, 80, 72}, 21, 10},
  };
  for (const Case& c : cases) {
    con::Script s = toAttributes();
    for (int scan : c.scans) s.ext(scan);
    runProgram(s);
    EXPECT_EQ(kaldr2::analysis().pickRow, c.row) << c.name;
    EXPECT_EQ(kaldr2::analysis().pickColumn, c.col) << c.name;
    // Looks at all 20 pointer places, so that an arrow left behind by an earlier move fails as
    // well as a missing one.
    for (int r = 17; r <= 21; ++r)
      for (int col : {7, 22, 37, 52})
        EXPECT_EQ(at(r, col, 2), r == c.row && col == c.col - 3 ? "=>" : "  ") << c.name << " at " << r << "," << col;
  }
}

TEST_F(Kaldr2Test, EnterTakesTheWordUnderThePointer) {
  con::Script s = toAttributes();
  for (int i = 0; i < 7; ++i) down(s);  // row 19 of the second column: suggestion 8
  enter(s);
  runProgram(s);
  const auto words = draw(1);
  const kaldr2::AnalysisState& st = kaldr2::analysis();
  // Both indexes count from 1: the dimension, then the slot in its list. Taking a word moves on
  // nextSlot of its own dimension to 2, and the question for dimension 2 is already on screen.
  EXPECT_EQ(st.attributeLists[1][1], words[8]);
  EXPECT_EQ(st.lastKey, words[8]);
  EXPECT_EQ(at(9, 3, static_cast<int>(words[8].size())), words[8]);
  EXPECT_EQ(at(19, 22, 3), "   ");  // the pointer gone
  EXPECT_EQ(st.nextSlot[1], 2);
  EXPECT_EQ(at(12, 5, 71), kQuestion);
}

TEST_F(Kaldr2Test, OwnAttributesAndTheCounter) {
  con::Script s = toAttributes();
  // Blanks around a typed attribute are dropped, so "glass" is stored.
  ownAttribute(s, "  glass  ", true);
  ownAttribute(s, "");          // confirmed empty: "no entry"
  ownAttribute(s, "tall", false, true);
  ownAttribute(s, "kids");
  s.key(con::kEnter);           // the question of the second set
  runProgram(s);
  const kaldr2::AnalysisState& st = kaldr2::analysis();
  EXPECT_EQ(st.attributeLists[1][1], "glass");
  EXPECT_EQ(st.attributeLists[2][1], "no entry");
  EXPECT_EQ(st.attributeLists[3][1], "tall");
  EXPECT_EQ(st.attributeLists[4][1], "kids");
  // Slots not yet reached hold "no more". The four entries filled slot 1 of each dimension, one
  // set in all, which is why the counter shows 1.
  EXPECT_EQ(st.attributeLists[1][2], "no more");
  EXPECT_EQ(at(22, 5, 63), "     Maximum sets  allowed : 100  so far you have generated  1 ");
  EXPECT_EQ(at(9, 3, 14), std::string(14, ' '));  // the cell blanked for the next attribute
}

TEST_F(Kaldr2Test, NineNineNineAnywhereEndsEntry) {
  // The digits count wherever they stand in the text, so "1999" cannot be entered as an attribute
  // either.
  for (const char* typed : {"999", "1999", "x999y"}) {
    con::Script s = toAttributes();
    ownAttribute(s, "glass", true);
    ownAttribute(s, "round");
    ownAttribute(s, typed);
    runProgram(s);
    const kaldr2::AnalysisState& st = kaldr2::analysis();
    // Entry stopped at dimension 3, whose slot gets an empty text as end marker; dimension 4 was
    // never asked and keeps its "no more". The heading on row 3 shows that the program has gone on
    // to the combinations.
    EXPECT_EQ(st.attributeLists[3][1], "") << typed;  // the end marker
    EXPECT_EQ(st.attributeLists[4][1], "no more") << typed;
    EXPECT_EQ(row(3), "    The dimensions you entered were:") << typed;
  }
}

TEST_F(Kaldr2Test, EntryEndsAfterTheHundredthAttributeOfDimensionOne) {
  con::Script s = toAttributes();
  // Fills 99 whole sets, 396 attributes; only the very first has no question before it.
  for (int set = 1; set <= 99; ++set)
    for (int d = 1; d <= 4; ++d) ownAttribute(s, "a" + std::to_string(set) + "-" + std::to_string(d), set == 1 && d == 1);
  s.key(con::kEscape);  // the question of the 100th set
  runProgram(s);
  // Read before the last attribute is typed, since that ends entry and changes the screen. The
  // text is one column longer than with a single-digit count, hence 64.
  EXPECT_EQ(at(22, 5, 64), "     Maximum sets  allowed : 100  so far you have generated  99 ");
  s.key(con::kEscape).line("last");
  runProgram(s);
  const kaldr2::AnalysisState& st = kaldr2::analysis();
  EXPECT_EQ(st.attributeLists[1][100], "last");
  EXPECT_EQ(st.attributeLists[2][99], "a99-2");
  // Set 100 ends after its first dimension, so dimension 2 stops at slot 99 and its last slot is
  // never filled.
  EXPECT_EQ(st.attributeLists[2][100], "no more");
  EXPECT_EQ(row(3), "    The dimensions you entered were:");
}

}  // namespace
}  // namespace kaldr2_test
