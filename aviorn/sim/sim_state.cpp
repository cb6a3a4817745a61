/*
 * Holds the running game's single state; a reset assigns over it, so references from sim() stay
 * valid.
 */
#include "aviorn/sim/sim_state.h"

namespace aviorn {

namespace {
SimState g_state;
}

SimState& sim() { return g_state; }

void resetSimState() { g_state = SimState{}; }

}  // namespace aviorn
