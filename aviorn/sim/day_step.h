// The daily simulation step: one day for all 60 routes at once.
#pragma once

#include "aviorn/sim/sim_state.h"

// How a day step ended: the game goes on, or it is over. The caller shows
// the ending (the model draws nothing).
enum class DayOutcome { Continues, Fired, YearCompleted };

DayOutcome runDayStep(SimState& s);
