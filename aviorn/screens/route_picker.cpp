// The route picker of the route dialogs and the history review.
#include "aviorn/screens/route_picker.h"

#include <string>

#include "aviorn/screens/keys.h"
#include "aviorn/screens/number_format.h"
#include "aviorn/sim/sim_state.h"
#include "console/console.h"

namespace aviorn {

namespace {

constexpr int kListRows = 5;
constexpr int kFirstListRow = 17;
constexpr int kArrowCol = 55;
constexpr int kCodeCol = 60;
constexpr int kSeatsCol = 70;

RoutePicker g_picker;

using con::writeAt;

// Lists the next five routes from pickedRoute on; after route 59 the list
// goes on with route 0.
void listNextRoutes() {
  SimState& s = sim();
  for (int n = 0; n < kListRows; ++n) {
    const RouteRecord& route = s.routes[static_cast<std::size_t>(g_picker.pickedRoute)];
    writeAt(kFirstListRow + n, kCodeCol, route.code);
    writeAt(kFirstListRow + n, kSeatsCol, formatText("%3.0f", double(route.seatsPerAircraft)));
    g_picker.pickedRoute = static_cast<std::int16_t>(g_picker.pickedRoute + 1);
    if (g_picker.pickedRoute == kRouteCount) g_picker.pickedRoute = 0;
  }
}

// One row down; after the fifth row the arrow comes back to the first.
void moveArrow() {
  g_picker.pickerArrow = static_cast<std::int16_t>(g_picker.pickerArrow + 1);
  if (g_picker.pickerArrow == kListRows) {
    writeAt(kFirstListRow + kListRows - 1, kArrowCol, "  ");
    g_picker.pickerArrow = 0;
  }
  writeAt(kFirstListRow - 1 + g_picker.pickerArrow, kArrowCol, "  ");
  writeAt(kFirstListRow + g_picker.pickerArrow, kArrowCol, "=>");
  writeAt(kFirstListRow + 1 + g_picker.pickerArrow, kArrowCol, "  ");
}

}  // namespace

RoutePicker& routePicker() { return g_picker; }

int pickRoute() {
  SimState& s = sim();
  g_picker.pickedRoute = 0;
  g_picker.pickerArrow = 0;
  writeAt(kFirstListRow, kArrowCol, "=>");
  writeAt(16, kCodeCol, "Destn");
  writeAt(16, kSeatsCol, "Seats");
  for (;;) {
    const int listFirst = g_picker.pickedRoute;
    listNextRoutes();
    for (;;) {
      writeAt(23, 15, " TAB : new list ENTER to select SPACEBAR to move =>");
      s.answerKey = lowerKey(con::readKey());
      if (s.answerKey == con::kTab) break;
      if (s.answerKey == con::kEnter) {
        g_picker.pickedRoute = static_cast<std::int16_t>(listFirst + g_picker.pickerArrow);
        writeAt(kFirstListRow + g_picker.pickerArrow, kArrowCol, "  ");
        return g_picker.pickedRoute;
      }
      if (s.answerKey == con::kSpace) moveArrow();
    }
  }
}

}  // namespace aviorn
