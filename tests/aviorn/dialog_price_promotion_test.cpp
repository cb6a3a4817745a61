// The fare and promotion dialogs: entries accepted and refused, the lower
// window they leave, the tab rule, and the new value on the route page.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "aviorn/flow/real_time_loop.h"
#include "aviorn/screens/dialogs.h"
#include "aviorn/sim/sim_state.h"
#include "console/colours.h"
#include "console/console.h"
#include "console/scripted.h"
#include "tests/support/golden.h"

using namespace aviorn;  // the game under test

namespace {

struct DialogRun {
  con::Outcome outcome;
  con::Screen screen;
};

// Runs the dialog on a fresh game: ENTER picks the first route (Abrdn, fare
// 95, promotion 100), then the typed line and a closing key.
DialogRun runDialog(void (*dialog)(), const std::string& typed) {
  resetSimState();
  initialiseRoutes(sim());
  con::Script script;
  script.key('\r').text(typed).key('\r').key('K');
  con::ScriptedConsole sc(script);
  con::textColor(con::kWhite);
  DialogRun run;
  run.outcome = sc.run(dialog);
  run.screen = sc.screen();
  return run;
}

struct EntryCase {
  std::string typed;
  float expected;  // the value afterwards
  bool refused;
};

void expectEntries(void (*dialog)(), float& (*field)(RouteRecord), int messageRow, const std::vector<EntryCase>& cases) {
  for (const EntryCase& c : cases) {
    SCOPED_TRACE("typed \"" + c.typed + "\"");
    DialogRun run = runDialog(dialog, c.typed);
    EXPECT_EQ(run.outcome.kind, con::Outcome::Returned);
    EXPECT_EQ(field(sim().routes[0]), c.expected);
    EXPECT_EQ(run.screen.rowText(messageRow).substr(0, 13), c.refused ? " Entry error " : "press any key");
    EXPECT_EQ(sim().answerKey, 'k');
    EXPECT_EQ(run.screen.fg, 15);
    SimState start;
    initialiseRoutes(start);
    for (std::size_t r = 1; r < kRouteCount; ++r) ASSERT_EQ(field(sim().routes[r]), field(start.routes[r]));
  }
}

TEST(PriceDialog, EntriesAcceptedAndRefused) {
  expectEntries(changePrice, [](RouteRecord r) -> float& { return r.price; }, 20,
                {
                    {"30", 30, false},
                    {"999", 999, false},
                    {"29", 95, true},
                    {"1000", 95, true},
                    {"", 95, true},
                    {"cheaper", 95, true},
                    {"450 and more", 450, false},
                    {"  +120", 120, false},
                    {"-300", 95, true},
                    {"66036", 95, true},   // beyond 16 bits: refused, not wrapped to 500
                    {"99999999999999999999", 95, true},
                });
}

TEST(PromotionDialog, EntriesAcceptedAndRefused) {
  expectEntries(changePromotion, [](RouteRecord r) -> float& { return r.promotionPerDay; }, 20,
                {
                    {"5000", 5000, false},
                    {"1", 1, false},
                    {"0", 100, true},
                    {"5001", 100, true},
                    {"", 100, true},
                    {"none", 100, true},
                    {"-1", 100, true},
                    {"70536", 100, true},  // beyond 16 bits: refused, not wrapped to 5000
                });
}

TEST(PriceDialog, LowerWindowAfterAnAcceptedEntry) {
  DialogRun run = runDialog(changePrice, "450 and more");
  EXPECT_TRUE(golden::screenText(run.screen, {
      "", "", "", "", "", "", "", "", "", "", "", "", "", "",
      "------------------------------------------------------------------------------",
      " Which price do you wish to change?     Abrdn              Destn     Seats",
      " present price    95                                       Abrdn     150",
      "                                                           Alict     250",
      " Enter new price max £ 999  min £ 30 450 and more          Amstd     200",
      "press any key to continue                                  Athen     250",
      "                                                           Belft     100",
      "",
      "               TAB : new list ENTER to select SPACEBAR to move =>",
  }));
  // The rule in the colour in force, everything after it in yellow; the
  // typed text is written again in yellow.
  EXPECT_EQ(run.screen.rowFg(15).substr(0, 78), std::string(78, 'f'));
  EXPECT_EQ(run.screen.rowFg(16).substr(0, 45), std::string(36, 'e') + "7777eeeee");
  EXPECT_EQ(run.screen.rowFg(19).substr(37, 12), std::string(12, 'e'));
  EXPECT_EQ(run.screen.scrollCount, 0);
}

TEST(PromotionDialog, LowerWindowAfterARefusedEntry) {
  DialogRun run = runDialog(changePromotion, "5001");
  EXPECT_TRUE(golden::screenText(run.screen, {
      "", "", "", "", "", "", "", "", "", "", "", "", "", "",
      "------------------------------------------------------------------------------",
      " Which advertising do you wish to change? Abrdn            Destn     Seats",
      " present amount - per day  100                             Abrdn     150",
      "                                                           Alict     250",
      " Enter new amount max £5000 5001                           Amstd     200",
      " Entry error                                               Athen     250",
      "press any key to continue                                  Belft     100",
      "",
      "               TAB : new list ENTER to select SPACEBAR to move =>",
  }));
}

TEST(PriceDialog, TypingStartsRightAfterThePrompt) {
  struct Case {
    void (*dialog)();
    int col;
  };
  for (auto [dialog, col] : {Case{changePrice, 38}, Case{changePromotion, 29}}) {
    resetSimState();
    initialiseRoutes(sim());
    con::Script script;
    script.key('\r').text("7");
    con::ScriptedConsole sc(script);
    sc.run(dialog);  // stops waiting for the rest of the line
    EXPECT_EQ(sc.screen().cell(19, col).ch, '7');
    EXPECT_EQ(sc.screen().cursorRow, 19);
    EXPECT_EQ(sc.screen().cursorCol, col + 1);
  }
}

// A typed line holding a tab clears the whole screen after the closing key,
// whether or not the entry was accepted.
TEST(PriceDialog, TabInTheTypedLineClearsTheScreen) {
  struct Case {
    void (*dialog)();
    std::string typed;
  };
  for (const Case& c : {Case{changePrice, "\t200"}, Case{changePrice, "2\t00"}, Case{changePromotion, "\t300"}}) {
    DialogRun run = runDialog(c.dialog, c.typed);
    EXPECT_TRUE(golden::screenText(run.screen, {}));
    EXPECT_EQ(run.screen.fg, 15);
  }
  EXPECT_EQ(sim().routes[0].promotionPerDay, 300);  // leading tabs are skipped
}

// Through the real-time loop: key 7 on page 1, the first route, 450; the page
// shows the new fare at the next redraw and the options window is back.
TEST(PriceDialog, NewFareShownOnThePageAfterTheDialogs) {
  for (char key : {'7', '8'}) {
    resetSimState();
    initialiseRoutes(sim());
    con::Script script;
    script.idle(5).key(key).key('\r').line(key == '7' ? "450" : "4500").key(' ').idle(5);
    con::ScriptedConsole sc(script);
    sc.idleLimit = 10;
    EXPECT_EQ(sc.run([] { runSimulation(); }).kind, con::Outcome::ScriptEnded);
    const con::Screen& s = sc.screen();
    if (key == '7') {
      EXPECT_EQ(sim().routes[0].price, 450);
      EXPECT_EQ(s.rowText(5).substr(0, 10), "Abrdn  450");
    } else {
      EXPECT_EQ(sim().routes[0].promotionPerDay, 4500);
    }
    EXPECT_NE(s.rowText(18).find("1-6 Other destinations"), std::string::npos) << s.dump();
    EXPECT_EQ(s.rowText(23).find("TAB : new list"), std::string::npos);
  }
}

}  // namespace
