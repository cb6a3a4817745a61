// The launcher of the suite: a box of five items (four when there is no
// idea log to review), a "=>" pointer, and the chosen program run while the
// menu waits for it.
#pragma once

#include <array>
#include <string>

namespace menu {

// One line of the menu: its digit is its place in the list.
struct MenuItem {
  std::string name;     // "AVIORN"
  std::string purpose;  // one line on what it is for
  std::string program;  // the program handed over to; empty: leave the suite
};

struct MenuState {
  std::array<MenuItem, 5> items;
  int itemCount = 0;        // 4 without an idea log, 5 with one
  int pointer = 1;          // item the "=>" points at, 1 to itemCount
  bool ideaLogFound = false;
};

MenuState& menuState();

inline constexpr int kFirstItemRow = 8;   // item n stands on row 8 + 2 (n - 1)
inline constexpr int kPointerCol = 6;

// The entry of the program; never returns (ends with status 0 when the user
// leaves).
[[noreturn]] void startMenu();

void buildMenuItems();        // fills the items; the review item only when `idea` exists
void drawMenu();              // the whole screen, pointer included
void drawPointer();           // "=>" on the pointer's row, blanks on the others
void movePointer(int step);   // -1 up, +1 down; stops at the first and last item
void chooseItem(int n);      // runs the item's program, then draws the menu again; or leaves
int itemRow(int n);

}  // namespace menu
