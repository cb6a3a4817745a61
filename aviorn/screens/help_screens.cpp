// The four help screens, shown one after another; any key moves on.
#include "aviorn/screens/help_screens.h"

#include "aviorn/screens/dialogs.h"

namespace aviorn {

void showHelpScreens() {
  for (int screen = 1; screen <= 4; ++screen) showBoxedScreen(helpScreenTexts(screen));
}

}  // namespace aviorn
