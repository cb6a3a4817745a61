// The real-time loop of the game: ticks, day ends and the command keys.
#pragma once

namespace aviorn {

[[noreturn]] void runSimulation();

// Tests only: called after every day end and after every key the loop has
// acted on, to check the state while a long scripted game runs.
using LoopObserver = void (*)();
void setLoopObserver(LoopObserver observer);

}  // namespace aviorn
