// The daily simulation step. Every figure is stored as a float; each formula
// is evaluated in double and rounded when it is stored, and later stages read
// the rounded value.
#include "aviorn/sim/day_step.h"

#include "aviorn/sim/random.h"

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

// Stores a double result as the model's 32-bit figure.
inline float store(double v) { return static_cast<float>(v); }

float cancellationsFor(int r) {
  if (r > 15000) return 0;
  if (r > 10000) return 1;
  if (r > 5000) return 2;
  if (r > 1000) return 3;
  if (r > 500) return 4;
  return 5;
}

// Stage 1: cancellations, seats sold, sales, cost and profit of each route.
void operateRoutes(SimState& s) {
  for (int i = 0; i < kRouteCount; ++i) {
    RouteRecord& r = s.routes[i];
    r.cancelledToday = cancellationsFor(drawRandom(s));
    if (s.dayCount < kDaysWithoutCancellations) r.cancelledToday = 0;
    float flightsFlown = store(double(r.flightsPerDay) - double(r.cancelledToday));
    if (flightsFlown < 0) {
      r.cancelledToday = r.flightsPerDay;
      flightsFlown = 0;
    }
    s.decayCount = store(double(s.decayCount) + 1);
    double decay = 1 - kDecayPerCount * double(s.decayCount);
    if (decay < kDecayFloor) decay = kDecayFloor;
    const float decayFactor = store(decay);
    double used = (1000 - kPriceCoefficient * double(r.price)) / 1000 *
                  (double(r.promotionPerDay) / kPromotionScale + 1) * double(decayFactor);
    if (used > 1) used = 1;
    if (used < 0) used = 0;
    r.usedFraction = store(used);
    r.salesToday = store(double(r.price) * double(r.seatsPerAircraft) * double(r.usedFraction) *
                         double(flightsFlown));
    r.costToday = store(double(r.promotionPerDay) +
                        double(r.seatsPerAircraft) * double(r.flightsPerDay) * kSeatCost +
                        double(s.inService[i]) * kFixedRouteCost);
    r.profitToday = store(double(r.salesToday) - double(r.costToday));
  }
}

// Stage 2: the five-day history moves on by one day.
void recordHistory(SimState& s) {
  for (int i = 0; i < kRouteCount; ++i) {
    RouteHistory& h = s.history[i];
    for (int d = 0; d < kHistoryDays - 1; ++d)
      for (int m = 0; m < kHistoryMeasures; ++m) h.day[d][m] = h.day[d + 1][m];
    const RouteRecord& r = s.routes[i];
    float* today = h.day[kHistoryDays - 1];
    today[kHistPrice] = r.price;
    today[kHistRosPct] = r.rosPct;
    today[kHistRoiPct] = r.roiPct;
    today[kHistFlightsPerDay] = r.flightsPerDay;
    today[kHistProfitToday] = r.profitToday;
    today[kHistUsedPct] = store(double(r.usedFraction) * 100);
    today[kHistShareTodayPct] = r.shareTodayPct;
    today[kHistCostToday] = r.costToday;
    today[kHistSalesToday] = r.salesToday;
    today[kHistPromotionPerDay] = r.promotionPerDay;
    today[kHistCancelledToday] = r.cancelledToday;
  }
}

// Stage 3: a jump in a route's capacity used eases the demand decay.
void relieveDecay(SimState& s) {
  if (s.dayCount <= 1) return;
  for (int i = 0; i < kRouteCount; ++i) {
    const RouteHistory& h = s.history[i];
    double rise = double(h.day[4][kHistUsedPct]) - double(h.day[3][kHistUsedPct]);
    if (rise > kReliefThreshold) s.decayCount = store(double(s.decayCount) - kDecayRelief);
  }
}

// Stage 6: sales to date, the market and the market shares.
void addSalesAndMarket(SimState& s) {
  s.daySalesTotal = 0;
  for (int i = 0; i < kRouteCount; ++i)
    s.cumMarket[i] = store(double(s.cumMarket[i]) + kMarketGrowth + drawRandom(s));
  for (int i = 0; i < kRouteCount; ++i) {
    RouteRecord& r = s.routes[i];
    s.daySalesTotal = store(double(s.daySalesTotal) + double(r.salesToday));
    s.cumSalesTotal = store(double(s.cumSalesTotal) + double(r.salesToday));
    s.cumSales[i] = store(double(s.cumSales[i]) + double(r.salesToday) + 1);
    r.shareTodayPct = store(100 * double(r.salesToday) / (double(s.cumMarket[i]) / s.dayCount));
    double share = 100 * double(s.cumSales[i]) / double(s.cumMarket[i]);
    if (share > 100) share = 100;
    s.marketSharePct[i] = store(share);
  }
}

// Stage 8: profit to date and the returns on sales and on investment.
void addProfitAndReturns(SimState& s) {
  s.dayProfitTotal = 0;
  for (int i = 0; i < kRouteCount; ++i) {
    RouteRecord& r = s.routes[i];
    s.dayProfitTotal = store(double(s.dayProfitTotal) + double(r.profitToday));
    s.cumProfitTotal = store(double(s.cumProfitTotal) + double(r.profitToday));
    s.cumProfit[i] = store(double(s.cumProfit[i]) + double(r.profitToday));
    r.rosPct = store(100 * double(s.cumProfit[i]) / double(s.cumSales[i]));
    r.roiPct = store(100 * double(s.cumProfit[i]) /
                     (double(s.cumCost[i]) + kNotionalInvestment * s.dayCount));
  }
  s.overallRosPct = store(100 * double(s.cumProfitTotal) / double(s.cumSalesTotal));
  s.overallRoiPct = store(100 * double(s.cumProfitTotal) /
                          (kNotionalInvestment * s.dayCount * kRouteCount + double(s.cumCostTotal)));
}

}  // namespace

DayOutcome runDayStep(SimState& s) {
  operateRoutes(s);
  recordHistory(s);
  relieveDecay(s);

  s.dayCount = static_cast<std::int16_t>(s.dayCount + 1);
  s.calendarDay = s.dayCount;
  if (s.dayCount == kYearLength) return DayOutcome::YearCompleted;

  for (int i = 0; i < kRouteCount; ++i)
    s.cumPromotion[i] = store(double(s.cumPromotion[i]) + double(s.routes[i].promotionPerDay));

  addSalesAndMarket(s);

  for (int i = 0; i < kRouteCount; ++i) {
    s.cumCostTotal = store(double(s.cumCostTotal) + double(s.routes[i].costToday));
    s.cumCost[i] = store(double(s.cumCost[i]) + double(s.routes[i].costToday));
  }

  addProfitAndReturns(s);
  if (s.overallRoiPct < 0) return DayOutcome::Fired;
  return DayOutcome::Continues;
}
