#include "tests/aviorn/day_step_year.h"

#include <cstring>

#include "aviorn/sim/day_step.h"
#include "aviorn/sim/random.h"

using namespace aviorn;  // the game under test

namespace {

// Writes every field as its bytes in little-endian order and folds them into
// a 64-bit FNV-1a digest.
class Digest {
 public:
  void bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h_ = (h_ ^ b[i]) * 0x100000001b3ull;
  }
  void u(std::uint64_t v, int width) {
    for (int i = 0; i < width; ++i) {
      const unsigned char b = static_cast<unsigned char>(v >> (8 * i));
      bytes(&b, 1);
    }
  }
  void f(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    u(bits, 4);
  }
  void i16(std::int16_t v) { u(static_cast<std::uint16_t>(v), 2); }
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = 0xcbf29ce484222325ull;
};

// The player's decisions change the figures as the dialogs do: a whole
// number typed for a fare, a promotion or flights, stored as a float.
void noDecisions(SimState&) {}

// Half of the routes swap each day between a fare that sells nothing and one
// that sells well: capacity use jumps every day, the decay eases again and
// again and the company stays profitable all year.
void alternateFares(SimState& s) {
  if (s.dayCount < 1) return;
  for (int i = 0; i < kRouteCount; ++i) s.routes[i].price = ((i + s.dayCount) % 2) ? 250.0f : 600.0f;
}

// Moves flights as the switch dialog does: the source keeps what is left and
// leaves service at 0 flights, the destination comes into service.
void moveFlights(SimState& s, int from, int to, float flights) {
  s.routes[from].flightsPerDay = static_cast<float>(double(s.routes[from].flightsPerDay) - flights);
  if (s.routes[to].flightsPerDay == 0) s.inService[to] = 1;
  s.routes[to].flightsPerDay = static_cast<float>(double(s.routes[to].flightsPerDay) + flights);
  if (s.routes[from].flightsPerDay == 0) s.inService[from] = 0;
}

// A player who tries everything: fares cut and raised a page at a time, one
// route sold out at a low fare and heavy promotion, one priced out of its
// market, routes emptied and filled again, one route carrying most of the
// large aircraft, promotion doubled, an odd fare.
void busyPlayer(SimState& s) {
  const int d = s.dayCount;
  if (d >= 3 && d % 7 == 3) {
    const int first = kRoutesPerPage * ((d / 7) % kPageCount);
    for (int i = first; i < first + kRoutesPerPage; ++i)
      s.routes[i].price = s.routes[i].price > 47 ? s.routes[i].price - 7 : 40.0f;
  }
  if (d >= 6 && d % 7 == 6) {
    const int first = kRoutesPerPage * ((d / 7 + 3) % kPageCount);
    for (int i = first; i < first + kRoutesPerPage; ++i) s.routes[i].price += 5;
  }
  switch (d) {
    case 4:
      s.routes[2].price = 30;
      s.routes[2].promotionPerDay = 5000;
      break;
    case 12: moveFlights(s, 14, 4, 2); break;  // Glgow's two flights to Belft
    case 20: s.routes[0].price = 600; break;
    case 30:  // most of the large aircraft to Chcgo, which then sells more than its market
      for (int from : {1, 3, 8, 10, 12, 21, 26, 29, 33, 42, 43, 44, 52, 53})
        moveFlights(s, from, 7, s.routes[from].flightsPerDay);
      s.routes[7].price = 300;
      s.routes[7].promotionPerDay = 5000;
      break;
    case 40: s.routes[0].price = 95; break;
    case 60: moveFlights(s, 4, 14, 1); break;
    case 90:
      for (RouteRecord r : s.routes) r.promotionPerDay = static_cast<float>(2 * double(r.promotionPerDay));
      break;
    case 150: s.routes[9].price = 123.45f; break;
    case 200: moveFlights(s, 7, 1, 3); break;
    default: break;
  }
}

}  // namespace

const std::vector<RecordedGame>& recordedGames() {
  static const std::vector<RecordedGame> games = {
      {"seed 42, no decisions (fired, played on)", 42, noDecisions},
      {"seed 0, no decisions (fired, played on)", 0, noDecisions},
      {"seed 37, alternating fares (the whole year)", 37, alternateFares},
      {"seed 2026, a busy player", 2026, busyPlayer},
  };
  return games;
}

