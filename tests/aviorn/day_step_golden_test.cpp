// A year of day steps, bit for bit: the recorded games are played again and
// the whole state after every day is compared with the golden record made by
// the day step as it was when the record was taken (see day_step_year.h).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "aviorn/sim/day_step.h"
#include "aviorn/sim/random.h"
#include "tests/aviorn/day_step_year.h"

using namespace aviorn;  // the game under test

namespace {

// The file is read as binary so that no byte is translated. A function that returns a value cannot
// use ASSERT_TRUE, so a failed decode is only noted here and the caller still gets whatever is in
// games; its own size checks come before any indexing.
std::vector<std::vector<DayRecord>> goldenRecord() {
  std::ifstream in(AVIORN_FIXTURES "/day_step_year.golden", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::vector<DayRecord>> games;
  EXPECT_TRUE(decodeRecords(bytes, games)) << "unreadable golden record";
  return games;
}

// Names the parts that differ, for the failure message. Outcome and day count are printed with
// both values; the other parts are only named, since a digest or generator state would tell the
// reader nothing.
std::string partsThatDiffer(const DayRecord& got, const DayRecord& want) {
  std::ostringstream o;
  if (got.outcome != want.outcome) o << " outcome " << int(got.outcome) << " (want " << int(want.outcome) << ")";
  if (got.dayCount != want.dayCount) o << " dayCount " << got.dayCount << " (want " << want.dayCount << ")";
  if (got.randomState != want.randomState) o << " generator";
  if (got.routes != want.routes) o << " route records";
  if (got.perRoute != want.perRoute) o << " figures to date";
  if (got.history != want.history) o << " history";
  if (got.company != want.company) o << " company totals and counters";
  return o.str();
}

// Every build of the day step that this processor runs, each on its own.
TEST(DayStepGolden, EveryDayOfTheRecordedGamesIsBitForBitTheSame) {
  const auto golden = goldenRecord();
  const auto& games = recordedGames();
  // Must stop the test on a mismatch, because golden[g] below is indexed by the position of the
  // recorded game.
  ASSERT_EQ(golden.size(), games.size());
  const struct {
    DayStepVariant variant;
    const char* name;
  } variants[] = {{DayStepVariant::Baseline, "baseline x86-64"}, {DayStepVariant::Avx2, "AVX2"}};
  for (const auto& v : variants) {
    // A variant the processor lacks is reported and skipped, so a pass on such a machine says
    // nothing about that variant.
    if (!dayStepVariantRuns(v.variant)) {
      std::printf("the %s day step does not run on this processor: not compared\n", v.name);
      continue;
    }
    // Adds the variant's name to each failure raised in the rest of this loop body.
    SCOPED_TRACE(std::string("the ") + v.name + " day step");
    for (std::size_t g = 0; g < games.size(); ++g) {
      const std::vector<DayRecord> played =
          playYear(games[g], [&](SimState& s) { return runDayStepVariant(s, v.variant); });
      // Equal lengths keep golden[g][d] in range for every day played.
      ASSERT_EQ(played.size(), golden[g].size()) << games[g].name;
      for (std::size_t d = 0; d < played.size(); ++d) {
        // The first day that differs is the one to look at; later ones follow from it.
        ASSERT_TRUE(played[d] == golden[g][d])
            << games[g].name << ", day step " << d + 1 << ":" << partsThatDiffer(played[d], golden[g][d]);
      }
    }
  }
  // And the one the program takes.
  for (std::size_t g = 0; g < games.size(); ++g) EXPECT_TRUE(playYear(games[g]) == golden[g]) << games[g].name;
}

// The record is only as strong as the paths its games take through the model.
TEST(DayStepGolden, RecordedGamesReachTheEdgesOfTheModel) {
  // Gathers, per game, which edge cases turned up on at least one day. The flags start false and
  // are or-ed; neverFiredAllYear starts true and is and-ed, so a single firing clears it for good.
  struct Seen {
    bool fired = false, yearCompleted = false, neverFiredAllYear = true, soldOut = false, noSeatsSold = false,
         shareCapped = false, outOfService = false, negativeDecay = false, decayAtFloor = false,
         cancelledAllFlights = false;
  };
  std::vector<Seen> seen;
  for (const RecordedGame& game : recordedGames()) {
    // The reference stays valid while this game is played, as the vector grows only at the next
    // game.
    Seen& s = seen.emplace_back();
    playYear(game, runDayStep, [&](const SimState& st, int outcome) {
      s.fired |= outcome == int(DayOutcome::Fired);
      s.neverFiredAllYear &= outcome != int(DayOutcome::Fired);
      s.yearCompleted |= outcome == int(DayOutcome::YearCompleted) && st.dayCount == kYearLength;
      s.negativeDecay |= st.decayCount < 0;
      // The decay factor is 1 - 0.0001 * count, held at 0.2 or more: a count of 8000 gives exactly
      // 0.2, and anything above it is cut off by the floor.
      s.decayAtFloor |= st.decayCount > 8000;
      for (int i = 0; i < kRouteCount; ++i) {
        const ConstRouteRecord r = st.routes[i];
        // Exact comparison works because the used fraction is clamped to 0 and 1, not merely
        // brought near them.
        s.soldOut |= r.usedFraction == 1.0f;
        // The flights test leaves out a route that flies nothing, which would sell no seats
        // anyway.
        s.noSeatsSold |= r.usedFraction == 0.0f && r.flightsPerDay > 0;
        s.shareCapped |= st.marketSharePct[i] == 100.0f;
        s.outOfService |= st.inService[i] == 0;
        // Without the first test a route with no flights would count, since 0 cancelled equals 0
        // flown.
        s.cancelledAllFlights |= r.flightsPerDay > 0 && r.cancelledToday == r.flightsPerDay;
      }
    });
  }
  // The edges below name games 0 to 3 by index, so a game added, removed or moved in
  // recordedGames() means changing this count and that table too.
  ASSERT_EQ(seen.size(), 4u);
  // Holds for the games with a firing as well: playYear goes on past it to the last day of the
  // year.
  for (const Seen& s : seen) EXPECT_TRUE(s.yearCompleted);
  struct Edge {
    std::size_t game;
    bool Seen::*flag;
    const char* what;
  };
  // Ties each edge to the game that is there to reach it. A changed game that no longer gets to
  // its edge fails here, even if another game still does.
  const Edge edges[] = {
      {0, &Seen::fired, "fired"},
      {0, &Seen::decayAtFloor, "decay at its floor"},
      {0, &Seen::cancelledAllFlights, "all of a route's flights cancelled"},
      {1, &Seen::fired, "fired"},
      {2, &Seen::neverFiredAllYear, "never fired"},
      {2, &Seen::negativeDecay, "negative decay counter"},
      {2, &Seen::noSeatsSold, "no seats sold"},
      {3, &Seen::soldOut, "every seat sold"},
      {3, &Seen::noSeatsSold, "no seats sold"},
      {3, &Seen::shareCapped, "market share capped at 100"},
      {3, &Seen::outOfService, "a route out of service"},
  };
  for (const Edge& e : edges) EXPECT_TRUE(seen[e.game].*e.flag) << recordedGames()[e.game].name << ": " << e.what;
}

// A one-bit change anywhere in a part changes that part's digest and no other.
TEST(DayStepGolden, DigestOfEachPartSeesOneBitOfIt) {
  // One change to the state and the digest that has to notice it; the pointer to member lets one
  // loop check any part.
  struct Case {
    const char* what;
    std::function<void(SimState&)> change;
    std::uint64_t DayRecord::*part;
  };
  // Moves a float to the next larger value it can hold, the smallest step up; 0 becomes the
  // smallest positive float.
  auto nudge = [](float& v) { v = std::nextafter(v, 1e30f); };
  // The cases favour the ends of each part, such as routes 0 and 59, history days 0 and 4 and the
  // last of the date text's 22 characters, so a digest that starts late or stops short is caught.
  const Case cases[] = {
      {"first route's code", [](SimState& s) { s.routes[0].code[4] ^= 1; }, &DayRecord::routes},
      {"last route's cancellations", [&](SimState& s) { nudge(s.routes[59].cancelledToday); }, &DayRecord::routes},
      {"first sales to date", [&](SimState& s) { nudge(s.cumSales[0]); }, &DayRecord::perRoute},
      {"last market share", [&](SimState& s) { nudge(s.marketSharePct[59]); }, &DayRecord::perRoute},
      {"last inService", [](SimState& s) { s.inService[59] ^= 1; }, &DayRecord::perRoute},
      {"oldest price of route 0", [&](SimState& s) { nudge(s.history.at(0, 0, kHistPrice)); }, &DayRecord::history},
      {"newest cancellations of route 59", [&](SimState& s) { nudge(s.history.at(59, 4, kHistCancelledToday)); },
       &DayRecord::history},
      {"decay counter", [&](SimState& s) { nudge(s.decayCount); }, &DayRecord::company},
      {"date text", [](SimState& s) { s.dateText[21] ^= 1; }, &DayRecord::company},
      {"answer key", [](SimState& s) { s.answerKey ^= 1; }, &DayRecord::company},
  };
  SimState base;
  initialiseRoutes(base);
  seedRandom(base, 5);
  const DayRecord before = recordDay(base, 0);
  for (const Case& c : cases) {
    // Each case starts from a fresh copy, so changes do not add up.
    SimState changed = base;
    c.change(changed);
    const DayRecord after = recordDay(changed, 0);
    EXPECT_NE(after.*c.part, before.*c.part) << c.what;
    DayRecord rest = after;
    // With the old digest put back for the changed part, the records must be equal again; any
    // difference left lies in another part.
    rest.*c.part = before.*c.part;
    EXPECT_EQ(rest, before) << c.what << " moved another part";
  }
}

}  // namespace
