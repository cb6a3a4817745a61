// A simulated year: 365 day steps of all 60 routes from the starting table,
// without the screen. The company may be "fired" on the way; the model only
// reports it, so the year is stepped through to its end.
//
// simulatedYear is the day step the program takes on this processor; the
// two after it are its builds for every x86-64 processor and for AVX2.
#include <benchmark/benchmark.h>

#include "aviorn/sim/day_step.h"
#include "aviorn/sim/random.h"
#include "aviorn/sim/sim_state.h"

using namespace aviorn;  // the game under test

namespace {

template <class Step>
void simulateYears(benchmark::State& state, Step step) {
  SimState& s = sim();
  for (auto _ : state) {
    resetSimState();
    initialiseRoutes(s);
    seedRandom(s, 42);
    DayOutcome last = DayOutcome::Continues;
    for (int day = 0; day < kYearLength; ++day) last = step(s);
    benchmark::DoNotOptimize(last);
    benchmark::DoNotOptimize(s.cumProfitTotal);
  }
  state.SetItemsProcessed(state.iterations() * kYearLength);
}

void simulatedYear(benchmark::State& state) { simulateYears(state, runDayStep); }
BENCHMARK(simulatedYear)->Unit(benchmark::kMicrosecond);

void simulatedYearVariant(benchmark::State& state, DayStepVariant variant) {
  if (!dayStepVariantRuns(variant)) {
    state.SkipWithError("this processor does not run this build of the day step");
    return;
  }
  simulateYears(state, [variant](SimState& s) { return runDayStepVariant(s, variant); });
}
BENCHMARK_CAPTURE(simulatedYearVariant, baseline, DayStepVariant::Baseline)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(simulatedYearVariant, avx2, DayStepVariant::Avx2)->Unit(benchmark::kMicrosecond);

}  // namespace
