// The one state object of the airline game: the 60 routes, their figures to
// date, the five-day history of every route, the company totals and the few
// values that steer the real-time loop and the display.
//
// Every amount, count and percentage is a float; every formula that changes
// one is evaluated in double and rounded to float when it is stored. Day
// counters, pages and flags are 16-bit signed integers.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int kRouteCount = 60;
inline constexpr int kRoutesPerPage = 10;
inline constexpr int kPageCount = 6;
inline constexpr int kHistoryDays = 5;       // slot 0 oldest, slot 4 the day just simulated
inline constexpr int kHistoryMeasures = 11;  // the choices "a" to "k" of the history review
inline constexpr int kYearLength = 365;

// One route of the route table, in the fixed order of the starting table.
struct RouteRecord {
  char code[6] = {};            // five characters and a terminator ("Nice.", "Rome.")
  float price = 0;              // fare per seat
  float rosPct = 0;             // return on sales to date, per cent
  float roiPct = 0;             // return on investment to date, per cent
  float flightsPerDay = 0;      // always a whole number
  float profitToday = 0;
  float usedFraction = 0;       // share of the seats sold today, 0 to 1
  float seatsPerAircraft = 0;   // 100, 150, 200 or 250; never changes
  float shareTodayPct = 0;      // market share of the day just simulated
  float costToday = 0;
  float salesToday = 0;
  float promotionPerDay = 0;    // daily promotion (advertising) spend
  float cancelledToday = 0;     // 0 to 5
};

// The measures of one history slot, in the order of the history review.
enum HistoryMeasure : int {
  kHistPrice = 0,
  kHistRosPct = 1,
  kHistRoiPct = 2,
  kHistFlightsPerDay = 3,
  kHistProfitToday = 4,
  kHistUsedPct = 5,       // usedFraction times 100
  kHistShareTodayPct = 6,
  kHistCostToday = 7,
  kHistSalesToday = 8,
  kHistPromotionPerDay = 9,
  kHistCancelledToday = 10,
};

// The five most recent days of one route: day[0] oldest, day[4] the day just
// simulated; each day holds the 11 measures above.
struct RouteHistory {
  float day[kHistoryDays][kHistoryMeasures] = {};
};

struct SimState {
  std::array<RouteRecord, kRouteCount> routes{};

  // Per-route figures to date, indexed by route.
  std::array<float, kRouteCount> cumSales{};       // grows by the day's sales plus 1
  std::array<float, kRouteCount> cumProfit{};
  std::array<float, kRouteCount> cumPromotion{};
  std::array<float, kRouteCount> cumCost{};
  std::array<float, kRouteCount> cumMarket{};
  std::array<float, kRouteCount> marketSharePct{};  // at most 100
  std::array<std::int16_t, kRouteCount> inService{};  // 1 while flown, 0 once all flights moved away

  std::array<RouteHistory, kRouteCount> history{};

  // Company totals and counters.
  std::int16_t dayCount = 0;     // days simulated so far
  std::int16_t calendarDay = 0;  // selects the date text
  char dateText[23] = {};        // 22 characters and a terminator; empty at start
  float daySalesTotal = 0;
  float dayProfitTotal = 0;
  float cumSalesTotal = 0;
  float cumCostTotal = 0;
  float cumProfitTotal = 0;
  float overallRosPct = 0;
  float overallRoiPct = 0;       // below zero the player is fired
  float decayCount = 0;

  // The real-time loop and the display.
  float speed = 1;               // a day lasts 1000 x speed ticks; whole number 1 to 32767
  std::int64_t ticksLeft = 0;
  std::int64_t tickCount = 0;
  std::int16_t currentPage = 1;  // 1 to 6
  std::int16_t pageFirst = 0;    // first route of the page shown
  std::int16_t pageEnd = 0;      // one past the last route of the page shown
  std::int16_t redrawRequest = 2;  // 0 nothing, 1 redraw at next tick, 2 end the day at next tick
  std::int16_t pageToRedraw = 0;   // 0 for none
  int commandKey = 0;            // last command key (character code 0-255), lower-cased
  int answerKey = 0;             // last key read at a prompt, lower-cased

  // State of the day step's random generator (seeded by the main menu).
  std::uint32_t randomState = 0;
};

// The state of the running game. Created once; the program never resets it.
SimState& sim();
// A fresh state with the starting values of the loop fields and empty routes
// (tests only; the game calls initialiseRoutes once after this).
void resetSimState();

// Fills codes, prices, flights, seats and promotion from the starting table,
// sets every inService to 1 and leaves every other route figure at 0.
void initialiseRoutes(SimState& s);
