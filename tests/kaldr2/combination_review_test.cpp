// The review of combinations: the screen, moving through the lists, Keep,
// Rephrase, Review, the 20th idea, and slots that cannot be shown.
#include "kaldr2_fixture.h"
#include "tests/support/golden.h"
#include "tests/support/screen_text.h"

namespace kaldr2_test {
namespace {

using golden::repeat;

const std::string kOutputChoice = "  To review selections select screen or printer               ";

// Starts the review directly on prepared lists instead of typing them in. A script that runs out
// ends the call and leaves screen and state as the last key made them, which is what the tests
// then look at.
class ReviewTest : public Kaldr2Test {
 protected:
  void SetUp() override {
    // The empty text after "glass" is the end marker that typing 999 would leave; in the other
    // lists "no more" follows the last attribute.
    prepare({"Material", "Shape", "Size", "Users"},
            {{"metal", "wood", "glass", ""}, {"pyramid", "round"}, {"huge", "tiny", "medium"}, {"children", "adults"}});
  }
  // The script is passed as const and so is never used up: a test that adds keys and calls this
  // again plays all the earlier keys once more, with the pointer back on choice 1.
  con::Outcome review(const con::Script& keys) {
    return call([] { kaldr2::reviewCombinations(); }, keys);
  }
  // Keys that put the pointer on choice c (1 to 7) from where it is.
  static void pointTo(con::Script& s, int from, int to) {
    // Choices 1 to 4 are the dimensions on rows 8 to 11; 5, 6 and 7 are Keep, Rephrase and Review
    // on rows 12 to 14. The screen is not consulted, so from must be where the script has really
    // left the pointer.
    for (; from < to; ++from) down(s);
    for (; from > to; --from) up(s);
  }
  std::vector<std::string> shown() const {
    std::vector<std::string> out;
    // Takes 41 columns of each line, blanks included; line() pads or cuts the wanted text to the
    // same width, so leftovers of a longer attribute are noticed.
    for (int r = 8; r <= 11; ++r) out.push_back(at(r, 5, 41));
    return out;
  }
  static std::string line(const std::string& t) { return (t + std::string(41, ' ')).substr(0, 41); }
};

TEST_F(ReviewTest, TheFirstCombinationOnTheReviewScreen) {
  con::Outcome o = review({});
  EXPECT_EQ(o.kind, con::Outcome::ScriptEnded);
  std::vector<std::string> want;
  overlay(want, 3, 1, "    The dimensions you entered were:");
  overlay(want, 4, 5, "Material Shape Size Users");
  // The frame characters take several bytes each in UTF-8, so std::string(47, c) cannot build this
  // row and repeat() is used.
  overlay(want, 6, 1, "╔" + repeat(47, "═") + "╗");
  for (int r = 7; r <= 13; ++r) overlay(want, r, 1, "║" + std::string(47, ' ') + "║");
  overlay(want, 14, 1, "╚" + repeat(47, "═") + "╝");
  overlay(want, 8, 5, "Material : metal");
  overlay(want, 9, 5, "Shape : pyramid");
  overlay(want, 10, 5, "Size : huge");
  overlay(want, 11, 5, "Users : children");
  overlay(want, 6, 50, "           Move");
  overlay(want, 7, 50, "     Forward   Backward");
  for (int r = 8; r <= 11; ++r) overlay(want, r, 50, "     <-     *     ->   ");
  overlay(want, 12, 50, "     Keep");
  overlay(want, 13, 50, "     Rephrase");
  overlay(want, 14, 50, "     Review");
  overlay(want, 8, 74, "<=");
  overlay(want, 23, 10, "Enter choice");
  EXPECT_TRUE(golden::screenText(screen(), want));
  EXPECT_EQ(kaldr2::analysis().combinationText, "metal pyramid huge children");
}

TEST_F(ReviewTest, MovingThroughTheLists) {
  struct Case {
    const char* name;
    std::vector<int> scans;  // Up, Down, Left, Right
    // Slot shown for each dimension, from 1; index 0 is unused. Three rights in dimension 1 go 1,
    // 2, 3, 4, and slot 4 holds the empty end marker.
    std::array<int, 5> index;
    std::vector<std::string> lines;
  };
  const int U = con::kScanUp, D = con::kScanDown, L = con::kScanLeft, R = con::kScanRight;
  const std::vector<Case> cases = {
      {"left on slot 1", {L}, {0, 1, 1, 1, 1}, {"Material : metal", "Shape : pyramid", "Size : huge", "Users : children"}},
      {"right on dimension 1", {R, R}, {0, 3, 1, 1, 1}, {"Material : glass", "Shape : pyramid", "Size : huge", "Users : children"}},
      {"right and back", {R, R, L}, {0, 2, 1, 1, 1}, {"Material : wood", "Shape : pyramid", "Size : huge", "Users : children"}},
      // Dimensions 1 to 3 show whatever their slot holds.
      {"past the end marker", {R, R, R}, {0, 4, 1, 1, 1}, {"Material :", "Shape : pyramid", "Size : huge", "Users : children"}},
      {"into no more", {D, R, R}, {0, 1, 3, 1, 1}, {"Material : metal", "Shape : no more", "Size : huge", "Users : children"}},
      {"dimension 3", {D, D, R, R}, {0, 1, 1, 3, 1}, {"Material : metal", "Shape : pyramid", "Size : medium", "Users : children"}},
      // Dimension 4 never goes on to "no more".
      {"dimension 4 at its end", {D, D, D, R, R, R}, {0, 1, 1, 1, 2}, {"Material : metal", "Shape : pyramid", "Size : huge", "Users : adults"}},
      {"pointer up stops at row 8", {U, U, R}, {0, 2, 1, 1, 1}, {"Material : wood", "Shape : pyramid", "Size : huge", "Users : children"}},
      {"left and right ignored on Keep", {D, D, D, D, L, R, U, U, U, U, R}, {0, 2, 1, 1, 1}, {"Material : wood", "Shape : pyramid", "Size : huge", "Users : children"}},
  };
  for (const Case& c : cases) {
    // The slots live in the shared analysis state, not in the fixture, so the lists are prepared
    // afresh for every case.
    SetUp();
    con::Script s;
    for (int scan : c.scans) s.ext(scan);
    review(s);
    for (int d = 1; d <= 4; ++d) EXPECT_EQ(kaldr2::analysis().comboIndex[d], c.index[d]) << c.name << " dimension " << d;
    std::vector<std::string> want;
    for (const auto& l : c.lines) want.push_back(line(l));
    EXPECT_EQ(shown(), want) << c.name;
  }
}

TEST_F(ReviewTest, RightStopsAtSlotHundred) {
  con::Script s;
  // Starting from slot 1, 105 moves would reach 106; the index must stop at 100, the last slot,
  // which was never filled and shows "no more".
  for (int i = 0; i < 105; ++i) right(s);
  review(s);
  EXPECT_EQ(kaldr2::analysis().comboIndex[1], 100);
  EXPECT_EQ(at(8, 5, 20), "Material : no more  ");
}

TEST_F(ReviewTest, KeepStoresTheAttributesWithABeepAndTheCount) {
  con::Script s;
  right(s);
  pointTo(s, 1, 5);
  enter(s);
  // A second ENTER on the same combination keeps it again: equal ideas are not filtered out.
  enter(s);
  review(s);
  const kaldr2::AnalysisState& st = kaldr2::analysis();
  EXPECT_EQ(st.keptIdeas[1], "wood pyramid huge children");
  EXPECT_EQ(st.keptIdeas[2], "wood pyramid huge children");
  // keptCount is the next free slot, not the number of ideas: it starts at 1 and is 3 after two,
  // while row 20 shows 2.
  EXPECT_EQ(st.keptCount, 3);
  EXPECT_EQ(beeps(), 2);
  EXPECT_EQ(row(20), "     ideas kept now  2");
  EXPECT_EQ(at(12, 74, 2), "<=");  // the pointer stays on Keep
}

TEST_F(ReviewTest, RephraseStoresTheTypedText) {
  con::Script s;
  pointTo(s, 1, 6);
  enter(s);
  s.text("  a metal pyramid for kids");
  // The script stops in the middle of typing so that the prompt can be seen; the call after ENTER
  // is added plays everything again from the first key.
  review(s);
  EXPECT_EQ(at(21, 5, 11), "Rephrase : ");
  s.key(con::kEnter);
  review(s);
  const kaldr2::AnalysisState& st = kaldr2::analysis();
  // The blanks typed in front are dropped. Unlike Keep, Rephrase gives neither a beep nor a count,
  // as the next checks show.
  EXPECT_EQ(st.keptIdeas[1], "a metal pyramid for kids");
  EXPECT_EQ(st.keptCount, 2);
  EXPECT_EQ(beeps(), 0);
  EXPECT_EQ(row(20), "");          // no count written
  EXPECT_EQ(row(21), "");          // the entry row cleared again
  EXPECT_EQ(at(8, 5, 16), "Material : metal");
}

TEST_F(ReviewTest, AnEmptyRephraseKeepsAnEmptyIdea) {
  con::Script s;
  pointTo(s, 1, 6);
  enter(s);
  enter(s);
  review(s);
  EXPECT_EQ(kaldr2::analysis().keptIdeas[1], "");
  // Even an empty text takes up a slot, so the next idea would go to slot 2.
  EXPECT_EQ(kaldr2::analysis().keptCount, 2);
}

TEST_F(ReviewTest, ReviewLeadsToTheOutputChoice) {
  con::Script s;
  pointTo(s, 1, 7);
  // ENTER on Review leaves without keeping the combination on screen, so slot 1 stays empty.
  enter(s);
  review(s);
  EXPECT_EQ(at(21, 5, 62), kOutputChoice);
  EXPECT_EQ(at(22, 10, 13), "screen    <= ");
  EXPECT_EQ(at(23, 10, 12), "printer     ");
  EXPECT_EQ(kaldr2::analysis().keptIdeas[1], "");
}

TEST_F(ReviewTest, TheTwentiethKeptIdeaEndsTheReview) {
  con::Script s;
  pointTo(s, 1, 5);
  // No key ever chooses Review here: the 20th ENTER on Keep stores its idea, beeps, writes the
  // count and then leads to the output choice by itself.
  for (int i = 0; i < 20; ++i) enter(s);
  review(s);
  EXPECT_EQ(row(20), "     ideas kept now  20");
  EXPECT_EQ(at(21, 5, 62), kOutputChoice);
  EXPECT_EQ(beeps(), 20);
  EXPECT_EQ(kaldr2::analysis().keptIdeas[20], "metal pyramid huge children");
}

TEST_F(ReviewTest, ADimensionWithoutANameHasNoLineButItsAttributeCounts) {
  prepare({"Material", "", "Size", "Users"}, {{"metal"}, {"pyramid"}, {"huge"}, {"children"}});
  con::Script s;
  pointTo(s, 1, 5);
  enter(s);
  review(s);
  EXPECT_EQ(shown(), (std::vector<std::string>{line("Material : metal"), line(""), line("Size : huge"), line("Users : children")}));
  // The empty name only blanks the line in the box; "pyramid" still goes into the kept idea. In
  // the heading the missing name leaves two blanks in a row.
  EXPECT_EQ(kaldr2::analysis().keptIdeas[1], "metal pyramid huge children");
  EXPECT_EQ(row(4), "    Material  Size Users");
}

TEST_F(ReviewTest, NothingToReviewWhenEntryEndedAtOnce) {
  // The end marker in the very first slot is what typing 999 as the first attribute leaves, so
  // there is no combination to show.
  prepare({"a", "b", "c", "d"}, {{""}});
  review({});
  EXPECT_EQ(at(21, 5, 62), kOutputChoice);
  EXPECT_EQ(at(8, 50, 10), "          ");  // no combination, no choice panel
}

TEST_F(ReviewTest, SlotsThatCannotBeShownGiveWay) {
  // "no entry" and the empty text cannot be shown. A starts on its second slot, B and C have
  // nothing usable, and D can only stand on slots 1 and 4.
  prepare({"A", "B", "C", "D"},
          {{"no entry", "x1", "x2", ""}, {"", }, {"no entry"}, {"d1", "no entry", "", "d4", "no entry", ""}});
  con::Script s;
  review(s);
  // At the start: the first usable slot; a list with none shows nothing.
  EXPECT_EQ(shown(), (std::vector<std::string>{line("A : x1"), line("B :"), line("C :"), line("D : d1")}));
  // The empty parts for B and C keep their separating blanks, hence three blanks between x1 and
  // d1.
  EXPECT_EQ(kaldr2::analysis().combinationText, "x1   d1");

  // Dimension 4 steps over what cannot be shown, in the direction of the move,
  // and turns back at the end of its list.
  pointTo(s, 1, 4);
  // From slot 1 this passes slots 2 and 3 and stops on 4. The next right finds nothing usable
  // beyond and comes back to 4; the left after it passes 3 and 2 again and ends on 1.
  right(s);
  review(s);
  EXPECT_EQ(at(11, 5, 7), "D : d4 ");
  EXPECT_EQ(kaldr2::analysis().comboIndex[4], 4);
  right(s);
  review(s);
  EXPECT_EQ(at(11, 5, 7), "D : d4 ");
  left(s);
  review(s);
  EXPECT_EQ(at(11, 5, 7), "D : d1 ");
  EXPECT_EQ(kaldr2::analysis().comboIndex[4], 1);

  // The lists without a usable slot stay empty whatever the move; the review goes on.
  pointTo(s, 4, 2);
  // The pointer is on B now. Neither move may find something to show or get stuck looking for it,
  // and the ENTER on Keep that follows proves that keys are still answered.
  right(s);
  right(s);
  pointTo(s, 2, 5);
  enter(s);
  review(s);
  EXPECT_EQ(at(9, 5, 4), "B : ");
  EXPECT_EQ(kaldr2::analysis().keptIdeas[1], "x1   d1");
}

}  // namespace
}  // namespace kaldr2_test
