// The two endings of the game that a day step can bring about.
#pragma once

namespace aviorn {

// A message with the date, the accounts summary, and the end of the process
// with status 1: neither returns.
[[noreturn]] void endFired();
[[noreturn]] void endYearCompleted();

}  // namespace aviorn
