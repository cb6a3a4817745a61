// Moving daily flights from one route to another route whose aircraft have
// the same number of seats (command key S). Either both routes change or
// neither does.
#include <string>

#include "aviorn/screens/dialog_frame.h"
#include "aviorn/screens/dialogs.h"
#include "aviorn/screens/entry_number.h"
#include "aviorn/screens/route_picker.h"
#include "aviorn/sim/sim_state.h"
#include "console/console.h"

namespace aviorn {

namespace {

// At most three characters, at least one digit, a number from 0 up.
bool acceptableEntry(const std::string& typed, const std::optional<std::int16_t>& flights) {
  // The digit test turns away an empty entry or a lone sign; -5 gets past it and is refused by the
  // range test.
  if (typed.size() > 3 || typed.find_first_of("0123456789") == std::string::npos) return false;
  return flights && *flights >= 0;
}

}  // namespace

void switchAircraft() {
  SimState& s = sim();
  const int sourceIndex = openRouteDialog(" From where do you wish to move aircraft? ", 44);
  RouteRecord source = s.routes[static_cast<std::size_t>(sourceIndex)];
  writePresentValue(" present flights per day  ", source.flightsPerDay);
  // A copy of the number, since source refers to the table and is changed below; it gives the
  // difference and restores the route on failure.
  const float presentFlights = source.flightsPerDay;
  const float seats = source.seatsPerAircraft;

  con::write(" Enter new number of flights ");
  const std::string typed = readEntry();
  const auto newFlights = convertEntry(typed);
  if (!acceptableEntry(typed, newFlights)) {
    con::write("\n  Entry error ");
    closeDialog("\n press any key to continue", typed, true);
    return;
  }
  if (*newFlights > presentFlights) {
    con::write("\nEntry error cannot increase flights ");
    closeDialog("\n press any key to continue", typed, true);
    return;
  }
  // Lowered before the destination is read, so choosing the same route twice changes nothing: 5
  // set to 3 moves 2, and 3 + 2 gives 5 again.
  source.flightsPerDay = *newFlights;
  const float flightsToMove = presentFlights - source.flightsPerDay;

  con::write("\n To where ? MUST HAVE SAME NUMBER OF SEATS ");
  const int destinationIndex = pickRoute();
  RouteRecord destination = s.routes[static_cast<std::size_t>(destinationIndex)];
  con::setPosition(19, 44);
  con::write(destination.code);

  if (destination.seatsPerAircraft == seats) {
    // Tested before the addition, which would hide that the route had no flights; the day step
    // multiplies the fixed route cost by inService.
    if (destination.flightsPerDay == 0) s.inService[static_cast<std::size_t>(destinationIndex)] = 1;
    destination.flightsPerDay = static_cast<float>(double(destination.flightsPerDay) + double(flightsToMove));
    con::write("\nTransfer successful ");
    // Read after the addition: if source and destination are the same route, its flights are back
    // and it stays in service.
    if (source.flightsPerDay == 0) s.inService[static_cast<std::size_t>(sourceIndex)] = 0;
    closeDialog("\n press any key to continue", typed, false);
    return;
  }
  // inService has not been touched on this path, so restoring the flights is enough to undo the
  // move.
  source.flightsPerDay = presentFlights;
  con::setPosition(21, 1);
  con::write("\n Transfer unsuccessful - try again");
  closeDialog("\n   press any key to continue", typed, false);
}

}  // namespace aviorn
