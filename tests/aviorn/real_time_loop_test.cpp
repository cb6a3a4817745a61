// The real-time loop: ticks, day ends, the redraw pass and the command keys,
// driven through the scripted console. Each game starts from the title with
// the clock at hundredths 0.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "aviorn/flow/game_end.h"
#include "aviorn/flow/real_time_loop.h"
#include "aviorn/flow/start_up.h"
#include "aviorn/sim/calendar.h"
#include "aviorn/sim/sim_state.h"
#include "console/colours.h"
#include "console/scripted.h"
#include "tests/support/screen_text.h"

using namespace aviorn;  // the game under test

namespace {

struct Seen {
  long tick;         // the loop's tick counter
  int commandKey;
  int page;
};
std::vector<Seen>* g_seen = nullptr;
con::ScriptedConsole* g_console = nullptr;

void record() {
  if (g_seen) g_seen->push_back({long(sim().tickCount), sim().commandKey, sim().currentPage});
}

class Loop : public ::testing::Test {
 protected:
  // Runs a game whose loop sees `game` after the menu's "1"; the run stops
  // at the first key test (or wait) after the script has run out.
  con::Outcome play(con::Script game) {
    resetSimState();
    con::Script s;
    s.key(' ').key('1');
    for (const auto& st : game.steps) s.steps.push_back(st);
    sc.reset();  // one scripted console at a time
    seen.clear();
    sc = std::make_unique<con::ScriptedConsole>(s);
    sc->idleLimit = 0;
    g_console = sc.get();
    g_seen = &seen;
    setLoopObserver(record);
    con::Outcome o = sc->run([] { showTitle(); });
    setLoopObserver(nullptr);
    g_seen = nullptr;
    return o;
  }
  std::string cols(int row, int from, int to) { return golden::columns(sc->screen(), row, from, to); }
  std::string counter() { return cols(1, 64, 77); }
  std::unique_ptr<con::ScriptedConsole> sc;
  std::vector<Seen> seen;
};

TEST_F(Loop, FirstDayIsSimulatedAtTheFirstTickWithoutAKey) {
  EXPECT_EQ(play({}).kind, con::Outcome::ScriptEnded);
  EXPECT_EQ(sc->polls(), 1);  // one tick
  EXPECT_EQ(counter(), " WAIT         ");
  EXPECT_EQ(sim().dayCount, 1);
  EXPECT_EQ(cols(1, 1, 31), "List1    Monday      1 January ");
  EXPECT_EQ(cols(5, 1, 5), "Abrdn");
}

TEST_F(Loop, ADayAtSpeedOneIsOneThousandTicks) {
  play(con::Script().idle(1));
  EXPECT_EQ(counter(), "         2    ");
  play(con::Script().idle(999));
  EXPECT_EQ(counter(), "      1000    ");
  EXPECT_EQ(sim().dayCount, 1);
  // The tick that shows 1001 ends the day: " WAIT " replaces the counter.
  play(con::Script().idle(1000));
  EXPECT_EQ(counter(), " WAIT         ");
  EXPECT_EQ(sim().dayCount, 2);
  EXPECT_EQ(cols(1, 10, 31), "Tuesday     2 January ");
  play(con::Script().idle(1001));
  EXPECT_EQ(counter(), "         2    ");
}

TEST_F(Loop, PageKeyShowsItsPageAtTheNextTickAndAtEveryDayEnd) {
  play(con::Script().idle(5).key('3'));
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().commandKey, '3');
  EXPECT_EQ(seen.back().page, 1);  // read at the end of tick 6, drawn at tick 7
  EXPECT_EQ(cols(1, 1, 5), "List3");
  EXPECT_EQ(cols(5, 1, 5), "Islmb");
  EXPECT_EQ(cols(14, 1, 5), "Londn");
  EXPECT_EQ(sim().currentPage, 3);
  play(con::Script().idle(5).key('3').idle(2500));
  EXPECT_EQ(sim().dayCount, 3);
  EXPECT_EQ(cols(1, 1, 5), "List3");
  EXPECT_EQ(cols(5, 1, 5), "Islmb");
}

