// Typed entries keep to their place on the screen: a refused entry is read
// again where it was typed and its message breaks no frame, however often it
// is refused; every entry is cut to what its field holds, and what an entry
// leaves behind is blanked.
#include "kaldr2_fixture.h"
#include "tests/support/golden.h"
#include "tests/support/screen_text.h"

namespace kaldr2_test {
namespace {

using golden::repeat;

// The frame of the review screen: its box of combinations.
std::vector<std::string> reviewFrame() {
  std::vector<std::string> rows;
  overlay(rows, 6, 1, "╔" + repeat(47, "═") + "╗");
  for (int r = 7; r <= 13; ++r) overlay(rows, r, 1, "║" + std::string(47, ' ') + "║");
  overlay(rows, 14, 1, "╚" + repeat(47, "═") + "╝");
  while (rows.size() < 25) rows.emplace_back();
  return rows;
}

// Every box and shade cell of `frame` is still on the screen.
::testing::AssertionResult frameWhole(const con::Screen& s, const std::vector<std::string>& frame) {
  const std::string drawn = con::fromUtf8("╔╗╚╝═║▒");
  std::string broken;
  for (int r = 1; r <= static_cast<int>(frame.size()) && r <= con::kRows; ++r) {
    std::string want = con::fromUtf8(frame[static_cast<std::size_t>(r - 1)]);
    for (int c = 1; c <= static_cast<int>(want.size()) && c <= con::kCols; ++c) {
      char w = want[static_cast<std::size_t>(c - 1)];
      if (drawn.find(w) != std::string::npos && s.cell(r, c).ch != static_cast<std::uint8_t>(w)) {
        broken += "\n  row " + std::to_string(r) + ": " + s.rowText(r);
        break;
      }
    }
  }
  if (s.scrollCount != 0) broken += "\n  the screen scrolled " + std::to_string(s.scrollCount) + " rows";
  if (broken.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "frame broken:" << broken;
}

// The keys to the review with one attribute per dimension, then Rephrase.
con::Script toRephrase() {
  con::Script s = toAttributes();
  ownAttribute(s, "metal", true);
  for (const char* a : {"pyramid", "huge", "children", "999"}) ownAttribute(s, a);
  for (int i = 0; i < 5; ++i) down(s);
  return enter(s);
}

con::Script toNumber() {
  con::Script s = toAttributes();
  s.steps.pop_back();  // not "n" at the question, but "y"
  return s.key('y');
}

con::Script toOwnAttribute() {
  con::Script s = toAttributes();
  return escape(s);
}

con::Script toFirstName() {
  con::Script s;
  return s.key(' ').key(con::kEnter);
}

struct RefusalCase {
  const char* name;
  con::Script (*keys)();
  const char* refused;
  int row, col;          // where the entry is typed
  int noteRow, noteCol;  // where "Redo from start" stands
  bool workScreen;       // else the review screen
  const char* accepted;
};

const RefusalCase kRefusalCases[] = {
    {"a dimension name", toFirstName, "long, narrow", 7, 3, 22, 5, true, "Shape"},
    {"the number of a dimension", toNumber, "two", 21, 47, 22, 5, true, "2"},
    {"an own attribute", toOwnAttribute, "long, narrow", 9, 3, 12, 5, true, "long narrow"},
    {"a rephrase", toRephrase, "big, round", 21, 16, 24, 5, false, "a big round carton"},
};

TEST_F(Kaldr2Test, RefusalsAreReadAgainInPlaceAndKeepTheFrameWhole) {
  for (const RefusalCase& c : kRefusalCases) {
    const std::vector<std::string> frame = c.workScreen ? kWorkScreen : reviewFrame();
    con::Script s = c.keys();
    for (int i = 1; i <= 5; ++i) {
      s.line(c.refused);
      runProgram(s);
      EXPECT_TRUE(frameWhole(screen(), frame)) << c.name << ", refusal " << i;
      EXPECT_EQ(at(c.noteRow, c.noteCol, 15), "Redo from start") << c.name;
      EXPECT_EQ(at(c.row, c.col, 12), std::string(12, ' ')) << c.name << ": the refused text blanked";
      EXPECT_EQ(screen().cursorRow, c.row) << c.name;
      EXPECT_EQ(screen().cursorCol, c.col) << c.name;
    }
    s.line(c.accepted);
    runProgram(s);
    EXPECT_TRUE(frameWhole(screen(), frame)) << c.name << ", accepted";
    EXPECT_NE(at(c.noteRow, c.noteCol, 15), "Redo from start") << c.name << ": the note blanked";
  }
  // What each accepted entry gave, from the last run of each stage.
  con::Script name = toFirstName();
  name.line("long, narrow").line("Shape");
  runProgram(name);
  EXPECT_EQ(kaldr2::analysis().dimensionNames[1], "Shape");
  EXPECT_EQ(at(22, 5, 15), std::string(15, ' '));
  EXPECT_EQ(at(21, 5, 46), "   Enter second dimension - upto 14 letters   ");

  con::Script number = toNumber();
  number.line("two").line("two").line("2");
  runProgram(number);
  EXPECT_EQ(at(21, 5, 46), "   Enter second dimension - upto 14 letters   ");

  con::Script rephrase = toRephrase();
  rephrase.line("big, round").line("a big round carton");
  runProgram(rephrase);
  EXPECT_EQ(kaldr2::analysis().keptIdeas[1], "a big round carton");
  for (int r : {21, 22, 24}) EXPECT_EQ(row(r), "") << r;
}

// Each entry takes what its field holds and no more: names and attributes
// 14 letters, the number of a dimension 4, a rephrase the rest of row 21 and
// row 22. A paste past the end rings the bell once.
TEST_F(Kaldr2Test, EveryEntryIsCutToItsField) {
  const std::string longText(200, 'x');
  con::Script s = toFirstName();
  s.line(longText);
  runProgram(s);
  EXPECT_EQ(kaldr2::analysis().dimensionNames[1], std::string(14, 'x'));
  EXPECT_EQ(at(7, 1, 19), "▒▒" + std::string(14, 'x') + " ▒▒");
  EXPECT_EQ(beeps(), 1);

  s.line("b").line("c").line(longText);
  runProgram(s);
  EXPECT_EQ(at(7, 52, 19), "▒▒" + std::string(14, 'x') + "  ▒");
  EXPECT_TRUE(frameWhole(screen(), kWorkScreen));

  s.key('y').line("   1234567");
  runProgram(s);
  EXPECT_EQ(at(21, 5, 46), "   Enter first dimension -  upto 14 letters   ");  // "   1" was taken
  EXPECT_EQ(at(21, 51, 8), std::string(8, ' '));  // nothing of the number left behind the prompt

  con::Script a = toOwnAttribute();
  a.line(longText);
  runProgram(a);
  EXPECT_EQ(kaldr2::analysis().attributeLists[1][1], std::string(14, 'x'));
  EXPECT_EQ(at(9, 1, 19), "▒▒" + std::string(14, 'x') + " ▒▒");
  EXPECT_TRUE(frameWhole(screen(), kWorkScreen));

  con::Script r = toRephrase();
  r.text(longText);
  runProgram(r);
  EXPECT_EQ(at(21, 5, 76), "Rephrase : " + std::string(65, 'x'));
  EXPECT_EQ(at(22, 1, 80), std::string(80, 'x'));
  EXPECT_EQ(screen().scrollCount, 0);
  r.key(con::kEnter);
  runProgram(r);
  EXPECT_EQ(kaldr2::analysis().keptIdeas[1], std::string(145, 'x'));
  for (int row21 : {21, 22, 24}) EXPECT_EQ(row(row21), "") << row21;  // nothing left behind
  EXPECT_EQ(row(23), "         Enter choice");
  EXPECT_TRUE(frameWhole(screen(), reviewFrame()));
}

// Whatever the names and attributes hold, the lines of the combination stay
// inside the box: its right border and the choice panel are never written over.
TEST_F(Kaldr2Test, LongLinesOfTheCombinationStayInsideTheBox) {
  prepare({std::string(30, 'N'), "Shape", std::string(14, 'S'), "Users"},
          {{std::string(30, 'a')}, {"round"}, {std::string(14, 'b')}, {"adults"}});
  call([] { kaldr2::reviewCombinations(); });
  EXPECT_EQ(at(8, 5, 41), (std::string(30, 'N') + " : " + std::string(30, 'a')).substr(0, 41));
  EXPECT_EQ(at(8, 46, 3), "   ");
  EXPECT_EQ(at(10, 5, 41), std::string(14, 'S') + " : " + std::string(14, 'b') + std::string(10, ' '));
  EXPECT_EQ(at(8, 50, 23), "     <-     *     ->   ");
  EXPECT_TRUE(frameWhole(screen(), reviewFrame()));
  // The kept combination is whole all the same.
  EXPECT_EQ(kaldr2::analysis().combinationText, std::string(30, 'a') + " round " + std::string(14, 'b') + " adults");
}

}  // namespace
}  // namespace kaldr2_test
