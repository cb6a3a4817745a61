// The review of previous data: the bar lengths, the measure chosen by its
// letter, and the chart in the lower window.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "aviorn/screens/dialogs.h"
#include "aviorn/screens/previous_data_review.h"
#include "aviorn/sim/sim_state.h"
#include "console/colours.h"
#include "console/console.h"
#include "console/scripted.h"
#include "tests/support/golden.h"

using namespace aviorn;  // the game under test

namespace {

// A bar is value * 50 / largest, cut to a whole number but at least 1, with the largest counted as
// at least 1. In the second case 95 * 50 / 120 = 39.6 gives 39 stars, while 0 and -3 still get
// one.
TEST(ReviewBars, LengthsScaledToTheLargestValueOfAtLeastOne) {
  struct Case {
    std::array<float, 5> values;
    std::array<int, 5> bars;
  };
  // The third and fourth cases have no value above 0; the divisor of at least 1 keeps them from
  // dividing by zero. In the last case 29999 * 50 / 3000000 = 0.49 is raised to 1, and 60000 gives
  // exactly 1.
  const Case cases[] = {
      {{7, 7, 7, 7, 7}, {50, 50, 50, 50, 50}},
      {{0, 95, 95, 120, -3}, {1, 39, 39, 50, 1}},
      {{0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}},
      {{-5, -1, -200, -0.5f, 0}, {1, 1, 1, 1, 1}},
      {{0.5f, 0, 0.99f, 0.01f, 1}, {25, 1, 49, 1, 50}},
      {{-300000, 1500000, 3000000, 29999, 60000}, {1, 25, 50, 1, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(barLengths(c.values), c.bars);
}

// Holds the screen by value, because the console it is read from is local to runReview and is gone
// when the caller checks the result.
struct ReviewRun {
  con::Outcome outcome;
  con::Screen screen;
};

// Route 0 (Abrdn) is picked with ENTER; then the given keys.
ReviewRun runReview(const std::string& keys) {
  con::Script script;
  script.key('\r').keys(keys);
  con::ScriptedConsole sc(script);
  con::textColor(con::kWhite);
  ReviewRun run;
  run.outcome = sc.run(reviewPreviousData);
  run.screen = sc.screen();
  return run;
}

void newGame() {
  // The simulation state is shared by the tests, so it is reset before the routes are filled in;
  // otherwise history written by one test could show up in another's chart.
  resetSimState();
  initialiseRoutes(sim());
}

TEST(ReviewChart, OptionPromptUnderTheRoutePicked) {
  newGame();
  ReviewRun run = runReview("");
  EXPECT_EQ(run.outcome.kind, con::Outcome::ScriptEnded);
  EXPECT_TRUE(golden::screenText(run.screen, {
      "", "", "", "", "", "", "", "", "", "", "", "", "", "",
      "------------------------------------------------------------------------------",
      " Which result do you wish to review?     Abrdn             Destn     Seats",
      " a=price, b=return on sales, c=return on investment        Abrdn     150",
      " d=flights e=profit, f=capacity used, g=market share       Alict     250",
      " h=costs, i=sales j=promotion k=cancellations              Amstd     200",
      " Enter the option you require :                            Athen     250",
      "                                                           Belft     100",
      "",
      "               TAB : new list ENTER to select SPACEBAR to move =>",
  }));
  EXPECT_EQ(run.screen.rowFg(15).substr(0, 78), std::string(78, 'f'));
  // The prompt fills columns 1 to 31, and the cursor waits right behind it for the option letter.
  EXPECT_EQ(run.screen.rowFg(20).substr(0, 31), std::string(31, 'e'));
  EXPECT_EQ(run.screen.cursorRow, 20);
  EXPECT_EQ(run.screen.cursorCol, 32);
}

TEST(ReviewChart, FiveDaysOfTheFareOldestFirst) {
  newGame();
  const float fares[] = {0, 95, 95, 120, -3};
  for (int d = 0; d < 5; ++d) sim().history.at(0, d, kHistPrice) = fares[d];
  // The "a" picks the fare and the "Q" closes the chart; the closing key is stored in lower case.
  ReviewRun run = runReview("aQ");
  EXPECT_EQ(run.outcome.kind, con::Outcome::Returned);
  EXPECT_TRUE(golden::screenText(run.screen, {
      "", "", "", "", "", "", "", "", "", "", "", "", "", "",
      "------------------------------------------------------------------------------",
      " 5 most recent periods -  price Abrdn",
      "1 *      0",
      "2 ***************************************     95",
      "3 ***************************************     95",
      "4 **************************************************    120",
      "5 *     -3",
      "",
      "",
      "Press any key to continue",
  }));
  EXPECT_EQ(run.screen.rowFg(17).substr(0, 10), std::string(10, 'e'));
  EXPECT_EQ(run.screen.rowFg(24).substr(0, 25), std::string(25, 'e'));
  EXPECT_EQ(run.screen.fg, 15);
  EXPECT_EQ(sim().answerKey, 'q');
  EXPECT_EQ(run.screen.scrollCount, 0);
}

// Each letter shows its own measure under its label; upper case works the
// same; any other key shows the fares.
TEST(ReviewChart, EachOptionKeyShowsItsMeasure) {
  struct Case {
    char key;
    int measure;
    const char* label;
  };
  const Case cases[] = {
      {'a', 0, " price "},          {'b', 1, " return on sales "}, {'c', 2, " return on investment "},
      {'d', 3, " flights "},        {'e', 4, " profit "},          {'f', 5, " capacity used "},
      {'g', 6, " market share "},   {'h', 7, " costs "},           {'i', 8, " sales "},
      {'j', 9, " promotion "},      {'k', 10, " cancellations "},  {'C', 2, " return on investment "},
      {'K', 10, " cancellations "}, {'l', 0, " price "},           {'5', 0, " price "},
      {'\r', 0, " price "},         {' ', 0, " price "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("key ") + c.key);
    newGame();
    // Gives each measure and day its own figure, 100 * measure + day + 1, so a chart of the wrong
    // measure can't pass: for "k", measure 10, the newest day holds 1005.
    for (int d = 0; d < 5; ++d)
      for (int m = 0; m < kHistoryMeasures; ++m) sim().history.at(0, d, m) = float(100 * m + d + 1);
    ReviewRun run = runReview(std::string(1, c.key) + "x");
    EXPECT_EQ(run.screen.rowText(16), (std::string(" 5 most recent periods - ") + c.label + "Abrdn").append(80, ' ').substr(0, 80));
    char last[16];
    std::snprintf(last, sizeof last, " %6.0f", double(100 * c.measure + 5));
    // Row 21 is the fifth bar, the newest day. The leading blanks are part of the text searched
    // for, so the 5 of measure 0 isn't found inside 105.
    EXPECT_NE(run.screen.rowText(21).find(last), std::string::npos) << run.screen.rowText(21);
  }
}

TEST(ReviewChart, ChartOfTheRoutePickedFromALaterList) {
  newGame();
  sim().history.at(57, 4, kHistFlightsPerDay) = 9;
  con::Script script;
  // The picker lists five routes at a time, so eleven TABs lead to route 55, two SPACEs move on to
  // 57 and ENTER picks it; "d" then asks for the flights and "x" closes the chart.
  for (int i = 0; i < 11; ++i) script.key(con::kTab);
  script.keys("  \rdx");
  con::ScriptedConsole sc(script);
  sc.run(reviewPreviousData);
  EXPECT_EQ(sc.screen().rowText(16).substr(0, 40), " 5 most recent periods -  flights Viena ");
  // The longest line ends at column 59.
  EXPECT_EQ(sc.screen().rowText(21), "5 " + std::string(50, '*') + "      9" + std::string(21, ' '));
}

}  // namespace
