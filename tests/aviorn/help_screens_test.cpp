// The four help screens and the abbreviations screen, compared whole with the
// screens they must show, and the closing key as the loop's last command key.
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

// One string per screen row starting at row 1, so the index is the row less one. The five texts in
// this group have 24 rows each, which leaves row 25 free for the cursor, and are 79 columns wide,
// so a row ends before the edge of an 80-column screen and does not wrap. Spaces count in the
// comparison: a change of wording must keep the right-hand border in its column and match what the
// game prints.
const std::vector<std::string> kHelpScreen1 = {
    "╔═════════════════════════════════════════════════════════════════════════════╗",
    "║                                                                             ║",
    "║                   Help Screen  (1)                                          ║",
    "║                                                                             ║",
    "║     The aim of this AVIORN simulation is to try to survive to the end       ║",
    "║     of the year - if you make no changes the firm will sack you after       ║",
    "║     about five weeks  because of the heavy financial losses incurred.       ║",
    "║     The top half of the screen shows daily cumulative results as they       ║",
    "║     happen. The lower half presents you with a menu from which you can      ║",
    "║     select from a number of options.                                        ║",
    "║                                                                             ║",
    "║     First, let us consider the information which is displayed on the        ║",
    "║     top portion of the screen. This information is automatically            ║",
    "║     updated as the simulation passes from one simulated day to the next     ║",
    "║     or as you make decisions. The length of time it takes for a             ║",
    "║     simulated day to pass depends on two factors:                           ║",
    "║        1) The SPEED you select on the options menu - the higher the number  ║",
    "║     you type in the slower it will take a day to pass.                      ║",
    "║        2) The speed of your own machine - it takes much less time on        ║",
    "║     a 386 machine than on a 286 machine, for example.                       ║",
    "║                                                                             ║",
    "║            Press any key to continue                                        ║",
    "║                                                                             ║",
    "╚═════════════════════════════════════════════════════════════════════════════╝",
};

// Explains the column headings of the upper half. The key prompt stands on row 23, directly above
// the border, while the first screen has it on row 22 with an empty row below.
const std::vector<std::string> kHelpScreen2 = {
    "╔═════════════════════════════════════════════════════════════════════════════╗",
    "║                                                                             ║",
    "║                   Help Screen  (2)                                          ║",
    "║                                                                             ║",
    "║        On the top half of the displayed screen you will note that the       ║",
    "║        columns have the following headings:                                 ║",
    "║                                                                             ║",
    "║        Route:   Destination - where a flight is going to, this remains      ║",
    "║                 unchanged throughout the simulation.                        ║",
    "║        Price:   Price of the air-fare to the corresponding destination.     ║",
    "║                 You may change this value. See options window on the        ║",
    "║                 lower half of the screen.                                   ║",
    "║        Csales:  Cumulative sales on a route to date.                        ║",
    "║        Profit:  Cumulative profit on a route to date.                       ║",
    "║        ROS   :  Return on Sales - profit as a p.c. of sales to date.        ║",
    "║        ROI   :  Return on Investment - profit as p.c. of investment on a    ║",
    "║                 route to date.                                              ║",
    "║        Seats :  Seating capacity of all aircraft flying the route.          ║",
    "║        Used  :  per centage of the seats taken up overall on the route      ║",
    "║                 on the day being simulated.                                 ║",
    "║                                                                             ║",
    "║                                                                             ║",
    "║               Press any key to continue                                     ║",
    "╚═════════════════════════════════════════════════════════════════════════════╝",
};

// Finishes the headings and states the rule for moving aircraft, that both routes need the same
// seating capacity. The switch dialog keeps that rule by refusing a move from 150 seats to 250, so
// the text and the dialog have to change together.
const std::vector<std::string> kHelpScreen3 = {
    "╔═════════════════════════════════════════════════════════════════════════════╗",
    "║                                                                             ║",
    "║                   Help Screen  (3)                                          ║",
    "║                                                                             ║",
    "║        Flt   : Number of flights per day on a route. You may change         ║",
    "║                this figure.                                                 ║",
    "║        Mshare: Cumulative market share per route to date.                   ║",
    "║        Canc  : Number of flights cancelled on the day in question due       ║",
    "║                to unforeseen circumstances.                                 ║",
    "║        Adv   : Amount of money allocated daily to promoting sales           ║",
    "║                for a given route. You may alter this amount.                ║",
    "║                                                                             ║",
    "║                                                                             ║",
    "║       Nb: When you change the number of flights per day, you have to        ║",
    "║       indicate the destination to where you are going to reschedule         ║",
    "║       and from where you are rescheduling flights. Eg; 2 flights            ║",
    "║       from  Abrdn ( Aberdeen) to Amstdm ( Amsterdam). It is important       ║",
    "║       to note that you can only switch aircraft which have the same         ║",
    "║       seating capacity on each route. An aircraft with a seating            ║",
    "║       capacity of 200 can only be switched to a route where a similar       ║",
    "║       size aircraft is used.                                                ║",
    "║                                                                             ║",
    "║              Press any key to continue                                      ║",
    "╚═════════════════════════════════════════════════════════════════════════════╝",
};

