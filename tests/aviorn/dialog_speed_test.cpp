// The speed dialog: the entries and the speed they give, its lines, and the
// length of the days through the real-time loop afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aviorn/flow/real_time_loop.h"
#include "aviorn/screens/dialogs.h"
#include "aviorn/sim/sim_state.h"
#include "console/colours.h"
#include "console/console.h"
#include "console/scripted.h"
#include "tests/support/golden.h"

using namespace aviorn;  // the game under test

namespace {

struct SpeedRun {
  con::Outcome outcome;
  con::Screen screen;
};

SpeedRun runSpeed(float speedBefore, const std::string& typed) {
  resetSimState();
  initialiseRoutes(sim());
  sim().speed = speedBefore;
  con::Script script;
  script.text(typed).key('\r').key('N');
  con::ScriptedConsole sc(script);
  con::textColor(con::kWhite);
  SpeedRun run;
  run.outcome = sc.run(changeSpeed);
  run.screen = sc.screen();
  return run;
}

TEST(SpeedDialog, EntriesAndTheSpeedTheyGive) {
  struct Case {
    std::string typed;
    float speed;
    bool refused = false;  // " Entry error " on row 22
  };
  const Case cases[] = {
      {"3", 3},       {"5000", 5000}, {"32767", 32767},      {"0", 1},
      {"-5", 1},      {"", 1},        {"slow", 1},           {" 12 days", 12},
      {"\t\t40", 40}, {"-32768", 1},  {"32768", 7, true},    {"40000", 7, true},
      {"-32769", 7, true},            {"99999", 7, true},    {"65539", 7, true},  // never wrapped to 3
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("typed \"" + c.typed + "\"");
    SpeedRun run = runSpeed(7, c.typed);
    EXPECT_EQ(run.outcome.kind, con::Outcome::Returned);
    EXPECT_EQ(sim().speed, c.speed);
    if (c.typed.find('\t') == std::string::npos) {  // a tab clears the screen at the end
      EXPECT_EQ(run.screen.rowText(22).substr(0, 13), c.refused ? " Entry error " : std::string(13, ' '));
      EXPECT_EQ(run.screen.rowText(23).substr(0, 40), "              press any key to continue ");
    }
    EXPECT_EQ(sim().answerKey, 'n');
    EXPECT_EQ(run.screen.fg, 15);
  }
}

TEST(SpeedDialog, ItsLinesInYellow) {
  SpeedRun run = runSpeed(1, "3000");
  EXPECT_TRUE(golden::screenText(run.screen, {
      "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
      "                       The current speed is      1",
      "                   1=Fast   -->    1000 or more = Slow",
      "           THE HIGHER THE NUMBER THE SLOWER THE SPEED - there is no limit",
      "                                CHANGE THE SPEED TO   3000",
      "",
      "              press any key to continue",
  }));
  EXPECT_EQ(run.screen.rowFg(18).substr(0, 51), std::string(50, 'e') + "7");
  EXPECT_EQ(run.screen.rowFg(21).substr(54, 4), "eeee");
  EXPECT_EQ(run.screen.rowFg(23).substr(0, 40), std::string(40, 'e'));
}

TEST(SpeedDialog, TypingStartsAtColumn55) {
  resetSimState();
  con::Script script;
  script.text("4");
  con::ScriptedConsole sc(script);
  sc.run(changeSpeed);
  EXPECT_EQ(sc.screen().cell(21, 55).ch, '4');
  EXPECT_EQ(sc.screen().cell(21, 53).ch, ' ');
}

TEST(SpeedDialog, TabInTheTypedLineClearsTheScreen) {
  SpeedRun run = runSpeed(1, "\t5");
  EXPECT_EQ(sim().speed, 5);
  EXPECT_TRUE(golden::screenText(run.screen, {}));
}

// Day ends seen through the loop: (day counter, key tests made so far).
std::vector<std::pair<int, long>> g_dayEnds;
con::ScriptedConsole* g_console = nullptr;

void recordDayEnd() {
  if (g_dayEnds.empty() || g_dayEnds.back().first != sim().dayCount)
    g_dayEnds.emplace_back(sim().dayCount, g_console->polls());
}

// After "e" and 3 the current day ends at the next tick and the following
// days last 3000 ticks; at speed 1 a day lasts 1000.
TEST(SpeedDialog, KeyEEndsTheDayAtOnceAndSetsTheNextDaysLength) {
  resetSimState();
  initialiseRoutes(sim());
  con::Script script;
  script.idle(1500).key('E').line("3").key(' ').idle(7000);
  con::ScriptedConsole sc(script);
  sc.idleLimit = 1;
  g_console = &sc;
  g_dayEnds.clear();
  setLoopObserver(recordDayEnd);
  EXPECT_EQ(sc.run([] { runSimulation(); }).kind, con::Outcome::ScriptEnded);
  setLoopObserver(nullptr);
  g_console = nullptr;

  ASSERT_GE(g_dayEnds.size(), 5u);
  EXPECT_EQ(g_dayEnds[1].second - g_dayEnds[0].second, 1000);  // day 2 at speed 1
  const long keyAt = 1500 + 1;                                  // the key test that saw E
  EXPECT_EQ(g_dayEnds[2].second, keyAt);                        // day 3 ended by the key at once
  EXPECT_EQ(g_dayEnds[3].second - g_dayEnds[2].second, 3000);
  EXPECT_EQ(g_dayEnds[4].second - g_dayEnds[3].second, 3000);
  EXPECT_EQ(sim().speed, 3);
}

}  // namespace
