// The route page, the options window and the accounts summary.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "aviorn/flow/start_up.h"
#include "aviorn/screens/accounts_summary.h"
#include "aviorn/screens/options_window.h"
#include "aviorn/screens/route_page.h"
#include "aviorn/sim/sim_state.h"
#include "console/colours.h"
#include "console/scripted.h"
#include "tests/aviorn/screen_rows.h"
#include "tests/support/golden.h"
#include "tests/support/screen_text.h"

using namespace aviorn;  // the game under test

namespace {

using rows::at;
using rows::runs;

std::string fmt(const char* f, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, f, v);
  return buf;
}

// The row of route i as the page lays it out, from the state's figures.
std::string expectedRouteRow(int i) {
  const SimState& s = sim();
  const ConstRouteRecord r = s.routes[i];
  // Cumulative figures are held in single units and shown in thousands, and usedFraction is shown
  // as a percentage: a profit of -7013 becomes "    -7" and a fraction of 0.85 becomes " 85".
  std::string price = fmt("%3.0f", r.price), profit = fmt("%6.0f", s.cumProfit[i] / 1000.0),
              ros = fmt("%4.0f", r.rosPct), roi = fmt("%4.0f", r.roiPct), flt = fmt("%2.0f", r.flightsPerDay),
              sales = fmt("%6.0f", s.cumSales[i] / 1000.0), share = fmt("%2.0f", s.marketSharePct[i]),
              seats = fmt("%3.0f", r.seatsPerAircraft), used = fmt("%3.0f", r.usedFraction * 100.0),
              cost = fmt("%5.0f", s.cumCost[i] / 1000.0), adv = fmt("%5.1f", s.cumPromotion[i] / 1000.0),
              canc = fmt("%1.0f", r.cancelledToday);
  // The formats pad on the left, so a column given here is where the field starts, not where its
  // digits do: the profit field starts at 13 and its "-7" ends at 18.
  return at({{1, r.code}, {8, price.c_str()}, {13, profit.c_str()}, {21, ros.c_str()}, {27, roi.c_str()},
             {32, flt.c_str()}, {34, sales.c_str()}, {45, share.c_str()}, {52, seats.c_str()},
             {57, used.c_str()}, {63, cost.c_str()}, {70, adv.c_str()}, {78, canc.c_str()}});
}

const char* kHeading2 = "-------------------   Cumulative Figures -------------------------------------";
const char* kHeading3 = "Route   Price  Profit ROS ROI  Flt Csales  MShare  Seats %Used Cost    Adv. Canc";
const char* kHeading4 = "---------------'000------------Dly--'000-----------------------'000----'000-----";

// Returns nine rows, 15 to 23 of the screen. The caller formats the figures, percentages three
// wide and thousands six wide, and supplies the fourteen rows above.
std::vector<std::string> optionsWindowText(const std::string& ros, const std::string& roi, const std::string& sales,
                                           const std::string& profit) {
  return {
      std::string(78, '-'),
      at({{1, " ROS to date      "}, {25, ros.c_str()}, {40, " ROI to date     "}, {65, roi.c_str()}}),
      at({{1, " Total.  Sales '000 "}, {25, sales.c_str()}, {40, " Total.   Profit '000 "}, {65, profit.c_str()}}),
      at({{24, "1-6 Other destinations"}}),
      "         1..A to D               2..  D to I              3.. I to L",
      "         4..L to N               5..  N to S              6.. T to Z",
      "         7. Change Price  8..  Change Advertising  9..Previous Data",
      "          A.Accounts  S.Switch Aircraft  E.Change speed  Q.Quit  H.Help",
      "                       X.Pause  I.Abbrev./seats",
  };
}