// The prompt says "return" here and not "continue", because this key leads out of the help. The
// list of options is fixed text: a command added to the loop does not appear in it by itself.
const std::vector<std::string> kHelpScreen4 = {
    "╔═════════════════════════════════════════════════════════════════════════════╗",
    "║                                                                             ║",
    "║                   Help Screen  (4)                                          ║",
    "║                                                                             ║",
    "║     The box situated in the lower half of the screen acts as a  window      ║",
    "║     and contains instructions which allows you to:                          ║",
    "║       1) Change the display in the top half of the screen so that you       ║",
    "║     can examine data relating to up to 60 different routes.                 ║",
    "║       2) Make decisions regarding price, promotion, aircraft, etc.          ║",
    "║       3) Review recent performance of any one route graphically.            ║",
    "║                                                                             ║",
    "║     The options are:                                                        ║",
    "║       1-6  Change the view of the flights.                                  ║",
    "║         7  Change the price                                                 ║",
    "║         8  Change the promotional expenditure                               ║",
    "║         9  Examine previous data                                            ║",
    "║         A  Accounts summary to date                                         ║",
    "║         S  Switch aircraft between routes      X  Pause / browse            ║",
    "║         E  Change the speed of the simulation  I  Abbreviations/seats       ║",
    "║         Q  Quit                                H  Help                      ║",
    "║         F  Save the position                                                ║",
    "║                Press any key to return                                      ║",
    "║                                                                             ║",
    "╚═════════════════════════════════════════════════════════════════════════════╝",
};

// Sixty codes grouped by seats: 12 routes with 100, 13 with 150, 13 with 200 and 22 with 250. The
// last three groups are split, starting low in one column and going on at the top of the next.
// Codes have five characters, with a full stop filling out a short name, as in "Rome.". Isle of
// Man and Johannesburg run over two rows, and the second row carries no code, so it does not count
// as an entry.
const std::vector<std::string> kAbbreviationsScreen = {
    "╔═════════════════════════════════════════════════════════════════════════════╗",
    "║                  Abbreviations and Seats                                    ║",
    "║    100 seats         150 seats (cont)   200 seats (cont)  250 seats (cont)  ║",
    "║  Belft - Belfast     Islmb - Islamabad Paris - Paris      Hmbrg - Hamburg   ║",
    "║  Dubln - Dublin      Lrnca - Larnaca   Rome. - Rome       Istbl - Istambul  ║",
    "║  Frkft - Frankfurt   Malta - Malta     Vence - Venice     IOMan - Isle of   ║",
    "║  Gibtr - Gibraltar   Milan - Milan     Vrona - Verona              Man      ║",
    "║  Glgow - Glasgow     Mscow - Moscow    Volgd - Volgagrad  Jobrg - Johann-   ║",
    "║  Hanvr - Hanover     Ncstl - Newcastle Viena - Vienna              esburg   ║",
    "║  HKong - Hong Kong   Stkhm - Stockholm Warsw - Warsaw     Lzrot - Lanzarotte║",
    "║  Jersy - Jersey      Sydny - Sydney    Zurch - Zurich     Londn - London    ║",
    "║  Kgstn - Kingstone   Tangr - Tangiers                     Malga - Malaga    ║",
    "║  Ldery - Londonderry TelAv - Tel Aviv      250 seats      Melbn - Melbourne ║",
    "║  Lyons - Lyons                         Alict - Alicante   Munch - Munich    ║",
    "║  Madrd - Madrid        200 seats       Athen - Athens     Oport - Oporto    ║",
    "║                      Amstd - Amsterdam Chcgo - Chicago    Orldo - Orlando   ║",
    "║    150 seats         Brusl - Brussels  Cophn - Copenhagen Palma - Palma     ║",
    "║  Abrdn - Aberdeen    Lisbn - Lisbon    Dbrnk - Dubrovnik  Sgpor - Singapore ║",
    "║  Berln - Berlin      NYork - New York  Genva - Geneva     Tenrf - Teneriffe ║",
    "║  Ibiza - Ibiza       Nice. - Nice      Gursy - Gurnsey    Trnto - Toronto   ║",
    "║                                                                             ║",
    "║                Press any key to return                                      ║",
    "║                                                                             ║",
    "╚═════════════════════════════════════════════════════════════════════════════╝",
};
class HelpScreens : public ::testing::Test {
 protected:
  // googletest calls this before each TEST_F, so no test sees the command key, page or day count
  // that another left behind. The abbreviations check also reads the codes and seats filled in
  // here.
  void SetUp() override {
    resetSimState();
    initialiseRoutes(sim());
  }
};

