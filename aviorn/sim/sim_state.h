// The one state object of the airline game: the 60 routes, their figures to
// date, the five-day history of every route, the company totals and the few
// values that steer the real-time loop and the display.
//
// Every amount, count and percentage is a float; every formula that changes
// one is evaluated in double and rounded to float when it is stored. Day
// counters, pages and flags are 16-bit signed integers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace aviorn {

// What the real-time loop does at its next tick besides counting it.
enum class RedrawRequest : std::int16_t {
  None = 0,
  Page = 1,    // the redraw pass
  EndDay = 2,  // the day's end
};

inline constexpr int kRouteCount = 60;
inline constexpr int kRoutesPerPage = 10;
inline constexpr int kPageCount = 6;
inline constexpr int kHistoryDays = 5;       // day 0 oldest, day 4 the day just simulated
inline constexpr int kHistoryMeasures = 11;  // the choices "a" to "k" of the history review
inline constexpr int kYearLength = 365;

// The route table, one array per figure, indexed by route: the day step works
// on all 60 routes of a figure at once, and its divisions vectorise. Screens,
// dialogs and tests never look at the arrays; they read and write one route
// through s.routes[i], a RouteRecord, as if the table were 60 records.
struct RouteTable;

// One route of the route table, in the fixed order of the starting table: a
// view whose fields are references into the table, so `s.routes[i].price = 95`
// changes the route. Copying a RouteRecord gives another view of the same
// route, not a copy of its figures (copy the SimState for that).
template <class Table>
struct BasicRouteRecord {
  using Float = std::conditional_t<std::is_const_v<Table>, const float, float>;
  using Char = std::conditional_t<std::is_const_v<Table>, const char, char>;

  BasicRouteRecord(Table& t, std::size_t i);

  Char (&code)[6];       // five characters and a terminator ("Nice.", "Rome.")
  Float& price;          // fare per seat
  Float& rosPct;         // return on sales to date, per cent
  Float& roiPct;         // return on investment to date, per cent
  Float& flightsPerDay;  // always a whole number
  Float& profitToday;
  Float& usedFraction;      // share of the seats sold today, 0 to 1
  Float& seatsPerAircraft;  // 100, 150, 200 or 250; never changes
  Float& shareTodayPct;     // market share of the day just simulated
  Float& costToday;
  Float& salesToday;
  Float& promotionPerDay;  // daily promotion (advertising) spend
  Float& cancelledToday;   // 0 to 5
};
using RouteRecord = BasicRouteRecord<RouteTable>;
using ConstRouteRecord = BasicRouteRecord<const RouteTable>;

using RouteColumn = std::array<float, kRouteCount>;

struct RouteTable {
  alignas(64) char code[kRouteCount][6] = {};
  alignas(64) RouteColumn price{};
  alignas(64) RouteColumn rosPct{};
  alignas(64) RouteColumn roiPct{};
  alignas(64) RouteColumn flightsPerDay{};
  alignas(64) RouteColumn profitToday{};
  alignas(64) RouteColumn usedFraction{};
  alignas(64) RouteColumn seatsPerAircraft{};
  alignas(64) RouteColumn shareTodayPct{};
  alignas(64) RouteColumn costToday{};
  alignas(64) RouteColumn salesToday{};
  alignas(64) RouteColumn promotionPerDay{};
  alignas(64) RouteColumn cancelledToday{};

  RouteRecord operator[](std::size_t i) { return RouteRecord(*this, i); }
  ConstRouteRecord operator[](std::size_t i) const { return ConstRouteRecord(*this, i); }
  static constexpr std::size_t size() { return kRouteCount; }

  // Route 0 to route 59, each as a RouteRecord.
  template <class Table>
  struct Iterator {
    Table* table;
    std::size_t i;
    BasicRouteRecord<Table> operator*() const { return BasicRouteRecord<Table>(*table, i); }
    Iterator& operator++() {
      ++i;
      return *this;
    }
    bool operator==(const Iterator&) const = default;
  };
  Iterator<RouteTable> begin() { return {this, 0}; }
  Iterator<RouteTable> end() { return {this, kRouteCount}; }
  Iterator<const RouteTable> begin() const { return {this, 0}; }
  Iterator<const RouteTable> end() const { return {this, kRouteCount}; }
};