// Page 1 right after the first day step: the loop's first tick, seed 0.
TEST(RoutePage, PageOneAfterTheFirstDay) {
  resetSimState();
  con::Script s;
  // SPACE leaves the title and "1" starts the game. With no key left and an idle limit of 0, the
  // run stops at the loop's next key test, after one tick and one simulated day.
  s.key(' ').key('1');
  con::ScriptedConsole sc(s);
  sc.idleLimit = 0;
  sc.run([] { showTitle(); });
  ASSERT_EQ(sim().dayCount, 1);
  const SimState& st = sim();
  std::vector<std::string> text = {
      at({{1, "List1"}, {10, "Monday      1 January "}, {40, "Speed       1"}, {64, " WAIT         "}}),
      kHeading2, kHeading3, kHeading4};
  // These rows are built from the state after the run, so they prove the layout and not the
  // figures; the row written out further down pins the simulated numbers of the first route.
  for (int i = 0; i < 10; ++i) text.push_back(expectedRouteRow(i));
  auto window = optionsWindowText(fmt("%3.0f", st.overallRosPct), fmt("%3.0f", st.overallRoiPct),
                                  fmt("%6.0f", st.cumSalesTotal / 1000.0), fmt("%6.0f", st.cumProfitTotal / 1000.0));
  text.insert(text.end(), window.begin(), window.end());
  EXPECT_TRUE(golden::screenText(sc.screen(), text));
  // The first route, written out: -7013 profit, ROS -12, ROI -3, 61 thousand sold, 85% used.
  EXPECT_EQ(sc.screen().rowText(5),
            "Abrdn   95      -7   -12    -3  5    61      6     150   85      68    0.1   0  ");
  EXPECT_EQ(sc.screen().rowText(14).substr(0, 5), "Dubln");

  std::vector<std::string> fg(25, "f");
  // In row 1 the list name (columns 1 to 5), the date (10 to 31) and the speed (40 to 52) are
  // yellow, "e"; the gaps and the WAIT at column 64 stay "f".
  fg[0] = runs({{5, 'e'}, {4, 'f'}, {22, 'e'}, {8, 'f'}, {13, 'e'}}, 'f');
  fg[1] = runs({{78, 'e'}}, 'f');
  fg[2] = "e";
  fg[3] = "e";
  fg[14] = runs({{78, 'e'}}, 'f');
  fg[15] = runs({{18, 'e'}, {6, 'f'}, {3, 'e'}, {12, 'f'}, {17, 'e'}, {8, 'f'}, {3, 'e'}}, 'f');
  // From here on the key characters stay "f" inside yellow text: in row 19 the digits 1, 2 and 3
  // stand at columns 10, 34 and 59, with 23 and 24 yellow cells between them.
  fg[16] = runs({{20, 'e'}, {4, 'f'}, {6, 'e'}, {9, 'f'}, {22, 'e'}, {3, 'f'}, {6, 'e'}}, 'f');
  fg[18] = runs({{10, 'f'}, {23, 'e'}, {1, 'f'}, {24, 'e'}, {1, 'f'}, {11, 'e'}}, 'f');
  fg[19] = fg[18];
  fg[20] = runs({{10, 'f'}, {16, 'e'}, {1, 'f'}, {24, 'e'}, {1, 'f'}, {25, 'e'}}, 'f');
  fg[21] = runs({{12, 'f'}, {10, 'e'}, {2, 'f'}, {17, 'e'}, {2, 'f'}, {14, 'e'}, {2, 'f'}, {6, 'e'}, {2, 'f'},
                 {11, 'e'}}, 'f');
  fg[22] = runs({{25, 'f'}, {7, 'e'}, {2, 'f'}, {34, 'e'}}, 'f');
  EXPECT_TRUE(golden::screenFg(sc.screen(), fg));
  EXPECT_TRUE(golden::screenBg(sc.screen(), std::vector<std::string>(25, "1")));
}

// Draws pages from a state with the routes filled in and no day simulated, so a test sets just the
// figures it looks at. googletest builds a new fixture, and with it a new console, for each test.
class PageDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    resetSimState();
    initialiseRoutes(sim());
  }
  void draw(int page) {
    // drawRoutePage takes no argument, so the page number and the route bounds have to be in the
    // state before it is called.
    sim().currentPage = static_cast<std::int16_t>(page);
    setPageBounds(page);
    drawRoutePage();
  }
  std::string cols(int row, int from, int to) { return golden::columns(sc.screen(), row, from, to); }
  con::ScriptedConsole sc;
};

