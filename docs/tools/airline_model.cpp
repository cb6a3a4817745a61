// The one file of the strategy runs that reads and writes the game's state.
#include "airline_model.h"

#include "aviorn/sim/day_step.h"
#include "aviorn/sim/random.h"
#include "aviorn/sim/sim_state.h"

namespace airline {

using namespace aviorn;  // the game's model

namespace {

// One route of the table: a reference to its record, or the view of it that a
// column-wise table hands out; either reads and writes the route itself.
decltype(auto) rec(int route) { return sim().routes[static_cast<std::size_t>(route)]; }
std::size_t at(int route) { return static_cast<std::size_t>(route); }

}  // namespace

int routeCount() { return kRouteCount; }

void newGame(unsigned seed) {
  resetSimState();
  SimState& s = sim();
  initialiseRoutes(s);
  seedRandom(s, seed);
  s.inService.fill(1);
}

DayEnd simulateDay() {
  switch (runDayStep(sim())) {
    case DayOutcome::Fired: return DayEnd::Fired;
    case DayOutcome::YearCompleted: return DayEnd::YearCompleted;
    case DayOutcome::Continues: break;
  }
  return DayEnd::Continues;
}

int daysSimulated() { return sim().dayCount; }

int seats(int route) { return static_cast<int>(rec(route).seatsPerAircraft); }
int flights(int route) { return static_cast<int>(rec(route).flightsPerDay); }
double fare(int route) { return rec(route).price; }
double promotion(int route) { return rec(route).promotionPerDay; }
double profitToday(int route) { return rec(route).profitToday; }

bool setFare(int route, int value) {
  if (value < 30 || value > 999) return false;
  rec(route).price = static_cast<float>(value);
  return true;
}

bool setPromotion(int route, int amount) {
  if (amount < 1 || amount > 5000) return false;
  rec(route).promotionPerDay = static_cast<float>(amount);
  return true;
}

// As the switch dialog moves them: a destination without flights comes into
// service, a source left without flights goes out of service.
bool moveFlights(int from, int to, int count) {
  auto&& source = rec(from);
  auto&& destination = rec(to);
  if (count < 0 || count > source.flightsPerDay || source.seatsPerAircraft != destination.seatsPerAircraft)
    return false;
  source.flightsPerDay = static_cast<float>(double(source.flightsPerDay) - count);
  if (destination.flightsPerDay == 0) sim().inService[at(to)] = 1;
  destination.flightsPerDay = static_cast<float>(double(destination.flightsPerDay) + count);
  if (source.flightsPerDay == 0) sim().inService[at(from)] = 0;
  return true;
}

double profitToDateTotal() { return sim().cumProfitTotal; }
double dayProfitTotal() { return sim().dayProfitTotal; }
double roiPct() { return sim().overallRoiPct; }
double decayCount() { return sim().decayCount; }

}  // namespace airline
