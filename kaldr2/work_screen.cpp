// The work screen of dimension and attribute entry: the title box, the four
// dimension cells in the shaded frame, the message row and the box of
// messages and random words below.
#include <array>

#include "console/console.h"
#include "kaldr2/kaldr2.h"
#include "kaldr2/screen_text.h"

namespace kaldr2 {

namespace {

// A row of the shaded frame around the four cells, each cell filled with `fill`.
std::string frameRow(char fill) {
  std::string row = repeated(78, cp::kShade);
  const std::array<std::array<int, 2>, 4> cells = {{{3, 15}, {20, 15}, {37, 15}, {54, 16}}};
  for (const auto& [col, width] : cells) place(row, col, repeated(width, fill));
  return row + "  ";
}

}  // namespace

void drawWorkScreen() {
  con::clearScreen();
  con::textColor(15);
  con::textBackground(1);
  std::array<std::string, 25> rows;
  const std::string shade = repeated(78, cp::kShade) + "  ";
  rows[1] = boxTop(78) + "  ";
  rows[2] = boxMiddle(78) + "  ";
  place(rows[2], 6, "Morphological   Analysis       -   version 1.1");
  rows[3] = boxBottom(78) + "  ";
  rows[4] = rows[11] = rows[13] = shade;
  rows[5] = frameRow(' ');
  for (int col : {6, 23, 40, 57}) place(rows[5], col, "Dimension");
  rows[6] = shade;
  place(rows[6], 10, "1");
  place(rows[6], 27, "2");
  place(rows[6], 44, "3");
  place(rows[6], 61, "4");
  rows[7] = rows[9] = frameRow(' ');
  rows[8] = rows[10] = frameRow('-');
  rows[12] = repeated(2, cp::kShade) + repeated(75, ' ') + cp::kShade + "  ";
  rows[14] = boxTop(78) + "  ";
  rows[15] = boxMiddle(78) + "  ";
  place(rows[15], 24, "Other  Messages and Random words");
  for (int r = 16; r <= 23; ++r) rows[r] = boxMiddle(78) + "  ";
  rows[24] = boxBottom(78) + "  ";
  con::setPosition(1, 1);
  for (int r = 1; r <= 24; ++r) con::write(rows[r]);
}

void clearMessageRow() { blanksAt(12, 5, 71); }

void clearPromptRows() {
  blanksAt(21, 5, 54);
  blanksAt(22, 5, 54);
}

}  // namespace kaldr2
