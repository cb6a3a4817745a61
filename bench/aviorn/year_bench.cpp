// A simulated year: 365 day steps of all 60 routes from the starting table,
// without the screen. The company may be "fired" on the way; the model only
// reports it, so the year is stepped through to its end.
#include <benchmark/benchmark.h>

#include "aviorn/sim/day_step.h"
#include "aviorn/sim/random.h"
#include "aviorn/sim/sim_state.h"

namespace {

void simulatedYear(benchmark::State& state) {
  SimState& s = sim();
  for (auto _ : state) {
    resetSimState();
    initialiseRoutes(s);
    seedRandom(s, 42);
    DayOutcome last = DayOutcome::Continues;
    for (int day = 0; day < kYearLength; ++day) last = runDayStep(s);
    benchmark::DoNotOptimize(last);
    benchmark::DoNotOptimize(s.cumProfitTotal);
  }
  state.SetItemsProcessed(state.iterations() * kYearLength);
}
BENCHMARK(simulatedYear)->Unit(benchmark::kMicrosecond);

}  // namespace
