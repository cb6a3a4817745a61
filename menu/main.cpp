#include "console/console.h"
#include "menu/menu.h"

int main() { return con::runTerminal([] { menu::startMenu(); }); }
