// The length of a simulated day in thousands of loop ticks (command key E
// and item 2 of the main menu).
#include "aviorn/screens/dialog_frame.h"
#include "aviorn/screens/dialogs.h"
#include "aviorn/screens/entry_number.h"
#include "aviorn/screens/number_format.h"
#include "aviorn/sim/sim_state.h"
#include "console/colours.h"
#include "console/console.h"

namespace aviorn {

void changeSpeed() {
  SimState& s = sim();
  con::textColor(con::kYellow);
  con::setPosition(18, 1);
  con::write(formatText("                       The current speed is %6.0f", double(s.speed)));
  con::write("\n                   1=Fast   -->    1000 or more = Slow \n");
  con::write("           THE HIGHER THE NUMBER THE SLOWER THE SPEED - there is no limit \n");
  con::write("                                CHANGE THE SPEED TO ");
  con::setPosition(21, 55);
  const std::string typed = readEntry();
  // A number beyond the 16-bit range is refused as the other dialogs refuse
  // an entry: the speed stays as it was, and row 22 says so.
  if (const auto speed = convertEntry(typed)) {
    s.speed = *speed;
  } else {
    con::write("\n Entry error ");
  }
  con::setPosition(22, 1);
  if (s.speed < 1) s.speed = 1;
  closeDialog("\n              press any key to continue ", typed, true);
}

}  // namespace aviorn
