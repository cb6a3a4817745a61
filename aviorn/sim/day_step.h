// The daily simulation step: one day for all 60 routes at once.
#pragma once

#include "aviorn/sim/sim_state.h"

namespace aviorn {

// How a day step ended: the game goes on, or it is over. The caller shows
// the ending (the model draws nothing).
enum class DayOutcome { Continues, Fired, YearCompleted };

DayOutcome runDayStep(SimState& s);

// The day step is built for every x86-64 processor and once more for those
// with AVX2, whose vector instructions work through four routes at a time
// instead of two; runDayStep takes the AVX2 build where the processor has
// it. Both give the same figures to the last bit. Elsewhere there is only
// the baseline.
enum class DayStepVariant { Baseline, Avx2 };
bool dayStepVariantRuns(DayStepVariant variant);  // on this processor
DayOutcome runDayStepVariant(SimState& s, DayStepVariant variant);

}  // namespace aviorn
