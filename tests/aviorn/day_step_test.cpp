// The daily simulation step, without the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "aviorn/sim/day_step.h"
#include "aviorn/sim/random.h"
#include "aviorn/sim/sim_state.h"

using namespace aviorn;  // the game under test

namespace {

class DayStep : public ::testing::Test {
 protected:
  void SetUp() override {
    resetSimState();
    initialiseRoutes(s);
    seedRandom(s, 37);
  }
  int routeNamed(const char* code) {
    for (int i = 0; i < kRouteCount; ++i)
      if (std::strcmp(s.routes[i].code, code) == 0) return i;
    return -1;
  }
  SimState& s = sim();
};

TEST(RandomGenerator, LinearCongruentialDrawsBits16To30) {
  SimState s;
  seedRandom(s, 0);
  // x1 = 2531011 -> 38; x2 = 2531011 * 214013 + 2531011 mod 2^32 -> 7719
  EXPECT_EQ(drawRandom(s), 38);
  EXPECT_EQ(drawRandom(s), 7719);
  seedRandom(s, 99);
  std::uint32_t x = 99;
  for (int i = 0; i < 1000; ++i) {
    x = x * 214013u + 2531011u;
    int r = drawRandom(s);
    ASSERT_EQ(r, int((x >> 16) & 0x7FFF));
    ASSERT_LE(r, 32767);
  }
}

TEST_F(DayStep, WorkedExampleOfTheFirstDay) {
  ASSERT_EQ(runDayStep(s), DayOutcome::Continues);
  const RouteRecord& abrdn = s.routes[0];
  EXPECT_EQ(abrdn.cancelledToday, 0.0f);
  EXPECT_FLOAT_EQ(abrdn.usedFraction, 0.850339949131012f);
  EXPECT_NEAR(abrdn.usedFraction, 0.85034, 5e-6);
  // Each stage reads the rounded value of the one before.
  EXPECT_EQ(abrdn.usedFraction, static_cast<float>(0.83375 * 1.02 * double(static_cast<float>(0.9999))));
  EXPECT_EQ(abrdn.salesToday, 60586.72265625f);
  EXPECT_EQ(abrdn.costToday, 67600.0f);
  EXPECT_EQ(abrdn.profitToday, -7013.27734375f);
  EXPECT_NEAR(abrdn.profitToday, -7013.28, 0.005);

  const RouteRecord& hkong = s.routes[18];
  ASSERT_STREQ(hkong.code, "HKong");
  EXPECT_EQ(hkong.costToday, 60400.0f);
  EXPECT_EQ(hkong.profitToday, 12783.1875f);  // decayCount 19 for the 19th route
  EXPECT_EQ(s.decayCount, 60.0f);
  EXPECT_EQ(s.dayCount, 1);
  EXPECT_EQ(s.calendarDay, 1);
  EXPECT_EQ(s.cumPromotion[0], 100.0f);
  EXPECT_EQ(s.cumSales[0], 60587.72265625f);  // the day's sales plus 1
  EXPECT_EQ(s.cumCost[0], 67600.0f);
  EXPECT_EQ(s.cumProfit[0], abrdn.profitToday);
}

TEST_F(DayStep, TotalsAndReturnsOfTheFirstDay) {
  SimState before = s;
  ASSERT_EQ(runDayStep(s), DayOutcome::Continues);
  // Aberdeen and Hong Kong after the first day, as the route page shows
  // them (ROS -12 and 17, ROI -3 and 5), and the accounts' totals.
  const RouteRecord& abrdn = s.routes[0];
  EXPECT_FLOAT_EQ(abrdn.rosPct, -11.5754099f);
  EXPECT_FLOAT_EQ(abrdn.roiPct, -2.62080622f);
  EXPECT_FLOAT_EQ(abrdn.shareTodayPct, 5.9398632f);
  EXPECT_FLOAT_EQ(s.marketSharePct[0], 5.93996096f);
  EXPECT_FLOAT_EQ(s.cumMarket[0], 1020002.0f);
  const RouteRecord& hkong = s.routes[18];
  EXPECT_FLOAT_EQ(hkong.rosPct, 17.467144f);
  EXPECT_FLOAT_EQ(hkong.roiPct, 4.90905809f);
  EXPECT_FLOAT_EQ(hkong.shareTodayPct, 7.12570381f);
  EXPECT_FLOAT_EQ(s.marketSharePct[18], 7.12580109f);
  EXPECT_FLOAT_EQ(s.cumMarket[18], 1027031.0f);
  EXPECT_FLOAT_EQ(s.daySalesTotal, 5954686.5f);
  EXPECT_FLOAT_EQ(s.cumSalesTotal, 5954686.5f);
  EXPECT_FLOAT_EQ(s.dayProfitTotal, 1623387.62f);
  EXPECT_FLOAT_EQ(s.cumProfitTotal, 1623387.62f);
  EXPECT_FLOAT_EQ(s.cumCostTotal, 4331298.0f);
  EXPECT_FLOAT_EQ(s.overallRosPct, 27.262352f);
  EXPECT_FLOAT_EQ(s.overallRoiPct, 9.94034672f);
  // Day 4 of the history holds the new day; ROS, ROI and share are the
  // previous day's (0).
  for (int i = 0; i < kRouteCount; ++i) {
    auto h = [&](int m) { return s.history.at(i, 4, m); };
    EXPECT_EQ(h(kHistPrice), s.routes[i].price) << i;
    EXPECT_EQ(h(kHistSalesToday), s.routes[i].salesToday) << i;
    EXPECT_EQ(h(kHistRosPct), 0.0f) << i;
    EXPECT_EQ(h(kHistRoiPct), 0.0f) << i;
    EXPECT_EQ(h(kHistShareTodayPct), 0.0f) << i;
  }
  EXPECT_FLOAT_EQ(s.history.at(0, 4, kHistUsedPct), 85.0339949f);

  // The generator has made 120 draws: 60 for cancellations and 60 for the market.
  for (int i = 0; i < 120; ++i) drawRandom(before);
  EXPECT_EQ(s.randomState, before.randomState);
}

TEST_F(DayStep, HistoryKeepsTheLastFiveDaysOldestFirst) {
  for (int day = 1; day <= 7; ++day) {
    s.routes[3].price = float(200 + day);
    ASSERT_EQ(runDayStep(s), DayOutcome::Continues);
  }
  for (int d = 0; d < 5; ++d) EXPECT_EQ(s.history.at(3, d, kHistPrice), float(203 + d));
  // ROS, ROI and share in the history are those the step before left.
  SimState before = s;
  ASSERT_EQ(runDayStep(s), DayOutcome::Continues);
  EXPECT_EQ(s.history.at(3, 4, kHistRosPct), before.routes[3].rosPct);
  EXPECT_EQ(s.history.at(3, 4, kHistRoiPct), before.routes[3].roiPct);
  EXPECT_EQ(s.history.at(3, 4, kHistShareTodayPct), before.routes[3].shareTodayPct);
  EXPECT_EQ(s.history.at(3, 3, kHistCostToday), before.routes[3].costToday);
}

TEST_F(DayStep, NoCancellationsOnTheFirstThreeDays) {
  for (int day = 1; day <= 3; ++day) {
    ASSERT_EQ(runDayStep(s), DayOutcome::Continues);
    for (const RouteRecord& r : s.routes) ASSERT_EQ(r.cancelledToday, 0.0f) << "day " << day;
  }
  // From the fourth day on, a draw of at most 15000 cancels flights somewhere.
  bool any = false;
  for (int day = 4; day <= 8; ++day) {
    ASSERT_EQ(runDayStep(s), DayOutcome::Continues);
    for (const RouteRecord& r : s.routes) any = any || r.cancelledToday > 0;
  }
  EXPECT_TRUE(any);
}

// Each case finds a seed whose first draw of the fourth day falls in its range.
TEST_F(DayStep, CancellationsFollowTheDrawAndNeverExceedTheFlights) {
  struct Case { int lo, hi; float cancelled; };
  const Case cases[] = {{15001, 32767, 0}, {10001, 15000, 1}, {5001, 10000, 2},
                        {1001, 5000, 3},   {501, 1000, 4},    {0, 500, 5}};
  for (const Case& c : cases) {
    for (std::uint32_t seed = 0;; ++seed) {
      ASSERT_LT(seed, 2000000u) << "no seed for " << c.lo;
      SimState probe;
      seedRandom(probe, seed);
      int r = drawRandom(probe);
      if (r < c.lo || r > c.hi) continue;
      resetSimState();
      initialiseRoutes(s);
      s.dayCount = 3;  // the fourth day step
      s.randomState = seed;
      s.routes[0].flightsPerDay = 5;
      s.routes[1].flightsPerDay = 2;
      runDayStep(s);
      EXPECT_EQ(s.routes[0].cancelledToday, c.cancelled) << "draw " << r;
      if (c.cancelled == 5) {
        // 5 flights all cancelled: nothing flown, nothing sold, seats still paid.
        EXPECT_EQ(s.routes[0].salesToday, 0.0f);
        EXPECT_EQ(s.routes[0].costToday, float(100 + 150 * 5 * 50 + 30000));
      }
      break;
    }
  }
  // A route with 2 flights and a draw of 300: two cancellations, none flown.
  for (std::uint32_t seed = 0;; ++seed) {
    SimState probe;
    seedRandom(probe, seed);
    drawRandom(probe);
    if (drawRandom(probe) != 300) continue;
    resetSimState();
    initialiseRoutes(s);
    s.dayCount = 3;
    s.randomState = seed;
    s.routes[1].flightsPerDay = 2;
    runDayStep(s);
    EXPECT_EQ(s.routes[1].cancelledToday, 2.0f);
    EXPECT_EQ(s.routes[1].salesToday, 0.0f);
    break;
  }
}

TEST_F(DayStep, SeatsSoldAreBetweenNoneAndAll) {
  s.routes[0].price = 572;   // sells nothing
  s.routes[1].price = 571;   // still a little
  s.routes[2].price = 30;
  s.routes[2].promotionPerDay = 5000;  // formula above 1: all seats sold
  runDayStep(s);
  EXPECT_EQ(s.routes[0].usedFraction, 0.0f);
  EXPECT_EQ(s.routes[0].salesToday, 0.0f);
  EXPECT_GT(s.routes[1].usedFraction, 0.0f);
  EXPECT_EQ(s.routes[2].usedFraction, 1.0f);
  EXPECT_EQ(s.routes[2].salesToday, float(30 * 200 * 5));
  s.routes[0].price = 999;
  runDayStep(s);
  EXPECT_EQ(s.routes[0].usedFraction, 0.0f);
}

TEST_F(DayStep, DecayFactorStopsAtItsFloor) {
  s.decayCount = 8100;  // every route sees a factor of 0.2
  runDayStep(s);
  const RouteRecord& r = s.routes[0];
  EXPECT_EQ(r.usedFraction, float(0.83375 * 1.02 * double(float(0.2))));
  // A negative count raises the factor above 1.
  resetSimState();
  initialiseRoutes(s);
  s.decayCount = -2000;
  runDayStep(s);
  // Athen, the fourth route: fare 236, promotion 200, decayCount -1996.
  EXPECT_EQ(s.routes[3].usedFraction, float(0.587 * 1.04 * double(float(1 + 0.0001 * 1996))));
}

// Each route adds 1 to the count and rounds, also where a float can no longer
// hold every whole number or the count has a fraction; with every build of
// the step the program has.
TEST_F(DayStep, DecayCountRisesOneRouteAtATimeWhateverItsValue) {
  for (DayStepVariant variant : {DayStepVariant::Baseline, DayStepVariant::Avx2}) {
    if (!dayStepVariantRuns(variant)) continue;
    for (float start : {0.0f, -1.0f, 0.3f, -7.75f, 16777000.0f, 16777215.0f, 16777216.0f, -16777250.0f, 3e9f}) {
      resetSimState();
      initialiseRoutes(s);
      s.decayCount = start;
      s.routes[59].price = 30;  // sells well below any floor, so its share shows the count it saw
      runDayStepVariant(s, variant);
      float count = start;
      for (int i = 0; i < kRouteCount; ++i) count = count + 1.0f;
      EXPECT_EQ(s.decayCount, count) << "from " << start;
      const double decay = std::max(1 - 0.0001 * double(count), 0.2);
      const double used = (1000 - 1.75 * 30) / 1000 * (200.0 / 5000 + 1) * double(float(decay));
      EXPECT_EQ(s.routes[59].usedFraction, float(std::min(std::max(used, 0.0), 1.0))) << "from " << start;
    }
  }
}

TEST_F(DayStep, RisingCapacityUseEasesTheDecayFromTheThirdStep) {
  // First two steps: no relief test even when capacity use jumps.
  s.routes[5].price = 400;
  runDayStep(s);
  s.routes[5].price = 100;
  runDayStep(s);
  EXPECT_EQ(s.decayCount, 120.0f);
  // Third step: two routes rise by more than 5 points; one by less.
  s.routes[5].price = 400;
  s.routes[7].price = 400;
  runDayStep(s);
  EXPECT_EQ(s.decayCount, 180.0f);
  s.routes[5].price = 100;  // about +40 points
  s.routes[7].price = 150;  // about +37 points
  s.routes[9].price = 97;   // about +0.4 point, plus the general decay
  runDayStep(s);
  EXPECT_EQ(s.decayCount, 180.0f + 60 - 2 * 120);
}

TEST_F(DayStep, OneRouteRisingEasesTheDecayOnce) {
  // Route 0 alone moves; the rest keep their prices, so their use falls a little.
  for (int i = 0; i < 3; ++i) runDayStep(s);
  float before = s.decayCount;
  float usedYesterday = s.history.at(0, 4, kHistUsedPct);
  s.routes[0].price = 60;  // well above 5 points
  runDayStep(s);
  ASSERT_GT(s.history.at(0, 4, kHistUsedPct) - usedYesterday, 5.0f);
  EXPECT_EQ(s.decayCount, before + 60 - 120);
}

TEST_F(DayStep, MarketShareIsAtMostOneHundred) {
  s.routes[0].price = 300;
  s.routes[0].flightsPerDay = 30;
  s.routes[0].promotionPerDay = 5000;
  s.decayCount = -20000;
  runDayStep(s);
  EXPECT_GT(s.cumSales[0], s.cumMarket[0]);
  EXPECT_EQ(s.marketSharePct[0], 100.0f);
}

TEST_F(DayStep, RouteOutOfServiceCostsOnlyItsPromotion) {
  const int from = routeNamed("Glgow");  // 2 flights, 100 seats
  s.routes[from].flightsPerDay = 0;
  s.inService[from] = 0;
  for (int day = 1; day <= 5; ++day) {
    float cumSalesBefore = s.cumSales[from];
    ASSERT_EQ(runDayStep(s), DayOutcome::Continues);
    EXPECT_EQ(s.routes[from].cancelledToday, 0.0f);
    EXPECT_EQ(s.routes[from].salesToday, 0.0f);
    EXPECT_EQ(s.routes[from].costToday, 100.0f);
    EXPECT_EQ(s.cumSales[from], cumSalesBefore + 1);
  }
  s.routes[from].flightsPerDay = 1;
  s.inService[from] = 1;
  runDayStep(s);
  EXPECT_EQ(s.routes[from].costToday, float(100 + 100 * 1 * 50 + 30000));
}

TEST_F(DayStep, StartingValuesEndInFiringAfterSomeWeeks) {
  for (std::uint32_t seed : {0u, 42u, 99u}) {
    resetSimState();
    initialiseRoutes(s);
    seedRandom(s, seed);
    DayOutcome o = DayOutcome::Continues;
    float lastRoi = 0;
    while (o == DayOutcome::Continues && s.dayCount < 364) {
      lastRoi = s.overallRoiPct;
      o = runDayStep(s);
    }
    ASSERT_EQ(o, DayOutcome::Fired) << "seed " << seed;
    // Fired at the end of the first step whose ROI to date is below zero.
    EXPECT_LT(s.overallRoiPct, 0.0f);
    EXPECT_GE(lastRoi, 0.0f);
    EXPECT_GT(s.dayCount, 25);
    EXPECT_LT(s.dayCount, 60);
  }
}

// A player who keeps the company profitable: every day half of the routes
// change between a fare that sells nothing and one that sells well, so the
// capacity use of many routes jumps and the decay keeps easing.
TEST_F(DayStep, ProfitableYearEndsAfterTheDayStepOfDay365) {
  DayOutcome o = DayOutcome::Continues;
  SimState before;
  while (o == DayOutcome::Continues) {
    if (s.dayCount >= 1) {
      for (int i = 0; i < kRouteCount; ++i) s.routes[i].price = ((i + s.dayCount) % 2) ? 250.0f : 600.0f;
    }
    before = s;
    o = runDayStep(s);
    ASSERT_GE(s.overallRoiPct, 0.0f) << "day " << s.dayCount;
  }
  ASSERT_EQ(o, DayOutcome::YearCompleted);
  EXPECT_EQ(s.dayCount, 365);
  EXPECT_EQ(s.calendarDay, 365);
  // The 365th day adds nothing to the totals: they are those of 364 days.
  EXPECT_EQ(s.cumSalesTotal, before.cumSalesTotal);
  EXPECT_EQ(s.cumProfitTotal, before.cumProfitTotal);
  EXPECT_EQ(s.cumPromotion, before.cumPromotion);
  EXPECT_EQ(s.overallRoiPct, before.overallRoiPct);
}

}  // namespace
