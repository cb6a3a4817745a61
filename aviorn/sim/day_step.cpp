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

// 0 above 15000; 1 to 15000; 2 to 10000; 3 to 5000; 4 to 1000; 5 to 500.
// Counted without branches: the draws are random, so branches would mispredict.
float cancellationsFor(int r) {
  return static_cast<float>((r <= 15000) + (r <= 10000) + (r <= 5000) + (r <= 1000) + (r <= 500));
}

// Stage 1: cancellations, seats sold, sales, cost and profit of each route.
void operateRoutes(SimState& s) {
  // Counters in locals while the routes are worked through; each route sees
  // a decayCount one higher than the route before it.
  float decayCount = s.decayCount;
  std::uint32_t random = s.randomState;
  const bool noCancellations = s.dayCount < kDaysWithoutCancellations;
  for (int i = 0; i < kRouteCount; ++i) {
    RouteRecord r = s.routes[i];
    r.cancelledToday = cancellationsFor(nextRandom(random));
    if (noCancellations) r.cancelledToday = 0;
    float flightsFlown = store(double(r.flightsPerDay) - double(r.cancelledToday));
    if (flightsFlown < 0) {
      r.cancelledToday = r.flightsPerDay;
      flightsFlown = 0;
    }
    decayCount = store(double(decayCount) + 1);
    double decay = 1 - kDecayPerCount * double(decayCount);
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
  s.decayCount = decayCount;
  s.randomState = random;
}

// Stage 2: the five-day history moves on by one day.
void recordHistory(SimState& s) {
  s.history.moveOn();
  auto& today = s.history.slot(RouteHistory::kNewestDay);
  for (int i = 0; i < kRouteCount; ++i) {
    const RouteRecord r = s.routes[i];
    today[kHistPrice][i] = r.price;
    today[kHistRosPct][i] = r.rosPct;
    today[kHistRoiPct][i] = r.roiPct;
    today[kHistFlightsPerDay][i] = r.flightsPerDay;
    today[kHistProfitToday][i] = r.profitToday;
    today[kHistUsedPct][i] = store(double(r.usedFraction) * 100);
    today[kHistShareTodayPct][i] = r.shareTodayPct;
    today[kHistCostToday][i] = r.costToday;
    today[kHistSalesToday][i] = r.salesToday;
    today[kHistPromotionPerDay][i] = r.promotionPerDay;
    today[kHistCancelledToday][i] = r.cancelledToday;
  }
}

// Stage 3: a jump in a route's capacity used eases the demand decay.
void relieveDecay(SimState& s) {
  if (s.dayCount <= 1) return;
  float decayCount = s.decayCount;
  for (int i = 0; i < kRouteCount; ++i) {
    double rise = double(s.history.at(i, 4, kHistUsedPct)) - double(s.history.at(i, 3, kHistUsedPct));
    if (rise > kReliefThreshold) decayCount = store(double(decayCount) - kDecayRelief);
  }
  s.decayCount = decayCount;
}

// Stage 6: sales to date, the market and the market shares.
void addSalesAndMarket(SimState& s) {
  std::uint32_t random = s.randomState;
  for (int i = 0; i < kRouteCount; ++i)
    s.cumMarket[i] = store(double(s.cumMarket[i]) + kMarketGrowth + nextRandom(random));
  s.randomState = random;
  const double days = s.dayCount;
  float daySales = 0, cumSalesTotal = s.cumSalesTotal;
  for (int i = 0; i < kRouteCount; ++i) {
    RouteRecord r = s.routes[i];
    daySales = store(double(daySales) + double(r.salesToday));
    cumSalesTotal = store(double(cumSalesTotal) + double(r.salesToday));
    s.cumSales[i] = store(double(s.cumSales[i]) + double(r.salesToday) + 1);
    r.shareTodayPct = store(100 * double(r.salesToday) / (double(s.cumMarket[i]) / days));
    double share = 100 * double(s.cumSales[i]) / double(s.cumMarket[i]);
    if (share > 100) share = 100;
    s.marketSharePct[i] = store(share);
  }
  s.daySalesTotal = daySales;
  s.cumSalesTotal = cumSalesTotal;
}

// Stage 8: profit to date and the returns on sales and on investment.
void addProfitAndReturns(SimState& s) {
  const double investment = kNotionalInvestment * s.dayCount;
  float dayProfit = 0, cumProfit = s.cumProfitTotal;
  for (int i = 0; i < kRouteCount; ++i) {
    RouteRecord r = s.routes[i];
    dayProfit = store(double(dayProfit) + double(r.profitToday));
    cumProfit = store(double(cumProfit) + double(r.profitToday));
    s.cumProfit[i] = store(double(s.cumProfit[i]) + double(r.profitToday));
    r.rosPct = store(100 * double(s.cumProfit[i]) / double(s.cumSales[i]));
    r.roiPct = store(100 * double(s.cumProfit[i]) / (double(s.cumCost[i]) + investment));
  }
  s.dayProfitTotal = dayProfit;
  s.cumProfitTotal = cumProfit;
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

  float cumCostTotal = s.cumCostTotal;
  for (int i = 0; i < kRouteCount; ++i) {
    cumCostTotal = store(double(cumCostTotal) + double(s.routes[i].costToday));
    s.cumCost[i] = store(double(s.cumCost[i]) + double(s.routes[i].costToday));
  }
  s.cumCostTotal = cumCostTotal;

  addProfitAndReturns(s);
  if (s.overallRoiPct < 0) return DayOutcome::Fired;
  return DayOutcome::Continues;
}