// Runs body with the keys given; the run stops at the first wait with no key
// left, so the screen is the one waiting for the next key.
con::Screen screenAfter(const std::function<void()>& body, const std::string& keys, con::Outcome* outcome = nullptr) {
  // With no keys the body stops at its first wait. The outcome tells whether it was stopped while
  // waiting, ScriptEnded, or came back by itself, Returned; callers that do not need to know leave
  // the pointer null.
  con::Script script;
  script.keys(keys);
  con::ScriptedConsole sc(script);
  // Puts colour 15 in force before the body runs, the colour expectWholeScreen looks for.
  con::textColor(con::kWhite);
  con::Outcome o = sc.run(body);
  if (outcome) *outcome = o;
  return sc.screen();
}

// A full-screen text: rows 1 to 24 written once in colour 15, nothing wrapped
// or scrolled, row 25 blank, the cursor waiting at row 25, column 1.
void expectWholeScreen(const con::Screen& s, const std::vector<std::string>& rows) {
  EXPECT_TRUE(golden::screenText(s, rows));
  // Colours are written as hexadecimal digits, so "f" is 15. There are 25 entries, one more than
  // the rows of text, so the blank last row is covered too.
  const std::vector<std::string> fg(25, "f");
  EXPECT_TRUE(golden::screenFg(s, fg));
  // Ending the bottom border on row 24 must not push the top one off the screen.
  EXPECT_EQ(s.scrollCount, 0);
  EXPECT_EQ(s.cursorRow, 25);
  EXPECT_EQ(s.cursorCol, 1);
}

TEST_F(HelpScreens, EachScreenInTurnWithOneKeyEach) {
  const std::vector<std::string>* screens[] = {&kHelpScreen1, &kHelpScreen2, &kHelpScreen3, &kHelpScreen4};
  // The number of screens already closed when the keys run out. With 2, the first and second
  // screens take one key each and the run stops with the third one up, which is screens[2].
  for (int shown = 0; shown < 4; ++shown) {
    SCOPED_TRACE("help screen " + std::to_string(shown + 1));
    con::Outcome o;
    con::Screen s = screenAfter(showHelpScreens, std::string(static_cast<std::size_t>(shown), 'z'), &o);
    // Still waiting for a key; a run that returned would have gone past a screen without stopping.
    EXPECT_EQ(o.kind, con::Outcome::ScriptEnded);
    expectWholeScreen(s, *screens[shown]);
  }
}

TEST_F(HelpScreens, ClosingKeyIsKeptLowerCasedAsCommandKeyOnAClearScreen) {
  // A marker that the help must leave alone: its closing key goes to commandKey, while the switch
  // dialog keeps its own in answerKey.
  sim().answerKey = '?';
  con::Outcome o;
  // The first three letters only turn the screens; "X" closes the fourth and is stored as "x".
  con::Screen s = screenAfter(showHelpScreens, "abcX", &o);
  EXPECT_EQ(o.kind, con::Outcome::Returned);
  EXPECT_EQ(sim().commandKey, 'x');
  EXPECT_EQ(sim().answerKey, '?');
  EXPECT_TRUE(golden::screenText(s, {}));
}

TEST_F(HelpScreens, AbbreviationsScreenAndItsClosingKey) {
  // With no key the screen stays up and can be compared whole. The second run gives one key, to
  // see the screen cleared and the key stored in lower case.
  expectWholeScreen(screenAfter(showAbbreviationsScreen, ""), kAbbreviationsScreen);
  con::Outcome o;
  con::Screen s = screenAfter(showAbbreviationsScreen, "Q", &o);
  EXPECT_EQ(o.kind, con::Outcome::Returned);
  EXPECT_EQ(sim().commandKey, 'q');
  EXPECT_TRUE(golden::screenText(s, {}));
}

