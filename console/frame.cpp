// Rows of the suite's frames written straight into the screen model.
#include "console/frame.h"

#include "console/console.h"

namespace con {

void drawBoxRow(int row, char left, char fill, char right, int fg) {
  std::string line(kCols, fill);
  line.front() = left;
  line.back() = right;
  textColor(fg);
  setPosition(row, 1);
  write(line);  // ends exactly at column 80: nothing scrolls
}

void drawText(int row, int col, std::string_view cp437, int fg) {
  textColor(fg);
  setPosition(row, col);
  write(cp437);
}

void drawCentred(int row, std::string_view cp437, int fg) {
  drawText(row, 1 + (kCols - static_cast<int>(cp437.size())) / 2, cp437, fg);
}

}  // namespace con
