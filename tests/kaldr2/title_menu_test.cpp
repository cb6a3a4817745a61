// The title screen, the options menu and its pointer, the help screens,
// "3. Terminate" and the fresh start after an analysis.
#include "kaldr2_fixture.h"
#include "tests/support/golden.h"
#include "tests/support/screen_text.h"

namespace kaldr2_test {
namespace {

using golden::repeat;

TEST_F(Kaldr2Test, TitleScreenWholeInWhiteOnBlue) {
  // With no keys in the script the run ends at the first wait for one, which leaves the title
  // screen to be examined.
  con::Outcome o = runProgram({});
  EXPECT_EQ(o.kind, con::Outcome::ScriptEnded);
  EXPECT_TRUE(golden::screenText(screen(), kTitleScreen));
  EXPECT_TRUE(golden::screenFg(screen(), std::vector<std::string>(25, "f")));
  EXPECT_TRUE(golden::screenBg(screen(), std::vector<std::string>(25, "1")));
  EXPECT_EQ(screen().scrollCount, 0);
  EXPECT_EQ(screen().cursorRow, 24);
}

TEST_F(Kaldr2Test, OptionsMenuAfterAnyKey) {
  con::Script s;
  s.key('q');
  runProgram(s);
  EXPECT_TRUE(golden::screenText(screen(), kOptionsMenu));
  EXPECT_EQ(screen().scrollCount, 0);
}

TEST_F(Kaldr2Test, MenuPointerStopsAtBothEnds) {
  struct Case {
    const char* name;
    std::vector<int> scans;
    int row;
  };
  // The pointer starts on row 18. Four Downs would reach row 22 without the stop at row 20, and in
  // the last case it goes 18, 19, 20, 19.
  const std::vector<Case> cases = {
      {"up on option 1", {con::kScanUp}, 18},
      {"down once", {con::kScanDown}, 19},
      {"down past option 3", {con::kScanDown, con::kScanDown, con::kScanDown, con::kScanDown}, 20},
      {"down then up", {con::kScanDown, con::kScanDown, con::kScanUp}, 19},
  };
  for (const Case& c : cases) {
    con::Script s;
    // This key only leaves the title screen; the pointer keys that follow are for the menu.
    s.key(' ');
    for (int scan : c.scans) s.ext(scan);
    s.key('x');  // ignored
    runProgram(s);
    // All three rows are checked, so a pointer left behind on its old row fails as well as one
    // that is missing.
    for (int r = 18; r <= 20; ++r)
      EXPECT_EQ(at(r, 6, 2), r == c.row ? "=>" : "  ") << c.name << ", row " << r;
    EXPECT_EQ(kaldr2::analysis().menuRow, c.row) << c.name;
  }
}

TEST_F(Kaldr2Test, TerminateEndsWithStatusZeroAndLeavesTheScreen) {
  con::Script s;
  s.key(' ');
  down(s);
  down(s);
  enter(s);
  con::Outcome o = runProgram(s);
  ASSERT_EQ(o.kind, con::Outcome::Exited);
  EXPECT_EQ(o.status, 0);
  std::vector<std::string> menu = kOptionsMenu;
  // The rows count from 0 here: menu[17] is screen row 18, where the pointer is blanked, and
  // menu[19] is row 20, where the two blanks before "3." become the pointer.
  menu[17].replace(menu[17].find("=>"), 2, "  ");
  menu[19].replace(menu[19].find("  3."), 2, "=>");
  EXPECT_TRUE(golden::screenText(screen(), menu));
}

TEST_F(Kaldr2Test, HelpScreensInTurnThenTheMenuAgain) {
  // The script keeps growing and each run plays it again from the title screen, so every added key
  // leads one screen further.
  con::Script s;
  s.key(' ');
  down(s);
  enter(s);
  runProgram(s);
  EXPECT_EQ(at(2, 27, 8), "Help (1)");
  EXPECT_EQ(at(7, 8, 56), "(1) Material involved  (2) Shape  (3) Size     (4) Users");
  EXPECT_EQ(at(22, 23, 25), "Press any key to continue");
  EXPECT_EQ(at(23, 1, 78), "╚" + repeat(76, "═") + "╝");
  EXPECT_EQ(row(24), "");

  s.key('a');
  runProgram(s);
  EXPECT_EQ(at(2, 27, 8), "Help (2)");
  EXPECT_EQ(at(9, 9, 44), "Material       Shape         Size       User");
  EXPECT_EQ(at(10, 9, 46), "Metal          Pyramid      Huge      Children");
  EXPECT_EQ(at(12, 6, 49), "There are no right and wrong answers, only ideas.");
  EXPECT_EQ(at(19, 6, 61), "Kaldro's suggestions for attributes can be off-beat, but they");
  EXPECT_EQ(at(21, 23, 25), "Press any key to continue");
  // This box ends one row higher than the one of Help (1), so row 23 must be empty: the old bottom
  // edge may not remain there.
  EXPECT_EQ(at(22, 1, 1), "╚");
  EXPECT_EQ(row(23), "");

  // Help (3) takes only a key already waiting; the key pressed on it is the
  // one the options menu waits for.
  s.key('b').idle(1);
  runProgram(s);
  EXPECT_EQ(at(2, 27, 8), "Help (3)");
  EXPECT_EQ(at(4, 6, 62), "can lead to very novel and stunning ideas - eg;  Sleepy shape.");
  EXPECT_EQ(at(11, 6, 69), "Do remember at the review stage that once you have selected the ideas");
  EXPECT_EQ(at(12, 6, 64), "for printing out to the screen or paper - ALL THE ATTRIBUTES you");
  EXPECT_EQ(at(13, 6, 65), "previously selected will be lost. You cannot return to re-examine");
  EXPECT_EQ(at(14, 6, 15), "the attributes.");
  EXPECT_EQ(at(22, 23, 25), "Press any key to continue");

  s.key('c');
  runProgram(s);
  EXPECT_TRUE(golden::screenText(screen(), kOptionsMenu));
  // Help was chosen with the pointer on row 19; coming back puts it on the first option again.
  EXPECT_EQ(kaldr2::analysis().menuRow, 18);
}

TEST_F(Kaldr2Test, HelpTextStaysInsideItsBox) {
  con::Script s;
  s.key(' ');
  down(s);
  enter(s);
  for (const char* heading : {"Help (1)", "Help (2)", "Help (3)"}) {
    runProgram(s);
    ASSERT_EQ(at(2, 27, 8), heading);
    // One side has to be a std::string, since comparing two char pointers would compare addresses
    // and not the text. Help (2) has its bottom edge on row 22, the others on row 23.
    int bottom = heading == std::string("Help (2)") ? 22 : 23;
    // Covers the rows between the edges only: the top edge is on row 1 and the bottom row is left
    // out, as neither has the side bars.
    for (int r = 2; r < bottom; ++r) {
      EXPECT_EQ(at(r, 1, 1), "║") << heading << " row " << r;
      EXPECT_EQ(at(r, 78, 1), "║") << heading << " row " << r;
      EXPECT_EQ(at(r, 2, 4), "    ") << heading << " row " << r;  // text starts in column 6 or later
      EXPECT_EQ(at(r, 77, 1), " ") << heading << " row " << r;
    }
    s.key('k');
  }
}

// After the output the user is back at a fresh title screen with an empty
// analysis and a fresh seed, and a later "3. Terminate" still ends the process.
TEST_F(Kaldr2Test, FreshStartAfterTheOutput) {
  con::Script s = toAttributes();
  ownAttribute(s, "wood", true);
  ownAttribute(s, "999");
  // The review: Keep, then Review; output to the screen.
  for (int i = 0; i < 4; ++i) down(s);
  enter(s);
  down(s);
  down(s);
  enter(s);
  enter(s);  // screen
  s.key('z');  // after the closing message
  // One run goes through the whole analysis and ends at the new title screen, where the script has
  // no key left.
  runProgram(s);
  EXPECT_TRUE(golden::screenText(screen(), kTitleScreen));
  // The state is read after the run, so anything the finished analysis left behind shows here. "no
  // more" is what an unused slot holds, in contrast to the attributes typed above.
  const kaldr2::AnalysisState& st = kaldr2::analysis();
  EXPECT_EQ(st.dimensionNames[1], "");
  EXPECT_EQ(st.attributeLists[1][1], "no more");
  EXPECT_EQ(st.keptIdeas[1], "");
  EXPECT_EQ(st.pastFirstStep, 0);
  // The random state must equal the start seed again, so that draws made in the first analysis do
  // not affect the second.
  EXPECT_EQ(st.random.state(), startSeed());

  // These keys follow those of the whole analysis. Two Downs reach option 3 only if the menu
  // pointer also starts on row 18 again.
  s.key(' ');
  down(s);
  down(s);
  enter(s);
  con::Outcome o = runProgram(s);
  ASSERT_EQ(o.kind, con::Outcome::Exited);
  EXPECT_EQ(o.status, 0);
}

}  // namespace
}  // namespace kaldr2_test
