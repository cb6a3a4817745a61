// A few recorded games of a whole year of day steps, and a digest of the
// whole state after every day, so that any change to the day step that moves
// a single bit of any figure shows.
//
// The golden record (fixtures/day_step_year.golden) was made once by
// aviorn_day_step_golden (day_step_golden_tool.cpp); the golden test plays the
// same games and compares every day with it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "aviorn/sim/day_step.h"
#include "aviorn/sim/sim_state.h"

using aviorn::DayOutcome;
using aviorn::SimState;

// The state after one day step. Each digest covers one part of the state,
// written out field by field in the order of SimState's declaration, so that
// a mismatch names the part that moved.
struct DayRecord {
  std::uint8_t outcome = 0;  // the DayOutcome the step returned
  std::int16_t dayCount = 0;
  std::uint32_t randomState = 0;
  std::uint64_t routes = 0;    // the 60 route records, field by field
  std::uint64_t perRoute = 0;  // figures to date and inService of every route
  std::uint64_t history = 0;   // every route's five days, oldest first
  std::uint64_t company = 0;   // totals, counters, date text and loop fields
  bool operator==(const DayRecord&) const = default;
};

// One game: a seed and the decisions a player makes before each day step.
struct RecordedGame {
  const char* name;
  std::uint32_t seed;
  void (*decide)(SimState& s);  // reads s.dayCount, the days simulated so far
};

const std::vector<RecordedGame>& recordedGames();

// Digest of the state as it stands.
DayRecord recordDay(const SimState& s, int outcome);

// Plays a game from the starting values: 365 day steps, going on after a
// firing (the model only reports it) up to the year's end, with the day step
// the program uses or with one variant of it. `onDay`, if given, sees the
// state after each step.
using DayStepFunction = std::function<DayOutcome(SimState&)>;
using DayWatcher = std::function<void(const SimState&, int outcome)>;
std::vector<DayRecord> playYear(const RecordedGame& game, const DayStepFunction& step = aviorn::runDayStep,
                                const DayWatcher& onDay = {});

// The golden file: a header, then every game's 365 records in the order of
// recordedGames(), little-endian whatever the machine.
std::string encodeRecords(const std::vector<std::vector<DayRecord>>& games);
bool decodeRecords(const std::string& bytes, std::vector<std::vector<DayRecord>>& games);
