// The route picker: five routes at a time at the right of the lower window,
// an arrow beside one of them; TAB shows the next five, SPACE moves the
// arrow down, ENTER chooses the route beside the arrow.
#pragma once

#include <cstdint>

namespace aviorn {

struct RoutePicker {
  std::int16_t pickedRoute = 0;  // while listing: the next route to list; on return: the route chosen
  std::int16_t pickerArrow = 0;  // list row of the arrow, 0 to 4 (screen row 17 + n)
};

RoutePicker& routePicker();

// Lets the player choose a route and returns its index, 0 to 59 (also left in
// routePicker().pickedRoute). Draws in the colour in force and leaves it set;
// the list and the prompt on row 23 stay on the screen.
int pickRoute();

}  // namespace aviorn
