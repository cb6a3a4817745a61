// The menu's key loop: Up and Down move the pointer without wrapping, ENTER
// or an item's digit chooses, ESCAPE or "q" leaves the suite.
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
  con::handOver(item.program);  // never returns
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
      chooseItem(menuState().pointer);  // never returns
    } else if (key == con::kEscape || key == 'q' || key == 'Q') {
      con::endProgram(0);  // never returns
    } else if (key >= '1' && key < '1' + menuState().itemCount) {
      chooseItem(key - '0');  // never returns
    }
  }
}

}  // namespace menu