TEST_F(PageDrawing, BoundsAndCodesOfEveryPage) {
  const char* first[] = {"Abrdn", "Dbrnk", "Islmb", "Ldery", "NYork", "Tangr"};
  const char* last[] = {"Dubln", "Ibiza", "Londn", "Ncstl", "Sydny", "Zurch"};
  for (int page = 1; page <= 6; ++page) {
    draw(page);
    // The bounds are half open: page 6 runs from 50 up to, but not including, 60, and screen row 5
    // + n shows route pageFirst + n.
    EXPECT_EQ(sim().pageFirst, 10 * (page - 1));
    EXPECT_EQ(sim().pageEnd, 10 * page);
    EXPECT_EQ(cols(1, 1, 5), "List" + std::to_string(page));
    EXPECT_EQ(cols(5, 1, 5), first[page - 1]);
    EXPECT_EQ(cols(14, 1, 5), last[page - 1]);
  }
  // Rows 6 and 11 of page 5 are routes 41 and 46, whose four-letter names are filled up with a dot
  // to keep the code five wide.
  draw(5);
  EXPECT_EQ(cols(6, 1, 10), "Nice.  190");
  EXPECT_EQ(cols(11, 1, 10), "Rome.  198");
}

TEST_F(PageDrawing, FieldFormats) {
  SimState& s = sim();
  // In thousands this is -12.345, shown as -12, and the 499 of the next route is 0.499, shown as
  // 0.
  s.cumProfit[0] = -12345;
  s.cumProfit[1] = 499;
  // The share is padded to two columns but not cut to them, so 100 spreads over columns 45 to 47
  // while 7 gets one blank in front.
  s.marketSharePct[0] = 100;
  s.marketSharePct[1] = 7;
  s.cumPromotion[0] = 1500;
  s.routes[0].usedFraction = 1.0f;
  s.routes[1].usedFraction = 0;
  s.routes[0].cancelledToday = 3;
  s.speed = 32767;
  draw(1);
  EXPECT_EQ(cols(5, 13, 18), "   -12");
  EXPECT_EQ(cols(6, 13, 18), "     0");
  EXPECT_EQ(cols(5, 45, 47), "100");
  EXPECT_EQ(cols(6, 45, 46), " 7");
  EXPECT_EQ(cols(5, 70, 74), "  1.5");
  EXPECT_EQ(cols(5, 57, 59), "100");
  EXPECT_EQ(cols(6, 57, 59), "  0");
  EXPECT_EQ(cols(5, 78, 80), "3  ");
  EXPECT_EQ(cols(1, 40, 52), "Speed   32767");
}

TEST_F(PageDrawing, WideValueIsCutByTheNextFieldsBlanking) {
  // The six columns are a minimum width, so the extra character goes to the right, into column 19.
  sim().cumProfit[0] = -123456789;  // "-123457" is 7 wide; the ROS blanking starts at column 21
  sim().cumSales[0] = 987654321;    // "987654" fits; MShare blanking at 45
  draw(1);
  EXPECT_EQ(cols(5, 13, 21), "-123457  ");
  EXPECT_EQ(cols(5, 21, 24), "   0");
}

TEST_F(PageDrawing, RedrawingAnotherPageLeavesNoTraceOfTheFirst) {
  SimState& s = sim();
  for (int i = 0; i < 10; ++i) {  // wide figures on page 1, small ones on page 2
    s.cumProfit[i] = -999000;
    s.routes[i].rosPct = -999;
    s.routes[i].roiPct = -999;
    s.cumSales[i] = 999000;
    s.marketSharePct[i] = 99;
    s.cumCost[i] = 99999000;
    s.cumPromotion[i] = 99900;
    s.routes[i].usedFraction = 0.99f;
    s.routes[i].cancelledToday = 5;
  }
  draw(1);
  std::vector<std::string> pageOne;
  for (int r = 5; r <= 14; ++r) pageOne.push_back(sc.screen().rowText(r));
  draw(2);
  // Row 5 of page 2 is route 10. Comparing the full 80 columns also catches a digit of page 1 left
  // between the fields.
  for (int r = 5; r <= 14; ++r) EXPECT_EQ(sc.screen().rowText(r), expectedRouteRow(10 + r - 5)) << r;
  EXPECT_EQ(sc.screen().rowText(1).substr(0, 5), "List2");
}

