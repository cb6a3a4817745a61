// What the terminal shows of the frame: its 80x25 cells, where the frame
// stands on the terminal and the cursor. Both output paths of the terminal
// backend (the frame encoder and the curses library) keep it, so that a
// frame with nothing new sends nothing.
#pragma once

#include <cstring>
#include <vector>

#include "console/console.h"

namespace con {

struct ShownFrame {
  std::vector<Cell> cells = std::vector<Cell>(kRows * kCols);
  int top = 0, left = 0;  // the frame's first row and column on the terminal, from 0
  bool cursorShown = false;
  int cursorRow = 0, cursorCol = 0;

  // The frame centred on a terminal of this size; the margins stay black.
  void centreIn(int rows, int cols) {
    top = (rows - kRows) / 2;
    left = (cols - kCols) / 2;
  }
  bool showsAlready(const Screen& s) const {
    bool cursorMoved = s.cursorVisible != cursorShown ||
                       (s.cursorVisible && (s.cursorRow != cursorRow || s.cursorCol != cursorCol));
    return !cursorMoved && std::memcmp(s.cells().data(), cells.data(), cells.size() * sizeof(Cell)) == 0;
  }
};

}  // namespace con