TEST_F(Loop, PauseBrowsesThePagesWithoutATick) {
  for (int b = 1; b <= 6; ++b) {
    con::Script s;
    s.idle(3).key('x');
    for (int i = 0; i < b; ++i) s.key('B');
    EXPECT_EQ(play(s).kind, con::Outcome::ScriptEnded);  // still waiting in the pause
    int page = b % 6 + 1;
    EXPECT_EQ(sim().currentPage, page) << b;
    EXPECT_EQ(cols(1, 1, 5), "List" + std::to_string(page)) << b;
    EXPECT_EQ(cols(23, 5, 61), " Pause - Press B to browse any other to continue         ");
    EXPECT_EQ(sc->polls(), 4) << "no tick passes in the pause";
  }
  // Any other key resumes on the page last shown; the key is no command.
  play(con::Script().idle(3).key('x').key('b').key('b').key('q').idle(1500));
  EXPECT_EQ(sim().dayCount, 2);
  EXPECT_EQ(cols(1, 1, 5), "List3");
  EXPECT_EQ(cols(23, 1, 34), "                       X.Pause  I.");  // the options window is back
}

TEST_F(Loop, KeyNotInTheTableOnlyRedrawsTheCurrentPage) {
  play(con::Script().idle(10));
  auto plain = sc->screen().lines();
  for (int key : {int('f'), int('F'), int('b'), int('z'), int('0'), 13, 27}) {
    play(con::Script().idle(5).key(key).idle(4));
    EXPECT_EQ(sc->screen().lines(), plain) << key;
    EXPECT_EQ(sim().dayCount, 1);
  }
}

TEST_F(Loop, QuitShowsTheAccountsOnAClearedScreenAndEndsWithStatusOne) {
  EXPECT_EQ(play(con::Script().idle(3).key('Q')).kind, con::Outcome::ScriptEnded);  // waiting at the summary
  for (int r = 1; r <= 14; ++r) EXPECT_EQ(sc->screen().rowText(r), std::string(80, ' ')) << r;
  EXPECT_EQ(cols(15, 1, 78), std::string(78, '-'));
  EXPECT_EQ(cols(16, 1, 18), " Total Sales '000 ");
  EXPECT_EQ(cols(19, 1, 27), "  press any key to continue");
  con::Outcome o = play(con::Script().idle(3).key('q').key('z'));
  EXPECT_EQ(o.kind, con::Outcome::Exited);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(sim().answerKey, 'z');
}

TEST_F(Loop, AccountsKeyShowsTheSummaryAndThenTheOptionsWindow) {
  play(con::Script().idle(3).key('a'));
  EXPECT_EQ(cols(16, 1, 18), " Total Sales '000 ");
  EXPECT_EQ(cols(5, 1, 5), "Abrdn");  // the page stays
  play(con::Script().idle(3).key('A').key(' ').idle(1));
  EXPECT_EQ(cols(16, 1, 18), " ROS to date      ");
  EXPECT_EQ(cols(19, 1, 27), "         1..A to D         ");
  EXPECT_EQ(sim().answerKey, ' ');
}

TEST_F(Loop, KeysTypedFasterThanTicksAreHandledOnePerTick) {
  play(con::Script().idle(2).key('f').key('4').key('g').idle(1));
  std::vector<std::pair<long, int>> keys;
  for (const Seen& s : seen)
    if (s.tick > 1) keys.push_back({s.tick, s.commandKey});
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0], (std::pair<long, int>{3, 'f'}));
  EXPECT_EQ(keys[1], (std::pair<long, int>{4, '4'}));
  EXPECT_EQ(keys[2], (std::pair<long, int>{5, 'g'}));
  EXPECT_EQ(sim().currentPage, 4);  // "4" was drawn at the tick after it, before "g" was read
}

