// The screen model: both manners of writing, the window, positions, colours.
#include <gtest/gtest.h>

#include "console/colours.h"
#include "console/console.h"
#include "console/scripted.h"
#include "tests/support/golden.h"

namespace {

// GoogleTest builds a new fixture, and so a new scripted console, for every run, once per manner
// in the list below. The manner is set through a free function, not through sc, so the body must
// set it before writing.
class ScreenTest : public ::testing::TestWithParam<con::Manner> {
 protected:
  con::ScriptedConsole sc;
};

TEST_P(ScreenTest, TwentyFourFullRowsFillTheScreenWithoutScrolling) {
  con::setManner(GetParam());
  for (int r = 0; r < 24; ++r) con::write(std::string(80, static_cast<char>('A' + r)));
  // Writing counted rows from 0, reading counts from 1: row 1 must hold 'A' and row 24 'X'. After
  // the last full row the manners leave the cursor in different places, yet neither may touch row
  // 25 or scroll.
  for (int r = 1; r <= 24; ++r) EXPECT_EQ(sc.screen().rowText(r), std::string(80, static_cast<char>('A' + r - 1)));
  EXPECT_EQ(sc.screen().rowText(25), std::string(80, ' '));
  EXPECT_EQ(sc.screen().scrollCount, 0);
}

INSTANTIATE_TEST_SUITE_P(BothManners, ScreenTest, ::testing::Values(con::Manner::Immediate, con::Manner::Deferred));

TEST(Screen, EightyCharactersAndALineBreakAdvanceTwoRowsInTheImmediateManner) {
  con::ScriptedConsole sc;
  con::setManner(con::Manner::Immediate);
  con::write(std::string(80, 'x'));
  EXPECT_EQ(con::cursorRow(), 2);
  EXPECT_EQ(con::cursorCol(), 1);
  // The 80th character has already moved the cursor to row 2, so this break is a second step and
  // leaves row 2 empty.
  con::write("\n");
  EXPECT_EQ(con::cursorRow(), 3);
}

TEST(Screen, DeferredMannerWrapsWholeTextsAndWaitsAtColumn80) {
  con::ScriptedConsole sc;
  con::setManner(con::Manner::Deferred);
  con::setPosition(3, 75);
  con::write("abcdefgh");  // does not fit in the 6 columns left: starts on row 4
  EXPECT_EQ(sc.screen().rowText(3), std::string(80, ' '));
  EXPECT_EQ(sc.screen().rowText(4).substr(0, 8), "abcdefgh");
  con::setPosition(5, 75);
  con::write("123456");  // ends exactly at column 80: the cursor stays on row 5
  EXPECT_EQ(con::cursorRow(), 5);
  // The wrap is owed, not done. lineEnd() uses it up and goes from row 5 to 6, not 7; further text
  // carries it out first, which is why 'z' below lands on row 8, column 1.
  EXPECT_TRUE(sc.screen().pendingWrap);
  con::lineEnd();  // one line end moves one row only
  EXPECT_EQ(con::cursorRow(), 6);
  EXPECT_EQ(con::cursorCol(), 1);
  con::setPosition(7, 75);
  con::write("123456");
  con::write("z");  // more text goes to the next row
  EXPECT_EQ(sc.screen().cell(8, 1).ch, 'z');
}

TEST(Screen, NumbersHaveASignPlaceAndATrailingBlank) {
  con::ScriptedConsole sc;
  con::setManner(con::Manner::Deferred);
  con::writeNumber(3);
  // Sign place, digit and trailing blank are three characters, so the cursor ends in column 4; the
  // fourth blank compared here is untouched screen.
  EXPECT_EQ(sc.screen().rowText(1).substr(0, 4), " 3  ");
  EXPECT_EQ(con::cursorCol(), 4);
  EXPECT_EQ(con::numberText(-12), "-12 ");
  EXPECT_EQ(con::numberText(0.5), " .5 ");
  EXPECT_EQ(con::numberText(2.25), " 2.25 ");
}

TEST(Screen, PositionsOutsideTheScreenAreClamped) {
  con::ScriptedConsole sc;
  con::setPosition(0, 64);
  con::write("W");
  // Row and column are clamped separately: row 0 becomes 1 while column 64 stays as asked.
  EXPECT_EQ(sc.screen().cell(1, 64).ch, 'W');
  con::setPosition(99, 99);
  EXPECT_EQ(con::cursorRow(), 25);
  EXPECT_EQ(con::cursorCol(), 80);
  con::setPosition(-5, 0);
  EXPECT_EQ(con::cursorRow(), 1);
  EXPECT_EQ(con::cursorCol(), 1);
}

TEST(Screen, ALineBreakOnTheWindowsBottomRowScrollsOnlyTheWindow) {
  con::ScriptedConsole sc;
  con::setManner(con::Manner::Deferred);
  con::write("banner");
  con::setWindow(5, 10);
  for (int i = 1; i <= 8; ++i) con::writeLine("line " + std::to_string(i));
  EXPECT_EQ(sc.screen().rowText(1).substr(0, 6), "banner");
  EXPECT_EQ(sc.screen().rowText(5).substr(0, 6), "line 4");
  EXPECT_EQ(sc.screen().rowText(9).substr(0, 6), "line 8");
  EXPECT_EQ(sc.screen().rowText(10), std::string(80, ' '));
  EXPECT_EQ(sc.screen().rowText(11), std::string(80, ' '));
  EXPECT_EQ(con::cursorRow(), 10);
}

TEST(Screen, ClearingUsesTheBackgroundInForceAndColoursStick) {
  con::ScriptedConsole sc;
  con::textBackground(con::kBlue);
  con::clearScreen();
  con::textColor(con::kYellow + con::kBlink);
  con::setPosition(2, 3);
  con::write("hi");
  const con::Screen& s = sc.screen();
  EXPECT_TRUE(golden::screenBg(s, std::vector<std::string>(25, "1")));
  EXPECT_EQ(s.cell(2, 3), (con::Cell{'h', 14, true, 1}));
  // Nothing was written here since the clear, so the cell has the blue background but still
  // foreground 7: textColor() affects later text only.
  EXPECT_EQ(s.cell(2, 5), (con::Cell{' ', 7, false, 1}));
  EXPECT_EQ(con::cursorRow(), 2);
  con::setWindow(1, 25);
  con::clearScreen();
  EXPECT_EQ(con::cursorRow(), 1);
  EXPECT_EQ(s.cell(2, 3).ch, ' ');
}

TEST(Cp437, TheWholeTableReachesItsUnicodeCharacters) {
  EXPECT_EQ(con::toUtf8("\xC9\xCD\xBB\xBA\xC8\xBC"), "╔═╗║╚╝");
  EXPECT_EQ(con::toUtf8("\xB0\xB1\xB2\xDB\xDC\xDF\xAE\xAF\x9C"), "░▒▓█▄▀«»£");
  EXPECT_EQ(con::toUtf8("\x01\x02\x7F\xE0\xE1\xFE"), "☺☻⌂αß■");
  EXPECT_EQ(con::cp437ToUnicode(255), U'\u00A0');
  // Every code other than 0, 32 and 255 (shown as blanks) has its own character.
  for (int a = 1; a < 255; ++a)
    for (int b = a + 1; b < 255; ++b)
      if (a != 32 && b != 32) {
        ASSERT_NE(con::cp437ToUnicode(a), con::cp437ToUnicode(b)) << a << " " << b;
      }
  for (int c = 1; c < 255; ++c)
    if (c != 32) {
      // The way back is only well defined because the loop above found no two codes sharing a
      // character.
      EXPECT_EQ(con::unicodeToCp437(con::cp437ToUnicode(c)), c);
    }
  EXPECT_EQ(con::fromUtf8("£ é ╔"), "\x9C \x82 \xC9");
  EXPECT_EQ(con::unicodeToCp437(U'\u20AC'), -1);  // the euro sign has no code
}

}  // namespace