DayRecord recordDay(const SimState& s, int outcome) {
  DayRecord rec;
  rec.outcome = static_cast<std::uint8_t>(outcome);
  rec.dayCount = s.dayCount;
  rec.randomState = s.randomState;

  Digest routes;
  for (int i = 0; i < kRouteCount; ++i) {
    const ConstRouteRecord r = s.routes[i];
    routes.bytes(r.code, sizeof r.code);
    for (float v : {r.price, r.rosPct, r.roiPct, r.flightsPerDay, r.profitToday, r.usedFraction, r.seatsPerAircraft,
                    r.shareTodayPct, r.costToday, r.salesToday, r.promotionPerDay, r.cancelledToday})
      routes.f(v);
  }
  rec.routes = routes.value();

  Digest perRoute;
  for (const auto* a : {&s.cumSales, &s.cumProfit, &s.cumPromotion, &s.cumCost, &s.cumMarket, &s.marketSharePct})
    for (float v : *a) perRoute.f(v);
  for (std::int16_t v : s.inService) perRoute.i16(v);
  rec.perRoute = perRoute.value();

  Digest history;
  for (int i = 0; i < kRouteCount; ++i)
    for (int d = 0; d < kHistoryDays; ++d)
      for (int m = 0; m < kHistoryMeasures; ++m) history.f(s.history.at(i, d, m));
  rec.history = history.value();

  Digest company;
  company.i16(s.dayCount);
  company.i16(s.calendarDay);
  company.bytes(s.dateText, sizeof s.dateText);
  for (float v : {s.daySalesTotal, s.dayProfitTotal, s.cumSalesTotal, s.cumCostTotal, s.cumProfitTotal, s.overallRosPct,
                  s.overallRoiPct, s.decayCount, s.speed})
    company.f(v);
  company.u(static_cast<std::uint64_t>(s.ticksLeft), 8);
  company.u(static_cast<std::uint64_t>(s.tickCount), 8);
  for (std::int16_t v : {s.currentPage, s.pageFirst, s.pageEnd, static_cast<std::int16_t>(s.redrawRequest), s.pageToRedraw}) company.i16(v);
  company.u(static_cast<std::uint32_t>(s.commandKey), 4);
  company.u(static_cast<std::uint32_t>(s.answerKey), 4);
  rec.company = company.value();
  return rec;
}

std::vector<DayRecord> playYear(const RecordedGame& game, const DayStepFunction& step, const DayWatcher& onDay) {
  resetSimState();
  SimState& s = sim();
  initialiseRoutes(s);
  seedRandom(s, game.seed);
  std::vector<DayRecord> days;
  for (int day = 0; day < kYearLength; ++day) {
    game.decide(s);
    const DayOutcome outcome = step(s);
    days.push_back(recordDay(s, static_cast<int>(outcome)));
    if (onDay) onDay(s, static_cast<int>(outcome));
  }
  return days;
}

namespace {

constexpr char kMagic[8] = {'A', 'V', 'D', 'A', 'Y', 'S', '0', '1'};
constexpr std::size_t kRecordBytes = 1 + 2 + 4 + 4 * 8;

void put(std::string& out, std::uint64_t v, int width) {
  for (int i = 0; i < width; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

std::uint64_t get(const std::string& in, std::size_t& at, int width) {
  std::uint64_t v = 0;
  for (int i = 0; i < width; ++i) v |= std::uint64_t(static_cast<unsigned char>(in[at++])) << (8 * i);
  return v;
}

}  // namespace

std::string encodeRecords(const std::vector<std::vector<DayRecord>>& games) {
  std::string out(kMagic, sizeof kMagic);
  put(out, games.size(), 2);
  put(out, games.empty() ? 0 : games[0].size(), 2);
  for (const auto& days : games)
    for (const DayRecord& r : days) {
      put(out, r.outcome, 1);
      put(out, static_cast<std::uint16_t>(r.dayCount), 2);
      put(out, r.randomState, 4);
      for (std::uint64_t v : {r.routes, r.perRoute, r.history, r.company}) put(out, v, 8);
    }
  return out;
}

bool decodeRecords(const std::string& bytes, std::vector<std::vector<DayRecord>>& games) {
  if (bytes.size() < sizeof kMagic + 4 || bytes.compare(0, sizeof kMagic, kMagic, sizeof kMagic) != 0) return false;
  std::size_t at = sizeof kMagic;
  const std::size_t gameCount = get(bytes, at, 2), dayCount = get(bytes, at, 2);
  if (bytes.size() != at + gameCount * dayCount * kRecordBytes) return false;
  games.assign(gameCount, std::vector<DayRecord>(dayCount));
  for (auto& days : games)
    for (DayRecord& r : days) {
      r.outcome = static_cast<std::uint8_t>(get(bytes, at, 1));
      r.dayCount = static_cast<std::int16_t>(get(bytes, at, 2));
      r.randomState = static_cast<std::uint32_t>(get(bytes, at, 4));
      r.routes = get(bytes, at, 8);
      r.perRoute = get(bytes, at, 8);
      r.history = get(bytes, at, 8);
      r.company = get(bytes, at, 8);
    }
  return true;
}
