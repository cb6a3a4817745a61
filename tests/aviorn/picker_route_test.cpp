// The route picker: TAB lists the next five routes, SPACE moves the arrow
// down, ENTER chooses the route beside the arrow; other keys do nothing.
#include <gtest/gtest.h>

#include <string>

#include "aviorn/screens/route_picker.h"
#include "aviorn/sim/sim_state.h"
#include "console/colours.h"
#include "console/console.h"
#include "console/scripted.h"
#include "tests/support/golden.h"

using namespace aviorn;  // the game under test

namespace {

struct PickerRun {
  con::Outcome outcome;
  con::Screen screen;
  // Stays -1 when the keys run out before ENTER, which tells an unfinished choice from route 0.
  int picked = -1;
};

PickerRun runPicker(const con::Script& script) {
  resetSimState();
  initialiseRoutes(sim());
  con::ScriptedConsole sc(script);
  con::textColor(con::kYellow);
  PickerRun run;
  run.outcome = sc.run([&] { run.picked = pickRoute(); });
  run.screen = sc.screen();
  return run;
}

PickerRun runPicker(const std::string& keys) {
  con::Script script;
  script.keys(keys);
  return runPicker(script);
}

// rowText keeps the trailing blanks, so substr stays in range, and these rows are plain ASCII, so
// offset 59 is column 60.
std::string listed(const con::Screen& s, int row) { return s.rowText(row).substr(59, 5); }
// Takes in rows 16 and 22, one beyond each end of the list, so an arrow drawn outside rows 17 to
// 21 shows up too.
std::string arrowColumn(const con::Screen& s) {
  std::string a;
  for (int row = 16; row <= 22; ++row) a += s.rowText(row).substr(54, 2) + "|";
  return a;
}

TEST(RoutePicker, EnterChoosesTheRouteBesideTheArrow) {
  struct Case {
    const char* name;
    std::string keys;
    int route;
  };
  // The route is 5 * (tabs % 12) + spaces % 5. Eleven tabs and two spaces give 55 + 2 = 57; three
  // spaces and a tab give 5 + 3 = 8.
  const Case cases[] = {
      {"enter at once", "\r", 0},
      {"two spaces", "  \r", 2},
      {"five spaces bring the arrow back", "     \r", 0},
      {"six spaces", "      \r", 1},
      {"eleven tabs, arrow on row 19", std::string(11, '\t') + "  \r", 57},
      {"twelve tabs list routes 0 to 4 again", std::string(12, '\t') + " \r", 1},
      {"tab keeps the arrow's row", "   \t\r", 8},
      {"other keys are ignored", "x1Z\x1bq9\x08 \r", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PickerRun run = runPicker(c.keys);
    EXPECT_EQ(run.outcome.kind, con::Outcome::Returned);
    EXPECT_EQ(run.picked, c.route);
    // The choice is both returned and kept in the picker's own state, and the two must agree.
    EXPECT_EQ(routePicker().pickedRoute, c.route);
    EXPECT_EQ(sim().answerKey, con::kEnter);
    EXPECT_EQ(arrowColumn(run.screen), "  |  |  |  |  |  |  |");  // the arrow is erased
  }
}

TEST(RoutePicker, ExtendedKeysAreIgnored) {
  con::Script script;
  // An extended key arrives as two codes, and neither may count as a step, so only the one space
  // moves the arrow.
  script.ext(con::kScanDown).ext(con::kScanPgDn).key(' ').key('\r');
  PickerRun run = runPicker(script);
  EXPECT_EQ(run.picked, 1);
}

TEST(RoutePicker, FirstListWithItsHeadingsArrowAndPrompt) {
  // There is no ENTER, so the run stops at the wait for a third key with the arrow still drawn.
  PickerRun run = runPicker("  ");
  EXPECT_EQ(run.outcome.kind, con::Outcome::ScriptEnded);
  EXPECT_TRUE(golden::screenText(run.screen, {
      "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
      "                                                           Destn     Seats",
      "                                                           Abrdn     150",
      "                                                           Alict     250",
      "                                                      =>   Amstd     200",
      "                                                           Athen     250",
      "                                                           Belft     100",
      "",
      "               TAB : new list ENTER to select SPACEBAR to move =>",
  }));
  // Drawn in the colour in force, which the picker leaves set.
  EXPECT_EQ(run.screen.rowFg(19).substr(54, 20), "ee777eeeee77777eee77");
  EXPECT_EQ(run.screen.fg, 14);
  // The arrow counts from 0 on row 17, so 2 means row 19.
  EXPECT_EQ(routePicker().pickerArrow, 2);
}

TEST(RoutePicker, ArrowStepsDownAndComesBackToTheFirstRow) {
  const char* expected[] = {
      "  |=>|  |  |  |  |  |",  // no key
      "  |  |=>|  |  |  |  |",
      "  |  |  |=>|  |  |  |",
      "  |  |  |  |=>|  |  |",
      "  |  |  |  |  |=>|  |",
      "  |=>|  |  |  |  |  |",  // five spaces: back on row 17
  };
  // The number of spaces is also the index of the expected column, so index 5 repeats index 0.
  for (int spaces = 0; spaces <= 5; ++spaces) {
    SCOPED_TRACE(spaces);
    PickerRun run = runPicker(std::string(static_cast<std::size_t>(spaces), ' '));
    EXPECT_EQ(arrowColumn(run.screen), expected[spaces]);
  }
}

TEST(RoutePicker, TabShowsTheNextFiveRoutesAndWrapsAfterTheLast) {
  // Twelve lists of five cover the 60 routes: eleven tabs reach the last one, 55 to 59, and a
  // twelfth goes back to route 0.
  PickerRun run = runPicker(std::string(11, '\t'));
  const char* last[] = {"Vrona", "Volgd", "Viena", "Warsw", "Zurch"};
  for (int n = 0; n < 5; ++n) EXPECT_EQ(listed(run.screen, 17 + n), last[n]);
  EXPECT_EQ(run.screen.rowText(19).substr(69, 3), "200");

  run = runPicker(std::string(12, '\t'));
  const char* first[] = {"Abrdn", "Alict", "Amstd", "Athen", "Belft"};
  for (int n = 0; n < 5; ++n) EXPECT_EQ(listed(run.screen, 17 + n), first[n]);

  // The new list starts at route 5, while the arrow stays on row 20, the fifth row that
  // arrowColumn collects.
  run = runPicker("   \t");  // arrow on row 20, then the next list
  EXPECT_EQ(listed(run.screen, 17), "Berln");
  EXPECT_EQ(arrowColumn(run.screen), "  |  |  |  |=>|  |  |");
}

}  // namespace
