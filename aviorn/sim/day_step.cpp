// The daily simulation step. Every figure is stored as a float; each formula
// is evaluated in double and rounded when it is stored, and later stages read
// the rounded value.
//
// The stages work through one figure of all 60 routes at a time (the route
// table keeps each figure in an array of its own), so that a formula becomes
// vector instructions: each lane works out, in the same order and with the
// same rounding, what the route's own formula gives. The sums over the routes
// are the exception: each partial sum is rounded before the next route is
// added, so they are added route by route, in route order.
#include "aviorn/sim/day_step.h"

#include <algorithm>
#include <cmath>

#include "aviorn/sim/random.h"

namespace aviorn {

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define DAY_STEP_HAS_AVX2 1
#else
#define DAY_STEP_HAS_AVX2 0
#endif

namespace {

constexpr double kPriceCoefficient = 1.75;
constexpr double kPromotionScale = 5000;
constexpr double kDecayPerCount = 0.0001;
constexpr double kDecayFloor = 0.2;
constexpr double kDecayRelief = 120;
constexpr double kReliefThreshold = 5;
constexpr double kSeatCost = 50;
constexpr double kFixedRouteCost = 30000;
constexpr double kMarketGrowth = 1000000;
constexpr double kNotionalInvestment = 200000;
constexpr int kDaysWithoutCancellations = 3;
constexpr float kExactWholeFloats = 16777216;  // 2^24: every whole number below it is a float

using Draws = std::array<int, kRouteCount>;
using WideColumn = std::array<double, kRouteCount>;  // a figure of every route before it is stored

// Stores a double result as the model's 32-bit figure.
inline float store(double v) { return static_cast<float>(v); }

// Stores a figure of every route. A formula with a bound (std::min and
// std::max keep the value itself unless it passes the bound, as an if would)
// is worked out into a WideColumn and stored here: rounding in the same loop
// as the bound would keep the compiler from using vector instructions.
[[gnu::always_inline]] inline void storeColumn(const WideColumn& wide, RouteColumn& figure) {
  for (int i = 0; i < kRouteCount; ++i) figure[i] = store(wide[i]);
}

// 0 above 15000; 1 to 15000; 2 to 10000; 3 to 5000; 4 to 1000; 5 to 500.
// Counted without branches: the draws are random, so branches would mispredict.
inline float cancellationsFor(int r) {
  return static_cast<float>((r <= 15000) + (r <= 10000) + (r <= 5000) + (r <= 1000) + (r <= 500));
}

// Stage 1: cancellations, seats sold, sales, cost and profit of each route.
[[gnu::always_inline]] inline void operateRoutes(SimState& s) {
  RouteTable& t = s.routes;
  Draws draws;
  drawRandoms(s.randomState, draws);

  // Each route sees a decayCount one higher than the route before it. The
  // count moves by whole numbers (1 a route, 120 a relief), and while it is
  // one well inside a float's whole numbers each of those additions is exact:
  // route i's count is then the day's first count plus i + 1, all at once.
  RouteColumn decayCounts;
  const float firstCount = s.decayCount;
  if (firstCount == std::trunc(firstCount) && std::fabs(firstCount) < kExactWholeFloats - kRouteCount) {
    for (int i = 0; i < kRouteCount; ++i) decayCounts[i] = store(double(firstCount) + (i + 1));
  } else {
    float decayCount = firstCount;
    for (int i = 0; i < kRouteCount; ++i) decayCounts[i] = decayCount = store(double(decayCount) + 1);
  }
  s.decayCount = decayCounts[kRouteCount - 1];

  const bool noCancellations = s.dayCount < kDaysWithoutCancellations;
  RouteColumn flightsFlown;
  for (int i = 0; i < kRouteCount; ++i) {
    float cancelled = noCancellations ? 0.0f : cancellationsFor(draws[i]);
    float flown = store(double(t.flightsPerDay[i]) - double(cancelled));
    if (flown < 0) {  // a route cannot lose more flights than it has
      cancelled = t.flightsPerDay[i];
      flown = 0;
    }
    t.cancelledToday[i] = cancelled;
    flightsFlown[i] = flown;
  }

  WideColumn wide;
  for (int i = 0; i < kRouteCount; ++i) wide[i] = std::max(1 - kDecayPerCount * double(decayCounts[i]), kDecayFloor);
  RouteColumn decayFactors;
  storeColumn(wide, decayFactors);

  for (int i = 0; i < kRouteCount; ++i) {
    const double used = (1000 - kPriceCoefficient * double(t.price[i])) / 1000 *
                        (double(t.promotionPerDay[i]) / kPromotionScale + 1) * double(decayFactors[i]);
    wide[i] = std::max(std::min(used, 1.0), 0.0);
  }
  storeColumn(wide, t.usedFraction);

  for (int i = 0; i < kRouteCount; ++i) {
    t.salesToday[i] =
        store(double(t.price[i]) * double(t.seatsPerAircraft[i]) * double(t.usedFraction[i]) * double(flightsFlown[i]));
    t.costToday[i] =
        store(double(t.promotionPerDay[i]) + double(t.seatsPerAircraft[i]) * double(t.flightsPerDay[i]) * kSeatCost +
              double(s.inService[i]) * kFixedRouteCost);
    t.profitToday[i] = store(double(t.salesToday[i]) - double(t.costToday[i]));
  }
}

// Stage 2: the five-day history moves on by one day, and the day just
// simulated becomes day 4. ROS, ROI and the day's market share are still
// those of the day before; stages 6 and 8 work them out afresh.
[[gnu::always_inline]] inline void recordHistory(SimState& s) {
  const RouteTable& t = s.routes;
  s.history.moveOn();
  auto& today = s.history.slot(RouteHistory::kNewestDay);
  today[kHistPrice] = t.price;
  today[kHistRosPct] = t.rosPct;
  today[kHistRoiPct] = t.roiPct;
  today[kHistFlightsPerDay] = t.flightsPerDay;
  today[kHistProfitToday] = t.profitToday;
  for (int i = 0; i < kRouteCount; ++i) today[kHistUsedPct][i] = store(double(t.usedFraction[i]) * 100);
  today[kHistShareTodayPct] = t.shareTodayPct;
  today[kHistCostToday] = t.costToday;
  today[kHistSalesToday] = t.salesToday;
  today[kHistPromotionPerDay] = t.promotionPerDay;
  today[kHistCancelledToday] = t.cancelledToday;
}

// Stage 3: a jump in a route's capacity used eases the demand decay, from the
// third day step on. Each route that rose takes the relief off in turn; the
// routes between them leave the counter as it is, so only their number counts.
[[gnu::always_inline]] inline void relieveDecay(SimState& s) {
  if (s.dayCount <= 1) return;
  const RouteColumn& today = s.history.slot(RouteHistory::kNewestDay)[kHistUsedPct];
  const RouteColumn& yesterday = s.history.slot(RouteHistory::kNewestDay - 1)[kHistUsedPct];
  // 1 for a route that rose, 0 for the others, then their number: both loops
  // become vector instructions.
  WideColumn rose;
  for (int i = 0; i < kRouteCount; ++i)
    rose[i] = double(today[i]) - double(yesterday[i]) > kReliefThreshold ? 1.0 : 0.0;
  int rising = 0;
  for (int i = 0; i < kRouteCount; ++i) rising += static_cast<int>(rose[i]);
  float decayCount = s.decayCount;
  for (int k = 0; k < rising; ++k) decayCount = store(double(decayCount) - kDecayRelief);
  s.decayCount = decayCount;
}

// Stage 4: the day counter; the 365th day ends the year before the totals.
[[gnu::always_inline]] inline bool countDay(SimState& s) {
  s.dayCount = static_cast<std::int16_t>(s.dayCount + 1);
  s.calendarDay = s.dayCount;
  return s.dayCount == kYearLength;
}

// Stage 5: promotion to date.
[[gnu::always_inline]] inline void addPromotion(SimState& s) {
  for (int i = 0; i < kRouteCount; ++i)
    s.cumPromotion[i] = store(double(s.cumPromotion[i]) + double(s.routes.promotionPerDay[i]));
}

// The company's sums of stages 6, 7 and 8: the day's sales and sales to date,
// costs to date, the day's profit and profit to date. Each adds the routes
// one by one in route order, as its rounding needs; the five go through the
// routes side by side, so that none waits for the others.
[[gnu::always_inline]] inline void addCompanyTotals(SimState& s) {
  const RouteTable& t = s.routes;
  float daySales = 0, cumSales = s.cumSalesTotal, cumCost = s.cumCostTotal, dayProfit = 0, cumProfit = s.cumProfitTotal;
  for (int i = 0; i < kRouteCount; ++i) {
    daySales = store(double(daySales) + double(t.salesToday[i]));
    cumSales = store(double(cumSales) + double(t.salesToday[i]));
    cumCost = store(double(cumCost) + double(t.costToday[i]));
    dayProfit = store(double(dayProfit) + double(t.profitToday[i]));
    cumProfit = store(double(cumProfit) + double(t.profitToday[i]));
  }
  s.daySalesTotal = daySales;
  s.cumSalesTotal = cumSales;
  s.cumCostTotal = cumCost;
  s.dayProfitTotal = dayProfit;
  s.cumProfitTotal = cumProfit;
}

// Stage 6: sales to date, the market and the market shares (the company's
// sales in addCompanyTotals).
[[gnu::always_inline]] inline void addSalesAndMarket(SimState& s) {
  const RouteColumn& sales = s.routes.salesToday;
  Draws draws;
  drawRandoms(s.randomState, draws);
  for (int i = 0; i < kRouteCount; ++i) s.cumMarket[i] = store(double(s.cumMarket[i]) + kMarketGrowth + draws[i]);

  const double days = s.dayCount;  // already counts this day
  for (int i = 0; i < kRouteCount; ++i) {
    s.cumSales[i] = store(double(s.cumSales[i]) + double(sales[i]) + 1);
    s.routes.shareTodayPct[i] = store(100 * double(sales[i]) / (double(s.cumMarket[i]) / days));
  }
  WideColumn share;
  for (int i = 0; i < kRouteCount; ++i)
    share[i] = std::min(100 * double(s.cumSales[i]) / double(s.cumMarket[i]), 100.0);
  storeColumn(share, s.marketSharePct);
}

// Stage 7: costs to date (the company's in addCompanyTotals).
[[gnu::always_inline]] inline void addCosts(SimState& s) {
  const RouteColumn& cost = s.routes.costToday;
  for (int i = 0; i < kRouteCount; ++i) s.cumCost[i] = store(double(s.cumCost[i]) + double(cost[i]));
}

// Stage 8: profit to date and the returns on sales and on investment (the
// company's profit in addCompanyTotals).
[[gnu::always_inline]] inline void addProfitAndReturns(SimState& s) {
  const RouteColumn& profit = s.routes.profitToday;
  const double investment = kNotionalInvestment * s.dayCount;
  for (int i = 0; i < kRouteCount; ++i) {
    s.cumProfit[i] = store(double(s.cumProfit[i]) + double(profit[i]));
    s.routes.rosPct[i] = store(100 * double(s.cumProfit[i]) / double(s.cumSales[i]));
    s.routes.roiPct[i] = store(100 * double(s.cumProfit[i]) / (double(s.cumCost[i]) + investment));
  }
  s.overallRosPct = store(100 * double(s.cumProfitTotal) / double(s.cumSalesTotal));
  s.overallRoiPct =
      store(100 * double(s.cumProfitTotal) / (kNotionalInvestment * s.dayCount * kRouteCount + double(s.cumCostTotal)));
}

// The stages in their order; the step ends early on the 365th day and when
// the player is fired.
[[gnu::always_inline]] inline DayOutcome daySteps(SimState& s) {
  operateRoutes(s);
  recordHistory(s);
  relieveDecay(s);
  if (countDay(s)) return DayOutcome::YearCompleted;
  addPromotion(s);
  addCompanyTotals(s);
  addSalesAndMarket(s);
  addCosts(s);
  addProfitAndReturns(s);
  if (s.overallRoiPct < 0) return DayOutcome::Fired;
  return DayOutcome::Continues;
}

DayOutcome baselineDayStep(SimState& s) { return daySteps(s); }

#if DAY_STEP_HAS_AVX2
__attribute__((target("avx2"))) DayOutcome avx2DayStep(SimState& s) { return daySteps(s); }
#endif

}  // namespace

bool dayStepVariantRuns(DayStepVariant variant) {
  if (variant == DayStepVariant::Baseline) return true;
#if DAY_STEP_HAS_AVX2
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2;
#else
  return false;
#endif
}

DayOutcome runDayStepVariant(SimState& s, DayStepVariant variant) {
#if DAY_STEP_HAS_AVX2
  if (variant == DayStepVariant::Avx2) return avx2DayStep(s);
#endif
  (void)variant;
  return baselineDayStep(s);
}

DayOutcome runDayStep(SimState& s) {
  static const DayStepVariant best =
      dayStepVariantRuns(DayStepVariant::Avx2) ? DayStepVariant::Avx2 : DayStepVariant::Baseline;
  return runDayStepVariant(s, best);
}

}  // namespace aviorn
