/*
 * Sets colour and position before each write; drawCentred only works out the starting column and
 * leaves the rest to drawText.
 */
#include "menu/frame.h"

#include <string>

#include "console/console.h"

namespace menu {

void drawBoxRow(int row, unsigned char left, unsigned char fill, unsigned char right, int fg) {
  std::string line(con::kCols, static_cast<char>(fill));
  line.front() = static_cast<char>(left);
  line.back() = static_cast<char>(right);
  con::textColor(fg);
  con::setPosition(row, 1);
  con::write(line);  // ends exactly at column 80: nothing scrolls
}

void drawText(int row, int col, std::string_view cp437, int fg) {
  con::textColor(fg);
  con::setPosition(row, col);
  con::write(cp437);
}

void drawCentred(int row, std::string_view cp437, int fg) {
  // Ten characters start at column 1 + 70 / 2 = 36; an odd blank falls on the right.
  drawText(row, 1 + (con::kCols - static_cast<int>(cp437.size())) / 2, cp437, fg);
}

}  // namespace menu
