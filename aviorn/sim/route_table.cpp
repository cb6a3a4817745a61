// The starting table of the 60 routes, in the fixed route order.
#include "aviorn/sim/sim_state.h"

#include <cstring>

namespace aviorn {

namespace {

struct StartingRoute {
  // Exactly five characters, as initialiseRoutes copies five bytes; a shorter name is filled up
  // with a full stop, as in Rome.
  const char* code;
  float price, flightsPerDay, seatsPerAircraft, promotionPerDay;
};

// The position here is the route index shared by inService, the totals and the history, so moving
// a row also moves the route on the pages. A missing row would leave a null code to copy from.
constexpr StartingRoute kStartingTable[kRouteCount] = {
    {"Abrdn", 95, 5, 150, 100},  {"Alict", 187, 7, 250, 200}, {"Amstd", 115, 5, 200, 100},
    {"Athen", 236, 6, 250, 200}, {"Belft", 88, 8, 100, 100},  {"Berln", 204, 4, 150, 200},
    {"Brusl", 117, 7, 200, 100}, {"Chcgo", 245, 5, 250, 200}, {"Cophn", 120, 4, 250, 100},
    {"Dubln", 100, 3, 100, 100}, {"Dbrnk", 190, 2, 250, 200}, {"Frkft", 134, 4, 100, 100},
    {"Genva", 186, 6, 250, 200}, {"Gibtr", 187, 7, 100, 200}, {"Glgow", 70, 2, 100, 100},
    {"Gursy", 110, 1, 250, 100}, {"Hmbrg", 167, 1, 250, 200}, {"Hanvr", 170, 1, 100, 200},
    {"HKong", 416, 6, 100, 400}, {"Ibiza", 185, 5, 150, 200}, {"Islmb", 276, 6, 150, 300},
    {"Istbl", 225, 5, 250, 200}, {"IOMan", 65, 5, 250, 100},  {"Jersy", 114, 4, 100, 100},
    {"Jobrg", 321, 1, 250, 300}, {"Kgstn", 135, 5, 100, 100}, {"Lzrot", 146, 6, 250, 100},
    {"Lrnca", 197, 7, 150, 200}, {"Lisbn", 135, 5, 200, 100}, {"Londn", 66, 6, 250, 100},
    {"Ldery", 90, 2, 100, 100},  {"Lyons", 120, 1, 100, 100}, {"Madrd", 165, 5, 100, 100},
    {"Malga", 180, 4, 250, 200}, {"Malta", 244, 4, 150, 200}, {"Melbn", 512, 2, 250, 500},
    {"Milan", 170, 3, 150, 200}, {"Mscow", 235, 3, 150, 200}, {"Munch", 190, 1, 250, 200},
    {"Ncstl", 55, 5, 150, 100},  {"NYork", 235, 5, 200, 200}, {"Nice.", 190, 1, 200, 200},
    {"Oport", 216, 6, 250, 200}, {"Orldo", 244, 4, 250, 200}, {"Palma", 187, 7, 250, 200},
    {"Paris", 76, 6, 200, 100},  {"Rome.", 198, 8, 200, 198}, {"Sgpor", 423, 3, 250, 400},
    {"Stkhm", 165, 5, 150, 100}, {"Sydny", 499, 9, 150, 500}, {"Tangr", 250, 1, 150, 200},
    {"TelAv", 287, 7, 150, 300}, {"Tenrf", 178, 8, 250, 200}, {"Trnto", 266, 6, 250, 200},
    {"Vence", 184, 4, 200, 200}, {"Vrona", 182, 2, 200, 200}, {"Volgd", 298, 8, 200, 300},
    {"Viena", 190, 1, 200, 200}, {"Warsw", 187, 7, 200, 200}, {"Zurch", 190, 1, 200, 200},
};

}  // namespace

void initialiseRoutes(SimState& s) {
  // Clears figures the starting table lacks, such as rosPct, which the first day step records in
  // the history before working it out.
  s.routes = RouteTable{};
  for (int i = 0; i < kRouteCount; ++i) {
    const StartingRoute& t = kStartingTable[i];
    RouteRecord r = s.routes[i];
    std::memcpy(r.code, t.code, 5);
    r.code[5] = '\0';
    r.price = t.price;
    r.flightsPerDay = t.flightsPerDay;
    r.seatsPerAircraft = t.seatsPerAircraft;
    r.promotionPerDay = t.promotionPerDay;
    // Every starting route has at least one flight, so all begin in service and bear the fixed
    // route cost.
    s.inService[i] = 1;
  }
  // Zero totals cause no division by zero: the day step adds at least 1 to cumSales and 1000000 to
  // cumMarket before dividing by them.
  s.cumSales.fill(0);
  s.cumProfit.fill(0);
  s.cumPromotion.fill(0);
  s.cumCost.fill(0);
  s.cumMarket.fill(0);
  s.marketSharePct.fill(0);
  // The cleared days are not compared: relieveDecay waits until the third day step, when both days
  // it reads have been simulated.
  s.history = RouteHistory{};
}

}  // namespace aviorn