template <class Table>
BasicRouteRecord<Table>::BasicRouteRecord(Table& t, std::size_t i)
    : code(t.code[i]),
      price(t.price[i]),
      rosPct(t.rosPct[i]),
      roiPct(t.roiPct[i]),
      flightsPerDay(t.flightsPerDay[i]),
      profitToday(t.profitToday[i]),
      usedFraction(t.usedFraction[i]),
      seatsPerAircraft(t.seatsPerAircraft[i]),
      shareTodayPct(t.shareTodayPct[i]),
      costToday(t.costToday[i]),
      salesToday(t.salesToday[i]),
      promotionPerDay(t.promotionPerDay[i]),
      cancelledToday(t.cancelledToday[i]) {}

// The measures of one history day, in the order of the history review.
enum HistoryMeasure : int {
  kHistPrice = 0,
  kHistRosPct = 1,
  kHistRoiPct = 2,
  kHistFlightsPerDay = 3,
  kHistProfitToday = 4,
  kHistUsedPct = 5,  // usedFraction times 100
  kHistShareTodayPct = 6,
  kHistCostToday = 7,
  kHistSalesToday = 8,
  kHistPromotionPerDay = 9,
  kHistCancelledToday = 10,
};

// The five most recent days of every route, day 0 the oldest and day 4 the
// day just simulated, each day holding the 11 measures above. The days live
// in five slots used in turn: a new day takes the slot of the oldest, so
// nothing moves when the days move on.
struct RouteHistory {
  // Measure m of day d of a route.
  float& at(int route, int day, int measure) { return slots[slotOf(day)][measure][route]; }
  float at(int route, int day, int measure) const { return slots[slotOf(day)][measure][route]; }

  // The day step: the oldest day makes room for a new day 4, whose measures
  // of every route are then slot(kNewestDay)[m][route].
  void moveOn() { newest = static_cast<std::int16_t>(slotOf(0)); }
  static constexpr int kNewestDay = kHistoryDays - 1;
  std::array<RouteColumn, kHistoryMeasures>& slot(int day) { return slots[slotOf(day)]; }
  const std::array<RouteColumn, kHistoryMeasures>& slot(int day) const { return slots[slotOf(day)]; }

 private:
  int slotOf(int day) const { return (newest + 1 + day) % kHistoryDays; }
  std::int16_t newest = kHistoryDays - 1;  // the slot of day 4
  alignas(64) std::array<std::array<RouteColumn, kHistoryMeasures>, kHistoryDays> slots{};
};

struct SimState {
  RouteTable routes;

  // Per-route figures to date, indexed by route.
  std::array<float, kRouteCount> cumSales{};  // grows by the day's sales plus 1
  std::array<float, kRouteCount> cumProfit{};
  std::array<float, kRouteCount> cumPromotion{};
  std::array<float, kRouteCount> cumCost{};
  std::array<float, kRouteCount> cumMarket{};
  std::array<float, kRouteCount> marketSharePct{};    // at most 100
  std::array<std::int16_t, kRouteCount> inService{};  // 1 while flown, 0 once all flights moved away

  RouteHistory history;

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
  float overallRoiPct = 0;  // below zero the player is fired
  float decayCount = 0;

  // The real-time loop and the display.
  float speed = 1;  // a day lasts 1000 x speed ticks; whole number 1 to 32767
  std::int64_t ticksLeft = 0;
  std::int64_t tickCount = 0;
  std::int16_t currentPage = 1;    // 1 to 6
  std::int16_t pageFirst = 0;      // first route of the page shown
  std::int16_t pageEnd = 0;        // one past the last route of the page shown
  RedrawRequest redrawRequest = RedrawRequest::EndDay;  // the game's first tick ends the first day
  std::int16_t pageToRedraw = 0;   // 0 for none
  int commandKey = 0;              // last command key (character code 0-255), lower-cased
  int answerKey = 0;               // last key read at a prompt, lower-cased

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

}  // namespace aviorn