TEST_F(PageDrawing, ClearLowerWindowBlanksRowsSixteenToTwentyFour) {
  for (int r = 1; r <= 25; ++r) {
    con::setPosition(r, 1);
    // Row 25 gets 79 characters, since writing its last column could make the screen scroll and
    // shift the rows under test.
    con::write(std::string(r == 25 ? 79 : 80, 'x'));
  }
  clearLowerWindow();
  for (int r = 1; r <= 25; ++r) {
    bool blank = r >= 16 && r <= 24;
    EXPECT_EQ(sc.screen().rowText(r), std::string(blank ? 80 : r == 25 ? 79 : 80, blank ? ' ' : 'x') +
                                          (r == 25 ? " " : ""))
        << r;
  }
}

TEST_F(PageDrawing, OptionsWindowWithNegativeFigures) {
  SimState& s = sim();
  s.overallRosPct = 12.4f;
  s.overallRoiPct = -7;
  s.cumSalesTotal = 1234567;
  s.cumProfitTotal = -2345678;
  // Starts from another colour, so the last check shows that the function itself ends in bright
  // white, 15.
  con::textColor(con::kLightBlue);
  drawOptionsWindow();
  // Halves aside, figures go to the nearest whole number: 1234.567 becomes 1235 and -2345.678
  // becomes -2346.
  auto want = optionsWindowText(" 12", " -7", "  1235", " -2346");
  std::vector<std::string> text(14, "");
  text.insert(text.end(), want.begin(), want.end());
  EXPECT_TRUE(golden::screenText(sc.screen(), text));
  EXPECT_EQ(cols(16, 65, 67), " -7");
  EXPECT_EQ(cols(17, 65, 70), " -2346");
  EXPECT_EQ(sc.screen().fg, 15);
}

TEST_F(PageDrawing, AccountsSummaryWaitsForAKeyAndStoresItLowerCased) {
  SimState& s = sim();
  s.cumSalesTotal = 1234567;
  s.cumProfitTotal = -2345678;
  s.daySalesTotal = 45678;
  s.dayProfitTotal = -1234;
  s.overallRoiPct = -7;
  s.overallRosPct = 3;
  // The fixture's console is already built, so the key is added to it. The summary waits for this
  // key; without it the run would end as ScriptEnded instead of Returned.
  sc.add(con::Script().key('K'));
  con::textColor(con::kWhite);
  con::Outcome o = sc.run([] { showAccountsSummary(); });
  EXPECT_EQ(o.kind, con::Outcome::Returned);
  EXPECT_EQ(s.answerKey, 'k');
  std::vector<std::string> text(14, "");
  text.push_back(std::string(78, '-'));
  text.push_back(at({{1, " Total Sales '000 "}, {25, "  1235"}, {40, " Total Profit '000 "}, {65, " -2346"}}));
  text.push_back(at({{1, " Cumlat. Sales '000 "}, {25, "    46"}, {40, " Cumulat. Profit '000 "}, {65, "    -1"}}));
  text.push_back(at({{1, " ROI   -7"}, {40, " ROS   3"}}));
  text.push_back("  press any key to continue");
  EXPECT_TRUE(golden::screenText(sc.screen(), text));
  // Cells the summary doesn't write keep the console's first colour, 7; the dashes are expected in
  // the white set before the call.
  std::vector<std::string> fg(25, "7");
  fg[14] = runs({{78, 'f'}}, '7');
  fg[15] = runs({{18, 'e'}, {6, '7'}, {6, 'e'}, {9, '7'}, {19, 'e'}, {6, '7'}, {6, 'e'}}, '7');
  fg[16] = runs({{20, 'e'}, {4, '7'}, {6, 'e'}, {9, '7'}, {22, 'e'}, {3, '7'}, {6, 'e'}}, '7');
  fg[17] = runs({{9, 'e'}, {30, '7'}, {8, 'e'}}, '7');
  fg[18] = runs({{27, 'e'}}, '7');
  EXPECT_TRUE(golden::screenFg(sc.screen(), fg));
  EXPECT_EQ(sc.screen().fg, 15);
}

}  // namespace
