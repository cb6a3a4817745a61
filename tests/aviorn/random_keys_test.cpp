// Whole games played with tens of thousands of random keys: the state stays
// sound whatever the player types.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "aviorn/flow/real_time_loop.h"
#include "aviorn/flow/start_up.h"
#include "aviorn/sim/sim_state.h"
#include "console/scripted.h"

namespace {

std::string g_fault;
long g_checks = 0;

void note(const std::string& what) {
  if (g_fault.empty()) g_fault = what + " (day " + std::to_string(sim().dayCount) + ")";
}

void checkState() {
  ++g_checks;
  const SimState& s = sim();
  if (s.currentPage < 1 || s.currentPage > 6) note("page " + std::to_string(s.currentPage));
  if (s.speed < 1 || s.speed > 32767 || s.speed != static_cast<float>(static_cast<int>(s.speed)))
    note("speed " + std::to_string(s.speed));
  std::map<int, int> groups;
  for (int i = 0; i < kRouteCount; ++i) {
    const RouteRecord& r = s.routes[i];
    groups[static_cast<int>(r.seatsPerAircraft)] += static_cast<int>(r.flightsPerDay);
    if (r.flightsPerDay < 0) note(std::string(r.code) + " flights " + std::to_string(r.flightsPerDay));
    if (r.price < 30 || r.price > 999) note(std::string(r.code) + " price " + std::to_string(r.price));
    if (r.promotionPerDay < 1 || r.promotionPerDay > 5000)
      note(std::string(r.code) + " promotion " + std::to_string(r.promotionPerDay));
    if (s.inService[i] != (r.flightsPerDay > 0 ? 1 : 0) && r.flightsPerDay > 0)
      note(std::string(r.code) + " flown but out of service");
  }
  const std::map<int, int> start = {{100, 48}, {150, 64}, {200, 60}, {250, 96}};
  if (groups != start) note("seat group flights changed");
}

// Keys a player might press, dialogs' entries included; "q" would end the
// game and "e" comes only with a short speed entry, to keep the days short.
con::Script randomGame(unsigned seed, int keys) {
  std::mt19937 rng(seed);
  const std::string plain = "0123456789asxbhifkzpASXB -.,\t\x08\r\x1B\x9C";
  // PgDn (81, "Q") would quit like "q": the loop reads the second code as a character.
  const int scans[] = {con::kScanUp, con::kScanDown, con::kScanLeft, con::kScanRight, con::kScanF1, con::kScanDel};
  const char* speeds[] = {"1", "2", "", "0", "-3", "1x", "\t1"};
  con::Script s;
  s.key(' ').key('1');
  for (int k = 0; k < keys; ++k) {
    int pick = static_cast<int>(rng() % 100);
    if (pick < 3) {
      s.key('e').line(speeds[rng() % 7]).key(' ');
    } else if (pick < 8) {
      s.ext(scans[rng() % 6]);
    } else if (pick < 30) {
      s.line(std::to_string(static_cast<int>(rng() % 1200) - 100));  // an entry of a dialog
    } else {
      s.key(static_cast<unsigned char>(plain[rng() % plain.size()]));
    }
    s.idle(static_cast<long>(rng() % 3));
  }
  return s;
}

TEST(RandomKeys, WholeGamesKeepTheStateSound) {
  for (unsigned seed : {1u, 3u}) {
    resetSimState();
    g_fault.clear();
    con::Script script = randomGame(seed, 6000);
    long keyCodes = 0;
    for (const auto& st : script.steps) keyCodes += st.idle == 0 ? 1 : 0;
    con::ScriptedConsole sc(script);
    sc.setClock({10, 0, 0, static_cast<int>(seed * 17 % 100)});
    sc.idleLimit = 400000;  // after the keys the game ticks on to its end
    setLoopObserver(checkState);
    con::Outcome o = sc.run([] { showTitle(); });
    setLoopObserver(nullptr);
    EXPECT_TRUE(o.kind == con::Outcome::Exited || o.kind == con::Outcome::ScriptEnded)
        << "seed " << seed << " outcome " << o.kind << " " << o.message;
    if (o.kind == con::Outcome::Exited) {
      EXPECT_EQ(o.status, 1);
    }
    checkState();
    EXPECT_EQ(g_fault, "") << "seed " << seed;
    EXPECT_EQ(sc.screen().scrollCount, 0) << "seed " << seed;
    std::printf("seed %u: %ld key codes, %d days, outcome %d\n", seed, keyCodes, sim().dayCount, o.kind);
  }
  EXPECT_GT(g_checks, 5000);  // keys the loop acted on, and day ends
}

}  // namespace
