// The starting state of the route table.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "aviorn/sim/sim_state.h"

using namespace aviorn;  // the game under test

namespace {

TEST(RouteTable, StartingValues) {
  resetSimState();
  SimState& s = sim();
  initialiseRoutes(s);
  EXPECT_STREQ(s.routes[0].code, "Abrdn");
  EXPECT_STREQ(s.routes[59].code, "Zurch");
  EXPECT_STREQ(s.routes[41].code, "Nice.");
  EXPECT_STREQ(s.routes[46].code, "Rome.");
  EXPECT_EQ(s.routes[46].promotionPerDay, 198.0f);
  const RouteRecord& hkong = s.routes[18];
  EXPECT_STREQ(hkong.code, "HKong");
  EXPECT_EQ(hkong.price, 416.0f);
  EXPECT_EQ(hkong.flightsPerDay, 6.0f);
  EXPECT_EQ(hkong.seatsPerAircraft, 100.0f);
  EXPECT_EQ(hkong.promotionPerDay, 400.0f);
  for (int i = 0; i < kRouteCount; ++i) {
    const RouteRecord& r = s.routes[i];
    EXPECT_EQ(std::strlen(r.code), 5u) << i;
    EXPECT_EQ(s.inService[i], 1);
    // Route 46, "Rome.", starts with 198 for promotion a day, the one amount that is no multiple
    // of 100.
    if (i != 46) {
      EXPECT_EQ(static_cast<int>(r.promotionPerDay) % 100, 0) << r.code;
    }
    for (float v : {r.rosPct, r.roiPct, r.profitToday, r.usedFraction, r.shareTodayPct, r.costToday,
                    r.salesToday, r.cancelledToday, s.cumSales[i], s.cumProfit[i], s.cumPromotion[i],
                    s.cumCost[i], s.cumMarket[i], s.marketSharePct[i]})
      EXPECT_EQ(v, 0.0f) << r.code;
  }
  EXPECT_EQ(s.speed, 1.0f);
  EXPECT_EQ(s.currentPage, 1);
  // With this request pending and no day counted yet, the loop's first tick runs a day step
  // instead of counting through a full day first.
  EXPECT_EQ(s.redrawRequest, RedrawRequest::EndDay);
  EXPECT_EQ(s.dayCount, 0);
  EXPECT_EQ(s.dateText[0], '\0');
}

TEST(RouteTable, FourSeatGroups) {
  resetSimState();
  initialiseRoutes(sim());
  std::map<int, std::pair<int, int>> groups;  // seats -> routes, flights
  for (const RouteRecord& r : sim().routes) {
    // operator[] creates a missing group with both counts at zero, so the first route of a size
    // needs no special case.
    auto& g = groups[static_cast<int>(r.seatsPerAircraft)];
    g.first += 1;
    g.second += static_cast<int>(r.flightsPerDay);
  }
  using P = std::pair<int, int>;
  // The route counts, 12 + 13 + 13 + 22, add up to the 60 routes of the table, so no route has
  // another seat number.
  EXPECT_EQ(groups, (std::map<int, P>{{100, P{12, 48}}, {150, P{13, 64}}, {200, P{13, 60}}, {250, P{22, 96}}}));
}

}  // namespace
