// What the strategies students commonly try in the airline game do over a
// year: each strategy is played from the starting table in every one of the
// 100 games the game can deal (its random generator is seeded with the
// hundredths of the clock, 0 to 99), and the figures of the teacher's guide
// are printed as Markdown tables between the guide's figure markers.
//
//   aviorn_strategies            all tables, as they stand in the guide
//
// A decision "on day d" is made while the route page shows day d, so it
// first counts in the day step of day d + 1, as in the game, where the first
// day is simulated before the player can press a key.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "airline_model.h"

namespace {

using namespace airline;

constexpr unsigned kGames = 100;
constexpr int kDecisionDay = 5;  // Friday 5 January, the end of the first week

// ---- decisions, each over every route -------------------------------------

void scaleFares(double factor) {
  for (int r = 0; r < routeCount(); ++r)
    setFare(r, std::clamp(static_cast<int>(std::lround(fare(r) * factor)), 30, 999));
}

void setAllPromotion(int amount) {
  for (int r = 0; r < routeCount(); ++r) setPromotion(r, amount);
}

void raiseAllPromotion(int by) {
  for (int r = 0; r < routeCount(); ++r) setPromotion(r, std::min(5000, static_cast<int>(promotion(r)) + by));
}

// What a flight of the route earned on the day just simulated, before the
// route's fixed cost and its promotion.
double earningsPerFlight(int r) { return (profitToday(r) + 30000 + promotion(r)) / flights(r); }

// The route of the same aircraft size, other than `r` and in service with a
// profit today, whose flights earned most; -1 if there is none.
int bestPartner(int r) {
  int best = -1;
  for (int t = 0; t < routeCount(); ++t) {
    if (t == r || seats(t) != seats(r) || flights(t) == 0 || profitToday(t) < 0) continue;
    if (best < 0 || earningsPerFlight(t) > earningsPerFlight(best)) best = t;
  }
  return best;
}

void moveFlightsOffLosingRoutes() {
  for (int r = 0; r < routeCount(); ++r) {
    if (flights(r) == 0 || profitToday(r) >= 0) continue;
    int to = bestPartner(r);
    if (to >= 0) moveFlights(r, to, flights(r));
  }
}

// All flights of each aircraft size on the route of that size whose flights
// earned most: four routes stay in service.
void oneRoutePerAircraftSize() {
  for (int size : {100, 150, 200, 250}) {
    int best = -1;
    for (int t = 0; t < routeCount(); ++t)
      if (seats(t) == size && flights(t) > 0 && (best < 0 || earningsPerFlight(t) > earningsPerFlight(best))) best = t;
    for (int r = 0; r < routeCount(); ++r)
      if (seats(r) == size && r != best) moveFlights(r, best, flights(r));
  }
}

// ---- playing ----------------------------------------------------------------

struct Strategy {
  std::string name;
  std::function<void(int day)> decide;  // after every day step that the game survives
};

struct Game {
  bool fired = false;
  int lastDay = 0;         // the day step that ended the game
  double profit = 0;       // profit to date at the end
  double roi = 0;          // ROI to date at the end, per cent
};

Game play(unsigned seed, const Strategy& strategy) {
  newGame(seed);
  for (;;) {
    DayEnd end = simulateDay();
    if (end != DayEnd::Continues)
      return Game{end == DayEnd::Fired, daysSimulated(), profitToDateTotal(), roiPct()};
    strategy.decide(daysSimulated());
  }
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string number(double v, int decimals = 0) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

// One row: the strategy, how many of the games end in firing and when, and
// what the games that last the year earn.
std::string resultRow(const Strategy& strategy) {
  std::vector<double> firedOn, profit, roi;
  for (unsigned seed = 0; seed < kGames; ++seed) {
    Game g = play(seed, strategy);
    if (g.fired) {
      firedOn.push_back(g.lastDay);
    } else {
      profit.push_back(g.profit / 1000);
      roi.push_back(g.roi);
    }
  }
  std::string row = "| " + strategy.name + " | " + std::to_string(firedOn.size()) + " | ";
  if (firedOn.empty()) {
    row += "—";
  } else {
    auto [lo, hi] = std::minmax_element(firedOn.begin(), firedOn.end());
    double m = median(firedOn);
    row += number(*lo) + " to " + number(*hi) + " (median " + number(m, m == std::floor(m) ? 0 : 1) + ")";
  }
  row += " | ";
  if (profit.empty()) {
    row += "— | —";
  } else {
    auto [lo, hi] = std::minmax_element(roi.begin(), roi.end());
    row += number(median(profit)) + " | " + number(*lo, 1) + " to " + number(*hi, 1);
  }
  return row + " |";
}

const char* kResultHeading =
    "| Strategy | Games fired (of 100) | Day fired: earliest to latest | "
    "Profit for the year, '000 (median) | ROI at the year's end, % |\n"
    "|---|---|---|---|---|";

void printStrategies() {
  auto onDecisionDay = [](std::function<void()> act) {
    return [act](int day) { if (day == kDecisionDay) act(); };
  };
  const std::vector<Strategy> strategies = {
      {"No changes at all", [](int) {}},
      {"Every fare 20% lower", onDecisionDay([] { scaleFares(0.8); })},
      {"Every fare halved", onDecisionDay([] { scaleFares(0.5); })},
      {"Every fare 20% higher", onDecisionDay([] { scaleFares(1.2); })},
      {"Every fare doubled", onDecisionDay([] { scaleFares(2.0); })},
      {"Promotion cut to 1 on every route", onDecisionDay([] { setAllPromotion(1); })},
      {"Promotion 1000 on every route", onDecisionDay([] { setAllPromotion(1000); })},
      {"Promotion 5000 (the most) on every route", onDecisionDay([] { setAllPromotion(5000); })},
      {"Flights of every losing route moved to the best route of its size",
       onDecisionDay(moveFlightsOffLosingRoutes)},
      {"All flights of each size on one route (4 routes flown)", onDecisionDay(oneRoutePerAircraftSize)},
      {"Abrdn's fare 60 lower every other day, back up in between",
       [](int day) {
         if (day < kDecisionDay) return;
         setFare(0, static_cast<int>(fare(0)) + ((day - kDecisionDay) % 2 == 0 ? -60 : 60));
       }},
      {"Promotion raised by 500 on every route every 30 days",
       [](int day) { if (day >= kDecisionDay && (day - kDecisionDay) % 30 == 0) raiseAllPromotion(500); }},
      {"4 routes flown and promotion 1000 on every route",
       onDecisionDay([] { oneRoutePerAircraftSize(); setAllPromotion(1000); })},
  };
  std::printf("<!-- figures: strategies -->\n%s\n", kResultHeading);
  for (const Strategy& s : strategies) std::printf("%s\n", resultRow(s).c_str());
  std::printf("<!-- end of figures -->\n");
}

// The course of the year after a fare cut on day 5: when the profit to date
// peaks, and how much of it is left at the end.
void printFareCutCourse() {
  std::vector<double> peakDay, peak, end;
  for (unsigned seed = 0; seed < kGames; ++seed) {
    newGame(seed);
    double best = 0;
    int bestDay = 0;
    DayEnd e = DayEnd::Continues;
    while (e == DayEnd::Continues) {
      e = simulateDay();
      if (profitToDateTotal() > best) {
        best = profitToDateTotal();
        bestDay = daysSimulated();
      }
      if (e == DayEnd::Continues && daysSimulated() == kDecisionDay) scaleFares(0.8);
    }
    peakDay.push_back(bestDay);
    peak.push_back(best / 1000);
    end.push_back(profitToDateTotal() / 1000);
  }
  std::printf(
      "<!-- figures: fare cut -->\n"
      "With every fare 20%% lower from day 5, the profit to date peaks on day %s (the median of the "
      "100 games) at %s thousand and ends the year at %s thousand.\n"
      "<!-- end of figures -->\n",
      number(median(peakDay)).c_str(), number(median(peak)).c_str(), number(median(end)).c_str());
}

// The same decision made on different days.
void printTiming() {
  std::printf("<!-- figures: timing -->\n%s\n", kResultHeading);
  for (int when : {1, 2, 10, 30}) {
    Strategy cut{"Every fare 20% lower on day " + std::to_string(when),
                 [when](int day) { if (day == when) scaleFares(0.8); }};
    std::printf("%s\n", resultRow(cut).c_str());
  }
  for (int when : {1, 2, 10, 30}) {
    Strategy promote{"Promotion 1000 on every route on day " + std::to_string(when),
                     [when](int day) { if (day == when) setAllPromotion(1000); }};
    std::printf("%s\n", resultRow(promote).c_str());
  }
  std::printf("<!-- end of figures -->\n");
}

// The firing of the games without a single decision, in one sentence.
void printFiringSentence() {
  Strategy none{"", [](int) {}};
  std::vector<double> firedOn;
  int fired = 0;
  for (unsigned seed = 0; seed < kGames; ++seed) {
    Game g = play(seed, none);
    if (g.fired) {
      ++fired;
      firedOn.push_back(g.lastDay);
    }
  }
  auto [lo, hi] = std::minmax_element(firedOn.begin(), firedOn.end());
  std::printf(
      "<!-- figures: firing -->\n"
      "Without a single decision, %d of the %u games the program can deal end in firing, "
      "on a day from day %.0f to day %.0f (median %s).\n"
      "<!-- end of figures -->\n",
      fired, kGames, *lo, *hi, number(median(firedOn), median(firedOn) == std::floor(median(firedOn)) ? 0 : 1).c_str());
}

// One game without a single decision, week by week, to the day it ends.
void printUntouchedGame() {
  std::fputs(
      "<!-- figures: no changes -->\n"
      "| Day | Profit that day, '000 | Profit to date, '000 | ROI to date, % | Decay counter | Demand left by the decay |\n"
      "|---|---|---|---|---|---|\n",
      stdout);
  newGame(0);
  for (;;) {
    DayEnd end = simulateDay();
    int day = daysSimulated();
    if (day == 1 || day % 7 == 0 || end != DayEnd::Continues) {
      double left = std::max(0.2, 1 - 0.0001 * decayCount());
      std::printf("| %d%s | %s | %s | %s | %s | %s%% |\n", day, end == DayEnd::Fired ? " (fired)" : "",
                  number(dayProfitTotal() / 1000).c_str(), number(profitToDateTotal() / 1000).c_str(),
                  number(roiPct(), 2).c_str(), number(decayCount()).c_str(), number(left * 100).c_str());
    }
    if (end != DayEnd::Continues) break;
  }
  std::printf("<!-- end of figures -->\n");
}

}  // namespace

int main() {
  printFiringSentence();
  printUntouchedGame();
  printStrategies();
  printFareCutCourse();
  printTiming();
  return 0;
}
