// The menu screen: bright white double-line box on blue, the title in
// yellow, one row per item with its digit, name and purpose.
#include <string>

#include "console/colours.h"
#include "console/console.h"
#include "console/frame.h"
#include "menu/menu.h"

namespace menu {

namespace {
using namespace con::box;
using con::drawBoxRow, con::drawCentred, con::drawText, con::kBlue, con::kWhite, con::kYellow;
// A name has columns 14 to 22; a longer one would be overwritten by the purpose, which is drawn
// after it.
constexpr int kDigitCol = 10, kNameCol = 14, kPurposeCol = 23;
constexpr int kHelpRow = 23;
}  // namespace

void drawMenu() {
  const MenuState& m = menuState();
  con::setManner(con::Manner::Deferred);
  con::setWindow(1, con::kRows);
  con::textBackground(kBlue);
  con::textColor(kWhite);
  con::clearScreen();

  drawBoxRow(1, kTopLeft, kAcross, kTopRight, kWhite);
  for (int row = 2; row < con::kRows; ++row) drawBoxRow(row, kDown, ' ', kDown, kWhite);
  // The dividing rows replace plain side rows drawn by the loop above, so they must follow it.
  drawBoxRow(6, kTeeLeft, kAcross, kTeeRight, kWhite);
  drawBoxRow(21, kTeeLeft, kAcross, kTeeRight, kWhite);
  drawBoxRow(con::kRows, kBottomLeft, kAcross, kBottomRight, kWhite);

  drawCentred(3, "DECISION MAKING AND CREATIVE PROBLEM SOLVING", kYellow);
  drawCentred(4, "Three teaching programs", kWhite);

  for (int n = 1; n <= m.itemCount; ++n) {
    // Items are numbered from 1 on the screen and in `pointer`, but stored from 0.
    const MenuItem& item = m.items[n - 1];
    drawText(itemRow(n), kDigitCol, std::to_string(n) + ".", kYellow);
    drawText(itemRow(n), kNameCol, item.name, kYellow);
    drawText(itemRow(n), kPurposeCol, item.purpose, kWhite);
  }

  std::string digits = "1 to " + std::to_string(m.itemCount);
  drawCentred(kHelpRow - 1, "Up and Down move the pointer, ENTER chooses,", kWhite);
  drawCentred(kHelpRow, "or press a digit " + digits + ".  ESC or Q leaves.", kWhite);
  // Comes last so that the cursor is left at the chosen item and not after the help text.
  drawPointer();
}

// Rewrites the pointer cell of every item, blank or "=>", so a caller need only change `pointer`
// and call this, without erasing the old mark. `pointer` has to lie within 1 to `itemCount`;
// outside it no item is marked.
void drawPointer() {
  const MenuState& m = menuState();
  for (int n = 1; n <= m.itemCount; ++n) drawText(itemRow(n), kPointerCol, n == m.pointer ? "=>" : "  ", kYellow);
  con::textColor(kWhite);
  con::setPosition(itemRow(m.pointer), kPointerCol);
}

}  // namespace menu
