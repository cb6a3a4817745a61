// Naming the four dimensions and correcting one of them.
#include "kaldr2_fixture.h"
#include "tests/support/golden.h"

namespace kaldr2_test {
namespace {

// The space leaves the title screen and ENTER takes option 1, where the menu pointer starts. Tests
// add to this script and rerun it, and each run replays every key from start-up.
con::Script toDimensions() {
  con::Script s;
  s.key(' ').key(con::kEnter);
  return s;
}

TEST_F(Kaldr2Test, WorkScreenAtTheFirstDimension) {
  // The run ends because the keys run out while the program is still waiting for the first name,
  // so the screen is caught at that prompt.
  con::Outcome o = runProgram(toDimensions());
  EXPECT_EQ(o.kind, con::Outcome::ScriptEnded);
  std::vector<std::string> want = kWorkScreen;
  overlay(want, 12, 5, " Example dimensions - material, size, colour, end user ");
  overlay(want, 21, 5, "   Enter first dimension -  upto 14 letters   ");
  EXPECT_TRUE(golden::screenText(screen(), want));
  EXPECT_TRUE(golden::screenFg(screen(), std::vector<std::string>(25, "f")));
  EXPECT_TRUE(golden::screenBg(screen(), std::vector<std::string>(25, "1")));
  EXPECT_EQ(screen().scrollCount, 0);
  // Row 7 opens with two shade cells, so the first name cell starts at column 3.
  EXPECT_EQ(screen().cursorRow, 7);
  EXPECT_EQ(screen().cursorCol, 3);
}

TEST_F(Kaldr2Test, TheFourPromptsAndNames) {
  const std::vector<std::string> prompts = {
      "   Enter second dimension - upto 14 letters   ",
      "   Enter third dimension - upto 14 letters    ",
      "   Enter fourth dimension - upto 14 letters   ",
      "Do you want to change any of these dimensions? Y/N ",
  };
  // The padded and the empty name are both accepted as typed. Neither stops the sequence of
  // prompts.
  const std::vector<std::string> names = {"Material", "  Shape  ", "", "End user"};
  con::Script s = toDimensions();
  // The script grows by one name per pass. After names[i] the screen shows the prompt for the next
  // step, so prompts starts at the second dimension and ends with the question.
  for (std::size_t i = 0; i < names.size(); ++i) {
    s.line(names[i]);
    runProgram(s);
    EXPECT_EQ(at(21, 5, static_cast<int>(prompts[i].size())), prompts[i]) << i;
  }
  // The four cells start at columns 3, 20, 37 and 54. The blanks before "Shape" therefore show
  // from column 20.
  EXPECT_EQ(at(7, 1, 70), "▒▒Material       ▒▒  Shape        ▒▒               ▒▒End user        ▒");
  const kaldr2::AnalysisState& st = kaldr2::analysis();
  EXPECT_EQ(st.dimensionNames[2], "Shape");  // shown as typed, kept without the blanks at both ends
  EXPECT_EQ(st.dimensionNames[3], "");
  EXPECT_EQ(screen().cursorRow, 22);  // the question ends its line
  EXPECT_EQ(screen().cursorCol, 1);

  // The 'x' is passed over and the 'n' after it leads on to attribute entry.
  s.key('x').key('n');
  runProgram(s);
  EXPECT_EQ(at(21, 5, 5), "     ");  // the question blanked
  EXPECT_EQ(at(12, 5, 71), "Use UP and DOWN keys to select attributes - ESCAPE to enter your own   ");
}

TEST_F(Kaldr2Test, ChangingOneDimensionReturnsStraightToTheQuestion) {
  con::Script s = toDimensions();
  s.line("Material").line("Shape").line("Size").line("Users").key('Y');
  runProgram(s);
  EXPECT_EQ(at(21, 5, 42), "Which dimension ? - type in the number :? ");
  // Columns 2 to 77 are the inside of the message box, so the answered question leaves nothing on
  // row 22 between the borders.
  EXPECT_EQ(at(22, 2, 76), std::string(76, ' '));

  s.line("3");
  runProgram(s);
  EXPECT_EQ(at(21, 5, 46), "   Enter third dimension - upto 14 letters    ");
  EXPECT_EQ(at(7, 37, 15), "               ");  // the cell blanked for the new name

  s.line("Colour");
  runProgram(s);
  EXPECT_EQ(at(21, 5, 51), "Do you want to change any of these dimensions? Y/N ");
  const kaldr2::AnalysisState& st = kaldr2::analysis();
  EXPECT_EQ(st.dimensionNames[3], "Colour");
  EXPECT_EQ(st.dimensionNames[4], "Users");
  // The flag is still set when the question returns. The name just typed led back here and not to
  // the prompt for the fourth dimension.
  EXPECT_EQ(st.changingOneDimension, 1);

  // The first dimension too comes back to the question, not to the second.
  s.key('y').line("1").line("Stuff");
  runProgram(s);
  EXPECT_EQ(at(21, 5, 51), "Do you want to change any of these dimensions? Y/N ");
  EXPECT_EQ(kaldr2::analysis().dimensionNames[1], "Stuff");
  EXPECT_EQ(kaldr2::analysis().dimensionNames[2], "Shape");
}

TEST_F(Kaldr2Test, ANumberOutsideOneToFiveAsksAgain) {
  struct Case {
    const char* typed;
    bool again;
    const char* next;  // the prompt that follows when accepted
  };
  // The range is tested on the number as typed, before rounding: 0.9 and 5.1 ask again although
  // they would round to 1 and 5. Within the range 1.5 and 2.5 both give 2, and 3.4 gives 3. A
  // plain 5 leads to attribute entry and has its own test.
  const std::vector<Case> cases = {
      {"0", true, ""},
      {"6", true, ""},
      {"-2", true, ""},
      {"", true, ""},
      {"5.1", true, ""},
      {"0.9", true, ""},
      {"4", false, "   Enter fourth dimension - upto 14 letters   "},
      {"1.5", false, "   Enter second dimension - upto 14 letters   "},  // a half goes to the even neighbour
      {"2.5", false, "   Enter second dimension - upto 14 letters   "},
      {"3.4", false, "   Enter third dimension - upto 14 letters    "},
  };
  for (const Case& c : cases) {
    con::Script s = toDimensions();
    s.line("a").line("b").line("c").line("d").key('y').line(c.typed);
    runProgram(s);
    if (c.again) {
      EXPECT_EQ(at(21, 5, 42), "Which dimension ? - type in the number :? ") << c.typed;
      // A blank row 22 tells this case from text that is no number, which puts "Redo from start"
      // there.
      EXPECT_EQ(at(22, 2, 76), std::string(76, ' ')) << c.typed;
    } else {
      EXPECT_EQ(at(21, 5, 46), c.next) << c.typed;
    }
  }
}

TEST_F(Kaldr2Test, TextThatIsNoNumberIsRefusedWhereItWasTyped) {
  con::Script s = toDimensions();
  s.line("a").line("b").line("c").line("d").key('y').line("two");
  runProgram(s);
  EXPECT_EQ(at(22, 5, 15), "Redo from start");
  // The question fills columns 5 to 46, so the answer starts at column 47. The blanks after it
  // show that "two" was wiped.
  EXPECT_EQ(at(21, 5, 48), "Which dimension ? - type in the number :?       ");
  EXPECT_EQ(screen().cursorRow, 21);
  EXPECT_EQ(screen().cursorCol, 47);
  s.line("2");
  runProgram(s);
  EXPECT_EQ(at(21, 5, 46), "   Enter second dimension - upto 14 letters   ");
  EXPECT_EQ(at(22, 5, 15), std::string(15, ' '));
}

TEST_F(Kaldr2Test, FiveStartsAttributeEntryWithoutClearingThePromptRows) {
  con::Script s = toDimensions();
  s.line("a").line("b").line("c").line("d").key('y').line("5");
  runProgram(s);
  EXPECT_EQ(at(12, 5, 71), "Use UP and DOWN keys to select attributes - ESCAPE to enter your own   ");
  EXPECT_EQ(at(21, 5, 5), "Which");  // left of the words, the question is still there
  // The random words start at column 10, which leaves the first five letters of the question on
  // row 21 uncovered.
  EXPECT_EQ(at(22, 5, 10), "     Maxim");
  // Slot 1 is next in all four lists, so no attribute has been stored yet.
  for (int d = 1; d <= 4; ++d) EXPECT_EQ(kaldr2::analysis().nextSlot[d], 1);

  // The "N" path blanks row 21 instead.
  con::Script n = toDimensions();
  n.line("a").line("b").line("c").line("d").key('N');
  runProgram(n);
  EXPECT_EQ(at(21, 5, 5), "     ");
}

TEST_F(Kaldr2Test, AQuestionKeyOtherThanYesOrNoIsIgnored) {
  con::Script s = toDimensions();
  s.line("a").line("b").line("c").line("d").key('x').key(con::kEnter).ext(con::kScanUp);
  runProgram(s);
  EXPECT_EQ(at(21, 5, 51), "Do you want to change any of these dimensions? Y/N ");
  // Row 12 still holds the examples, so none of the three keys started attribute entry.
  EXPECT_EQ(at(12, 5, 20), " Example dimensions ");
}

}  // namespace
}  // namespace kaldr2_test