TEST_F(Loop, TwoCodeKeyIsTwoKeysOnTwoTicks) {
  // Left is 0 and then 75, "K": two keys not in the table.
  play(con::Script().idle(2).ext(75).idle(1));
  std::vector<std::pair<long, int>> keys;
  for (const Seen& s : seen)
    if (s.tick > 1) keys.push_back({s.tick, s.commandKey});
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0], (std::pair<long, int>{3, 0}));
  EXPECT_EQ(keys[1], (std::pair<long, int>{4, 'k'}));
}

TEST_F(Loop, SpeedChangeEndsTheDayAtTheNextTickAndSetsTheNewLength) {
  // "e", the new speed 3, the closing key; the next tick ends the day.
  con::Script s;
  s.idle(10).key('e').line("3").key(' ');
  play(s);
  EXPECT_EQ(sim().speed, 3.0f);
  EXPECT_EQ(sim().dayCount, 2);  // the tick after the dialog ended the day
  EXPECT_EQ(cols(1, 40, 52), "Speed       3");
  play(con::Script(s).idle(2999));
  EXPECT_EQ(sim().dayCount, 2);
  play(con::Script(s).idle(3000));
  EXPECT_EQ(sim().dayCount, 3);
}

TEST_F(Loop, FiredWithTheDateOfThePreviousDay) {
  con::Outcome o = play(con::Script().idle(100000));
  ASSERT_EQ(o.kind, con::Outcome::ScriptEnded);  // waiting at the accounts summary
  const int day = sim().dayCount;
  ASSERT_GT(day, 20);
  EXPECT_LT(sim().overallRoiPct, 0.0f);
  EXPECT_EQ(cols(10, 1, 48), "You have been fired because of the heavy losses.");
  char date[23];
  std::snprintf(date, sizeof date, "%s", sim().dateText);
  EXPECT_EQ(sc->screen().rowText(11), std::string("The position you achieved at ") + date + " was " +
                                          std::string(80 - 56, ' '));
  EXPECT_EQ(sim().calendarDay, day);
  EXPECT_EQ(std::string(date), dateTextForDay(day - 1));  // the day before the firing step
  EXPECT_EQ(cols(16, 1, 18), " Total Sales '000 ");
  EXPECT_EQ(cols(19, 1, 27), "  press any key to continue");
  for (int r = 1; r <= 9; ++r) EXPECT_EQ(sc->screen().rowText(r), std::string(80, ' '));
  con::Outcome end = play(con::Script().idle(100000).key('x'));
  EXPECT_EQ(end.kind, con::Outcome::Exited);
  EXPECT_EQ(end.status, 1);
}

TEST(GameEnd, YearCompletedShowsTheDateOfThirtiethDecemberAndTheAccounts) {
  resetSimState();
  SimState& s = sim();
  s.calendarDay = 364;
  updateDateText();  // as the loop left it before the 365th day step
  s.cumSalesTotal = 98765432;
  con::Script keys;
  keys.key('n');
  con::ScriptedConsole sc(keys);
  con::textColor(con::kWhite);
  con::Outcome o = sc.run([] { endYearCompleted(); });
  EXPECT_EQ(o.kind, con::Outcome::Exited);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(sc.screen().rowText(10).substr(0, 47), "You have completed a year's trading. Well done.");
  EXPECT_EQ(sc.screen().rowText(11).substr(0, 57), "The position you achieved at Sunday    30 December  was  ");
  EXPECT_EQ(sc.screen().rowText(16).substr(24, 6), " 98765");
  EXPECT_EQ(sc.screen().rowText(19).substr(0, 27), "  press any key to continue");
  EXPECT_EQ(sc.screen().rowFg(10).substr(0, 47), std::string(47, 'f'));
}

}  // namespace
