// Moving flights between routes whose aircraft have the same seats: entries
// refused before anything changes, moves that succeed, moves refused, and the
// fixed route cost following inService in the next day step.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "aviorn/screens/dialogs.h"
#include "aviorn/sim/day_step.h"
#include "aviorn/sim/sim_state.h"
#include "console/colours.h"
#include "console/console.h"
#include "console/scripted.h"
#include "tests/support/golden.h"

using namespace aviorn;  // the game under test

namespace {

// Positions in sim().routes, used both to read the state and to work out the picker keys. Abrdn,
// Ibiza and Milan share 150 seats, so flights can pass between them; Alict has 250, so a move
// there from Abrdn must be refused.
constexpr int kAbrdn = 0;   // 150 seats, 5 flights
constexpr int kAlict = 1;   // 250 seats, 7 flights
constexpr int kIbiza = 19;  // 150 seats, 5 flights
constexpr int kMilan = 36;  // 150 seats, 3 flights

// The picker keys that choose a route: TAB to its list, SPACE to its row, ENTER.
con::Script& pick(con::Script& s, int route) {
  // A list holds five routes, so the quotient gives the list and the remainder the row: Milan, 36,
  // takes seven TABs and one SPACE. The count starts from the first list and its first row, so the
  // second choice of a run relies on the picker opening afresh.
  for (int i = 0; i < route / 5; ++i) s.key(con::kTab);
  for (int i = 0; i < route % 5; ++i) s.key(con::kSpace);
  return s.key(con::kEnter);
}

struct SwitchRun {
  con::Outcome outcome;
  con::Screen screen;
};

// From `source`, typing `typed`, then (when asked) to `destination`, and a
// closing key. The state must be set up by the caller.
SwitchRun runSwitch(int source, const std::string& typed, int destination) {
  // All the keys are scripted before the dialog starts, so they must match the questions it will
  // ask. Pass -1 as destination for an entry that is refused: nothing more is asked then, and
  // leftover picker keys would be taken as the closing key.
  con::Script script;
  pick(script, source).line(typed);
  if (destination >= 0) pick(script, destination);
  script.key('Z');
  con::ScriptedConsole sc(script);
  con::textColor(con::kWhite);
  SwitchRun run;
  run.outcome = sc.run(switchAircraft);
  run.screen = sc.screen();
  return run;
}

// The state is global and outlives a test, so a case that skipped this would see the flights moved
// by the one before.
void newGame() {
  resetSimState();
  initialiseRoutes(sim());
}

// A move between routes with the same seats leaves these totals alone, while one from 150 to 250
// seats would change two of them. The counts are small whole numbers, which float holds exactly,
// so two maps can be compared with ==.
std::map<int, float> flightsBySeats() {
  std::map<int, float> total;
  for (const RouteRecord& r : sim().routes) total[static_cast<int>(r.seatsPerAircraft)] += r.flightsPerDay;
  return total;
}

TEST(SwitchDialog, OutcomesOfTheEntriesAndDestinations) {
  struct Case {
    const char* name;
    // The number of flights to stay on the source, not the number to move: with five present, 3
    // moves two and 0 moves all five. Three characters are accepted at most, so "1 x" passes and
    // "1 xy" does not.
    std::string typed;
    int destination;  // -1: the dialog ends before asking
    float sourceFlights, destinationFlights;
    int sourceInService;
    int messageRow;
    const char* message;
    int promptRow;
    const char* prompt;
  };
  const char* press = " press any key to continue";
  const Case cases[] = {
      {"four digits", "0005", -1, 5, 3, 1, 19, "  Entry error ", 20, press},
      {"longer than three", "1 xy", -1, 5, 3, 1, 19, "  Entry error ", 20, press},
      {"no digit", "abc", -1, 5, 3, 1, 19, "  Entry error ", 20, press},
      {"empty line", "", -1, 5, 3, 1, 19, "  Entry error ", 20, press},
      {"negative", "-2", -1, 5, 3, 1, 19, "  Entry error ", 20, press},
      {"more than present", "6", -1, 5, 3, 1, 19, "Entry error cannot increase flights ", 20, press},
      {"the present number moves none", "5", kMilan, 5, 3, 1, 20, "Transfer successful ", 21, press},
      {"two of five", "3", kMilan, 3, 5, 1, 20, "Transfer successful ", 21, press},
      {"all five", "0", kMilan, 0, 8, 0, 20, "Transfer successful ", 21, press},
      {"a digit then text", "1 x", kMilan, 1, 7, 1, 20, "Transfer successful ", 21, press},
      {"to other seats", "2", kAlict, 5, 7, 1, 22, " Transfer unsuccessful - try again", 23,
       "   press any key to continue"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    newGame();
    const std::map<int, float> groups = flightsBySeats();
    SwitchRun run = runSwitch(kAbrdn, c.typed, c.destination);
    EXPECT_EQ(run.outcome.kind, con::Outcome::Returned);
    const SimState& s = sim();
    EXPECT_EQ(s.routes[kAbrdn].flightsPerDay, c.sourceFlights);
    // When no destination is asked for, Milan is checked as a route that must keep its three
    // flights.
    const int destination = c.destination == kAlict ? kAlict : kMilan;
    EXPECT_EQ(s.routes[destination].flightsPerDay, c.destination == kAlict ? 7 : c.destinationFlights);
    EXPECT_EQ(s.inService[kAbrdn], c.sourceInService);
    EXPECT_EQ(s.inService[destination], 1);
    EXPECT_EQ(flightsBySeats(), groups);
    // Only the start of the row is compared, because text left by the picker can still stand
    // further along it.
    EXPECT_EQ(run.screen.rowText(c.messageRow).substr(0, std::string(c.message).size()), c.message);
    EXPECT_EQ(run.screen.rowText(c.promptRow).substr(0, std::string(c.prompt).size()), c.prompt);
    EXPECT_EQ(s.answerKey, 'z');
    EXPECT_EQ(run.screen.fg, 15);
  }
}

TEST(SwitchDialog, LowerWindowAfterAMove) {
  newGame();
  // The expected rows keep the list from the second choice, routes 35 to 39, with its arrow erased
  // and the picker's prompt still on row 23.
  SwitchRun run = runSwitch(kAbrdn, "0", kMilan);
  EXPECT_TRUE(golden::screenText(run.screen, {
      "", "", "", "", "", "", "", "", "", "", "", "", "", "",
      "------------------------------------------------------------------------------",
      " From where do you wish to move aircraft?  Abrdn           Destn     Seats",
      " present flights per day     5                             Melbn     250",
      " Enter new number of flights 0                             Milan     150",
      " To where ? MUST HAVE SAME NUMBER OF SEATS Milan           Mscow     150",
      "Transfer successful                                        Munch     250",
      " press any key to continue                                 Ncstl     150",
      "",
      "               TAB : new list ENTER to select SPACEBAR to move =>",
  }));
}

TEST(SwitchDialog, LowerWindowAfterAMoveToOtherSeats) {
  newGame();
  // This refusal is written on rows 22 and 23, lower than the success message. Its prompt covers
  // 28 columns of the picker's prompt, so the last letter of "list" is left standing and the row
  // reads "continuet".
  SwitchRun run = runSwitch(kAbrdn, "2", kAlict);
  EXPECT_TRUE(golden::screenText(run.screen, {
      "", "", "", "", "", "", "", "", "", "", "", "", "", "",
      "------------------------------------------------------------------------------",
      " From where do you wish to move aircraft?  Abrdn           Destn     Seats",
      " present flights per day     5                             Abrdn     150",
      " Enter new number of flights 2                             Alict     250",
      " To where ? MUST HAVE SAME NUMBER OF SEATS Alict           Amstd     200",
      "                                                           Athen     250",
      "                                                           Belft     100",
      " Transfer unsuccessful - try again",
      "   press any key to continuet ENTER to select SPACEBAR to move =>",
  }));
}

TEST(SwitchDialog, MovingToARouteWithoutFlightsPutsItBackInService) {
  for (const char* typed : {"5", "4"}) {  // none moved, one moved
    SCOPED_TRACE(typed);
    newGame();
    sim().routes[kMilan].flightsPerDay = 0;
    // Milan's three flights go to Ibiza, which also has 150 seats, so the total for that size is
    // unchanged.
    sim().routes[kIbiza].flightsPerDay += 3;
    sim().inService[kMilan] = 0;
    runSwitch(kAbrdn, typed, kMilan);
    // The flag is set even when 5 is typed and nothing moves, so a route can be in service with no
    // flights.
    EXPECT_EQ(sim().inService[kMilan], 1);
    EXPECT_EQ(sim().routes[kMilan].flightsPerDay, 5 - std::stof(typed));
  }
}

TEST(SwitchDialog, SourceAsItsOwnDestinationKeepsItsFlights) {
  for (const char* typed : {"2", "0"}) {
    SCOPED_TRACE(typed);
    newGame();
    SwitchRun run = runSwitch(kAbrdn, typed, kAbrdn);
    // What is taken off is added back to the same route. With 0 the route is emptied on the way,
    // and it must not stay out of service because of that.
    EXPECT_EQ(sim().routes[kAbrdn].flightsPerDay, 5);
    EXPECT_EQ(sim().inService[kAbrdn], 1);
    EXPECT_EQ(run.screen.rowText(20).substr(0, 20), "Transfer successful ");
  }
}

// The tab rule clears the screen on the two refusals only, never after a
// destination has been asked for.
TEST(SwitchDialog, TabInTheTypedLineClearsTheScreenOnlyWhenRefused) {
  newGame();
  EXPECT_TRUE(golden::screenText(runSwitch(kAbrdn, "\t12", -1).screen, {}));
  newGame();
  EXPECT_TRUE(golden::screenText(runSwitch(kAbrdn, "\t9", -1).screen, {}));
  newGame();
  SwitchRun run = runSwitch(kAbrdn, "\t1", kMilan);
  // One flight stays and four move, giving Milan 3 + 4 = 7.
  EXPECT_EQ(sim().routes[kMilan].flightsPerDay, 7);
  EXPECT_EQ(run.screen.rowText(20).substr(0, 20), "Transfer successful ");
}

// The fixed daily cost of a route stops once all its flights have gone and
// comes back with them.
TEST(SwitchDialog, FixedRouteCostFollowsInServiceInTheNextDayStep) {
  newGame();
  runDayStep(sim());
  // The cost with five flights, taken before anything moves; the last check expects exactly this
  // float again.
  const float fullCost = sim().routes[kAbrdn].costToday;
  runSwitch(kAbrdn, "0", kMilan);
  runDayStep(sim());
  // Promotion is still charged on an empty route, so it is all that remains of the cost.
  EXPECT_EQ(sim().routes[kAbrdn].costToday, sim().routes[kAbrdn].promotionPerDay);
  // All five back again from Milan, which now has eight.
  sim().routes[kMilan].flightsPerDay = 8;
  // Leaving three on Milan sends 8 - 3 = 5 back to Abrdn.
  runSwitch(kMilan, "3", kAbrdn);
  EXPECT_EQ(sim().inService[kAbrdn], 1);
  runDayStep(sim());
  EXPECT_EQ(sim().routes[kAbrdn].costToday, fullCost);
}

}  // namespace
