// The daily promotion spend of one route (command key 8).
#include "aviorn/screens/dialog_frame.h"
#include "aviorn/screens/dialogs.h"
#include "aviorn/screens/entry_number.h"
#include "aviorn/sim/sim_state.h"
#include "console/console.h"

namespace aviorn {

void changePromotion() {
  RouteRecord route =
      sim().routes[static_cast<std::size_t>(openRouteDialog(" Which advertising do you wish to change? ", 43))];
  writePresentValue(" present amount - per day ", route.promotionPerDay);
  con::write("\n");
  con::write(con::fromUtf8(" Enter new amount max £5000 "));
  const std::string typed = readEntry();
  const auto amount = convertEntry(typed);
  // Zero is refused, so a route cannot be set to spend nothing. In the day step's demand formula
  // 5000 gives the factor 5000 / 5000 + 1 = 2, while 100 gives 1.02.
  if (amount && *amount >= 1 && *amount <= 5000) {
    // Written through to the route table, so the next day step charges it.
    route.promotionPerDay = *amount;
  } else {
    con::write("\n Entry error ");
  }
  closeDialog("\npress any key to continue", typed, true);
}

}  // namespace aviorn
