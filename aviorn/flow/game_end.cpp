// The two endings of the game inside a day step: fired, or the year completed.
#include <string>

#include "aviorn/flow/game_end.h"
#include "aviorn/screens/accounts_summary.h"
#include "aviorn/sim/calendar.h"
#include "aviorn/sim/sim_state.h"
#include "console/colours.h"
#include "console/console.h"

namespace aviorn {

namespace {

[[noreturn]] void endGame(const char* message) {
  con::textColor(con::kWhite);
  con::clearScreen();
  con::setPosition(10, 1);
  con::write(message);
  con::write(std::string("\nThe position you achieved at ") + sim().dateText);
  con::write(" was \n");
  showAccountsSummary();
  con::endProgram(1);  // never returns
}

}  // namespace

void endFired() { endGame("You have been fired because of the heavy losses."); }

void endYearCompleted() { endGame("You have completed a year's trading. Well done."); }

}  // namespace aviorn
