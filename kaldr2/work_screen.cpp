// The work screen of dimension and attribute entry: the title box, the four
// dimension cells in the shaded frame, the message row and the box of
// messages and random words below.
#include <array>

#include "console/colours.h"
#include "console/console.h"
#include "kaldr2/kaldr2.h"
#include "console/frame.h"

namespace kaldr2 {

namespace {

// A row of the shaded frame around the four cells, each cell filled with `fill`.
std::string frameRow(char fill) {
  std::string row = con::repeated(78, con::box::kShade);
  const std::array<std::array<int, 2>, 4> cells = {{{3, 15}, {20, 15}, {37, 15}, {54, 16}}};
  for (const auto& [col, width] : cells) con::place(row, col, con::repeated(width, fill));
  return row + "  ";
}

}  // namespace

void drawWorkScreen() {
  con::clearScreen();
  con::textColor(con::kWhite);
  con::textBackground(con::kBlue);
  std::array<std::string, 25> rows;
  const std::string shade = con::repeated(78, con::box::kShade) + "  ";
  rows[1] = con::boxTop(78) + "  ";
  rows[2] = con::boxMiddle(78) + "  ";
  con::place(rows[2], 6, "Morphological   Analysis       -   version 1.1");
  rows[3] = con::boxBottom(78) + "  ";
  rows[4] = rows[11] = rows[13] = shade;
  rows[5] = frameRow(' ');
  for (int col : {6, 23, 40, 57}) con::place(rows[5], col, "Dimension");
  rows[6] = shade;
  con::place(rows[6], 10, "1");
  con::place(rows[6], 27, "2");
  con::place(rows[6], 44, "3");
  con::place(rows[6], 61, "4");
  rows[7] = rows[9] = frameRow(' ');
  rows[8] = rows[10] = frameRow('-');
  rows[12] = con::repeated(2, con::box::kShade) + con::repeated(75, ' ') + con::box::kShade + "  ";
  rows[14] = con::boxTop(78) + "  ";
  rows[15] = con::boxMiddle(78) + "  ";
  con::place(rows[15], 24, "Other  Messages and Random words");
  for (int r = 16; r <= 23; ++r) rows[r] = con::boxMiddle(78) + "  ";
  rows[24] = con::boxBottom(78) + "  ";
  con::setPosition(1, 1);
  for (int r = 1; r <= 24; ++r) con::write(rows[r]);
}

void clearMessageRow() { blanksAt(12, 5, 71); }

void clearPromptRows() {
  blanksAt(21, 5, 54);
  blanksAt(22, 5, 54);
}

}  // namespace kaldr2
