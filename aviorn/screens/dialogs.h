// The player's decisions, the history review and the help screens, opened
// from the real-time loop and the main menu. Each draws in the lower window
// (or on the cleared screen, for the help screens) and returns when done.
#pragma once

namespace aviorn {

void changePrice();
void changePromotion();
void switchAircraft();
void changeSpeed();
void reviewPreviousData();
void showHelpScreens();
void showAbbreviationsScreen();

}  // namespace aviorn
