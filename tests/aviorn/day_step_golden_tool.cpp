// Writes the golden record of the recorded games of a year of day steps:
//
//   build/bin/aviorn_day_step_golden tests/aviorn/fixtures/day_step_year.golden
//
// Run it only when the model is meant to change (a new rule, a new figure);
// a faster day step must leave the record as it is.
#include <cstdio>
#include <fstream>
#include <iostream>

#include "aviorn/sim/day_step.h"
#include "tests/aviorn/day_step_year.h"

using namespace aviorn;  // the game under test

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " GOLDEN-FILE\n";
    return 2;
  }
  std::vector<std::vector<DayRecord>> games;
  for (const RecordedGame& game : recordedGames()) {
    int firedOn = 0;
    games.push_back(playYear(game, runDayStep, [&](const SimState& s, int outcome) {
      if (outcome == static_cast<int>(DayOutcome::Fired) && firedOn == 0) firedOn = s.dayCount;
    }));
    if (firedOn > 0)
      std::printf("%-45s fired on day %d\n", game.name, firedOn);
    else
      std::printf("%-45s never fired\n", game.name);
  }
  std::ofstream out(argv[1], std::ios::binary);
  const std::string bytes = encodeRecords(games);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::cerr << "cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
