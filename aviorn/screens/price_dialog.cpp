// The fare of one route (command key 7).
#include "aviorn/screens/dialog_frame.h"
#include "aviorn/screens/dialogs.h"
#include "aviorn/screens/entry_number.h"
#include "aviorn/sim/sim_state.h"
#include "console/console.h"

namespace aviorn {

void changePrice() {
  // RouteRecord refers to the route's own entries in the table, so the assignment below changes
  // the simulation itself, not a copy.
  RouteRecord route = sim().routes[static_cast<std::size_t>(openRouteDialog(" Which price do you wish to change? ", 41))];
  writePresentValue(" present price  ", route.price);
  con::write("\n");
  con::write(con::fromUtf8(" Enter new price max £ 999  min £ 30 "));
  const std::string typed = readEntry();
  const auto price = convertEntry(typed);
  // An entry that did not convert is ruled out first; 30 and 999 pass, while 29 and 1000 leave the
  // old price.
  if (price && *price >= 30 && *price <= 999) {
    route.price = *price;
  } else {
    con::write("\n Entry error ");
  }
  closeDialog("\npress any key to continue", typed, true);
}

}  // namespace aviorn
