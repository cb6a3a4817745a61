// Placeholders until the dialogs are written; they do nothing.
#include "aviorn/screens/dialogs.h"

void changePrice() {}
void changePromotion() {}
void switchAircraft() {}
void changeSpeed() {}
void reviewPreviousData() {}
void showHelpScreens() {}
void showAbbreviationsScreen() {}
