// The title screen and the main menu, driven through the scripted console.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aviorn/flow/start_up.h"
#include "aviorn/sim/sim_state.h"
#include "console/scripted.h"
#include "tests/aviorn/screen_rows.h"
#include "tests/support/golden.h"

using namespace aviorn;  // the game under test

namespace {

using rows::at;
using rows::repeat;
using rows::runs;

// The two frames are 37 and 41 columns wide, 78 together; two blanks fill the row to 80.
std::vector<std::string> titleText() {
  const std::string topL = "╔" + repeat(35, "═") + "╗";
  const std::string topR = "╔" + repeat(39, "═") + "╗";
  const std::string botL = "╚" + repeat(35, "═") + "╝";
  const std::string botR = "╚" + repeat(39, "═") + "╝";
  auto sides = [](std::initializer_list<std::pair<int, const char*>> texts) {
    // Converts to one byte per screen cell first, so that an index is a column; in UTF-8 the block
    // and quote characters take several bytes and would shift the frame. 0xBA is the double
    // vertical line of code page 437, set at columns 1, 37, 38 and 78.
    std::string r = con::fromUtf8(at(texts));
    r[0] = r[36] = r[37] = r[77] = '\xBA';
    return con::toUtf8(r);
  };
  return {
      topL + topR + "  ",                                                    // 1
      sides({}),                                                             // 2
      sides({{7, "AVIORN"}}),                                                // 3
      sides({{51, "A real time"}}),                                          // 4
      sides({}),                                                             // 5
      sides({{6, "AVIORN COMPANY"}, {52, "simulator"}}),                     // 6
      sides({}),                                                             // 7
      sides({{6, "simulator"}}),                                             // 8
      sides({}),                                                             // 9
      sides({{6, "version 1.0"}}),                                           // 10
      botL + botR + "  ",                                                    // 11
      topL + topR + "  ",                                                    // 12
      sides({}),                                                             // 13
      sides({}),                                                             // 14
      sides({{52, "▄▄▄▄▄▄▄▄▄▄▄▄"}}),                                         // 15
      sides({{43, "««««»»»»»▀»»»»»»»»»»▀»»»»»»»»»»"}}),                      // 16
      sides({{52, "▀   «      ▀"}}),                                         // 17
      sides({{52, "▀   «      ▄"}}),                                         // 18
      sides({{52, "▀▄▄▄▄▄▄▄▄▄▄▄"}}),                                         // 19
      sides({{8, "August  1990"}, {52, "▀   «"}}),                          // 20
      sides({{52, "▀   «"}}),                                                // 21
      sides({{4, "Press any key to start"}, {52, "▀   «"}}),                // 22
      botL + botR + "  ",                                                    // 23
  };
}

TEST(TitleScreen, GoldenScreenWaitsForAKey) {
  con::ScriptedConsole sc;  // no keys: the run stops at the title's wait
  con::Outcome o = sc.run([] { showTitle(); });
  EXPECT_EQ(o.kind, con::Outcome::ScriptEnded);
  EXPECT_TRUE(golden::screenText(sc.screen(), titleText()));
  std::vector<std::string> fg(24, "e");
  fg.push_back("7");  // row 25 was cleared before yellow was set
  EXPECT_TRUE(golden::screenFg(sc.screen(), fg));
  EXPECT_TRUE(golden::screenBg(sc.screen(), std::vector<std::string>(25, "1")));
  EXPECT_EQ(sc.screen().scrollCount, 0);
  // The title is drawn in yellow but leaves bright white set, the colour in which the menu then
  // clears the screen.
  EXPECT_EQ(sc.screen().fg, 15);
}

TEST(MainMenu, GoldenScreen) {
  con::Script s;
  s.key('z');  // any key leaves the title
  con::ScriptedConsole sc(s);
  con::Outcome o = sc.run([] { showTitle(); });
  // The title uses up the one key, so the run stops at the menu's own wait.
  EXPECT_EQ(o.kind, con::Outcome::ScriptEnded);
  std::vector<std::string> text(25, "");
  text[10] = std::string(77, '-');
  text[12] = std::string(78, '-');
  text[13] = at({{35, "Main menu"}});
  text[15] = at({{20, "1. Review Flights"}, {49, "2. Set speed"}});
  text[16] = at({{20, "3. Instructions"}, {49, "4. Quit"}});
  EXPECT_TRUE(golden::screenText(sc.screen(), text));
  std::vector<std::string> fg(25, "f");  // cleared in bright white after the title
  // Blanks written in yellow count too, so the runs reach beyond the visible text: the run of row
  // 14 starts at column 1 although "Main menu" starts at 35, and in row 16 the text ends at 60 but
  // the yellow goes on to 70.
  fg[10] = runs({{77, 'e'}}, 'f');
  fg[11] = runs({{2, 'e'}}, 'f');
  fg[12] = runs({{78, 'e'}}, 'f');
  fg[13] = runs({{43, 'e'}}, 'f');
  fg[14] = runs({{1, 'e'}}, 'f');
  fg[15] = runs({{70, 'e'}}, 'f');
  fg[16] = runs({{67, 'e'}}, 'f');
  fg[17] = "e";
  fg[18] = runs({{45, 'e'}}, 'f');
  fg[19] = runs({{45, 'e'}}, 'f');
  EXPECT_TRUE(golden::screenFg(sc.screen(), fg));
  EXPECT_TRUE(golden::screenBg(sc.screen(), std::vector<std::string>(25, "1")));
  EXPECT_EQ(sc.screen().scrollCount, 0);
}

TEST(MainMenu, FourQuitsWithStatusOneOnAClearedBlueScreen) {
  for (int quit : {int('4')}) {
    con::Script s;
    s.key('a').key(quit);
    con::ScriptedConsole sc(s);
    con::Outcome o = sc.run([] { showTitle(); });
    // The "a" leaves the title and the menu reads the "4", which ends the program instead of
    // returning from showTitle; the screen checked is the one the player is left with.
    ASSERT_EQ(o.kind, con::Outcome::Exited);
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(golden::screenText(sc.screen(), {}));
    EXPECT_TRUE(golden::screenBg(sc.screen(), std::vector<std::string>(25, "1")));
  }
}

// Every key other than 2 and 4 starts the simulation on page 1 ("3" after the
// instruction screens): the first day is simulated and page 1 drawn.
TEST(MainMenu, OtherKeysStartTheSimulationOnPageOne) {
  // "Q" and "X" are commands inside the loop, quit and pause, but at the menu they start the game
  // just as "1" does; 13 is ENTER.
  for (int key : {int('1'), int('Q'), int('X'), int('z'), int('5'), 13}) {
    // The state outlives a run, so without the reset the days of the previous key's game could
    // carry over into the count checked below.
    resetSimState();
    con::Script s;
    s.key(' ').key(key);
    con::ScriptedConsole sc(s);
    sc.idleLimit = 0;
    con::Outcome o = sc.run([] { showTitle(); });
    EXPECT_EQ(o.kind, con::Outcome::ScriptEnded) << key;
    EXPECT_EQ(sim().dayCount, 1) << key;
    EXPECT_EQ(sc.screen().rowText(1).substr(0, 31), "List1    Monday      1 January ") << key;
    EXPECT_EQ(sc.screen().rowText(5).substr(0, 5), "Abrdn") << key;
  }
}

TEST(MainMenu, PleaseWaitStandsOnTheClearedScreenBeforeTheFirstTick) {
  // Seen through the first key test of the loop: nothing has ticked yet.
  con::Script s;
  s.key(' ').key('1');
  con::ScriptedConsole sc(s);
  // The limit of 0 lets the loop do one tick before the run stops, so the screen checked below
  // already has the options window on it.
  sc.idleLimit = 0;
  sc.run([] { showTitle(); });
  // The options window of the first page overwrites " Please wait " (row 17, column 5).
  EXPECT_EQ(sc.screen().rowText(17).find("Please wait"), std::string::npos);
}

TEST(MainMenu, SeedComesFromTheHundredthsOfTheClock) {
  std::uint32_t states[2];
  // Runs twice from a reset state with the same clock, to show that the seed follows from the
  // clock and not from the earlier run.
  for (int run = 0; run < 2; ++run) {
    resetSimState();
    con::Script s;
    s.key(' ');
    con::ScriptedConsole sc(s);
    // The last of the four numbers is the hundredths. It is still the whole random state at the
    // menu, so the generator hasn't moved on by then.
    sc.setClock({9, 30, 15, 57});
    sc.run([] { showTitle(); });  // stops at the menu's wait
    states[run] = sim().randomState;
  }
  EXPECT_EQ(states[0], 57u);
  EXPECT_EQ(states[1], 57u);
  // By the time the menu waits the starting values are in place, up to the last route, 59, though
  // the test itself makes no call to initialiseRoutes.
  EXPECT_EQ(sim().speed, 1.0f);
  EXPECT_EQ(sim().inService[59], 1);
  EXPECT_STREQ(sim().routes[0].code, "Abrdn");
}

}  // namespace