// Every route's code stands once on the abbreviations screen, in a list of
// its own seat size: 100 at column 4 rows 4-15; 150 at column 24 rows 4-13
// and column 4 rows 18-20; 200 at column 42 rows 4-11 and column 24 rows
// 16-20; 250 at column 61 rows 4-20 and column 42 rows 14-20.
TEST_F(HelpScreens, AbbreviationsListEveryRouteOnceUnderItsSeats) {
  con::Screen s = screenAfter(showAbbreviationsScreen, "");
  // Gives the seat size that a place on the screen stands for. Columns 4, 24 and 42 each hold two
  // groups, so the row decides: at column 42, row 11 still means 200 and row 14 means 250. Column
  // 61 holds 250 alone and reaches the last return, as would a column that belongs to no list. If
  // the layout changes, these limits must change with it.
  auto seatsAt = [](int row, int col) {
    if (col == 4) return row <= 15 ? 100 : 150;
    if (col == 24) return row <= 13 ? 150 : 200;
    if (col == 42) return row <= 11 ? 200 : 250;
    return 250;
  };
  int entries = 0;
  for (const RouteRecord& route : sim().routes) {
    SCOPED_TRACE(route.code);
    // The dash ties the match to an entry and not to a name: "Paris - " is found once in "Paris -
    // Paris", where the bare code would be found twice.
    const std::string entry = std::string(route.code) + " - ";
    int found = 0;
    for (int row = 1; row <= 25; ++row) {
      const std::string text = s.rowText(row);
      // The search goes on one byte past each hit and through all 25 rows, so a second entry for
      // the same route is counted as well.
      for (std::size_t at = text.find(entry); at != std::string::npos; at = text.find(entry, at + 1)) {
        ++found;
        // rowText is UTF-8 and the box side is three bytes: column = byte offset - 1.
        EXPECT_EQ(seatsAt(row, static_cast<int>(at) - 1), route.seatsPerAircraft) << "row " << row;
      }
    }
    // Zero would mean a route left out of the text, two a route listed twice.
    EXPECT_EQ(found, 1);
    entries += found;
  }
  // The groups add up to 12 + 13 + 13 + 22 = 60.
  EXPECT_EQ(entries, kRouteCount);
}

// The loop keeps the key that closed the last help screen as its command key
// but does not act on it: a digit shows that page, "x" and "q" neither pause
// nor quit.
struct LoopRun {
  // The outcome and the last screen are handed back together, because the console they come from
  // is local to the helper.
  con::Outcome outcome;
  con::Screen screen;
};

LoopRun runLoopWithHelpClosedBy(int closingKey) {
  // The fixture has already set up the state, but one test calls this twice, and its second game
  // must not start from the days and page of the first.
  resetSimState();
  initialiseRoutes(sim());
  con::Script script;
  // "h" opens the help from the running loop, "abc" passes three screens and closingKey ends the
  // fourth. The long idle stretch afterwards lets the loop run on through further days, so that a
  // key wrongly obeyed would have time to show.
  script.idle(5).key('h').keys("abc").key(closingKey).idle(2500);
  con::ScriptedConsole sc(script);
  sc.idleLimit = 10;
  con::Outcome o = sc.run([] { runSimulation(); });
  return {o, sc.screen()};
}

TEST_F(HelpScreens, FourthScreenClosedWithADigitLeavesThatPageShown) {
  LoopRun run = runLoopWithHelpClosedBy('4');
  EXPECT_EQ(run.outcome.kind, con::Outcome::ScriptEnded);
  // A page holds ten routes, so page 4 begins at (4 - 1) * 10 = 30, and the code of that route
  // stands on row 5, the first of the listing.
  EXPECT_EQ(sim().currentPage, 4);
  EXPECT_EQ(run.screen.rowText(1).substr(0, 5), "List4");
  EXPECT_EQ(run.screen.rowText(5).substr(0, 5), sim().routes[30].code);
}

TEST_F(HelpScreens, FourthScreenClosedWithXOrQNeitherPausesNorQuits) {
  for (int key : {'x', 'Q'}) {
    SCOPED_TRACE(std::string(1, static_cast<char>(key)));
    LoopRun run = runLoopWithHelpClosedBy(key);
    // Had the loop quit, the run would have finished by itself and not by running out of keys.
    EXPECT_EQ(run.outcome.kind, con::Outcome::ScriptEnded);
    EXPECT_GE(sim().dayCount, 3);  // the loop went on ticking through two more days
    EXPECT_EQ(sim().currentPage, 1);
    EXPECT_EQ(run.screen.rowText(23).find("Press B to browse"), std::string::npos);
    EXPECT_EQ(run.screen.rowText(1).substr(0, 5), "List1");
  }
}

}  // namespace
