// The menu's key loop: Up and Down move the pointer without wrapping, ENTER
// or an item's digit chooses, ESCAPE or "q" leaves the suite. A chosen
// program runs while the menu waits, and the menu comes back at its end,
// however the program ended (its own hand-over to the menu included).
#include <signal.h>

#include "console/console.h"
#include "menu/menu.h"

namespace menu {

void movePointer(int step) {
  MenuState& m = menuState();
  int target = m.pointer + step;
  if (target < 1 || target > m.itemCount) return;
  m.pointer = target;
  drawPointer();
}

void chooseItem(int n) {
  const MenuItem& item = menuState().items[n - 1];
  if (item.program.empty()) con::endProgram(0);  // never returns
  int status = con::runProgram(item.program);
  // The programs end with 0 or 1, or by the user's break (SIGINT). Any other
  // end is a failure the program reported on the terminal (status 2), or a
  // signal: the suite ends there, with that status, the report left to read.
  if (status != 0 && status != 1 && status != 128 + SIGINT) con::endProgram(status);  // never returns
  buildMenuItems();  // the idea log may have come or gone meanwhile
  drawMenu();
}

void startMenu() {
  buildMenuItems();
  drawMenu();
  for (;;) {
    int key = con::readKey();
    if (key == 0) {
      int scan = con::readKey();
      if (scan == con::kScanUp) movePointer(-1);
      if (scan == con::kScanDown) movePointer(+1);
    } else if (key == con::kEnter) {
      chooseItem(menuState().pointer);
    } else if (key == con::kEscape || key == 'q' || key == 'Q') {
      con::endProgram(0);  // never returns
    } else if (key >= '1' && key < '1' + menuState().itemCount) {
      chooseItem(key - '0');
    }
  }
}

}  // namespace menu
