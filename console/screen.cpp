// The screen model: 25 rows of 80 cells and what is in force for writing.
#include <algorithm>

#include "console/internal.h"

namespace con {

Screen::Screen() : cells_(kRows * kCols) {}

const Cell& Screen::cell(int row, int col) const {
  row = std::clamp(row, 1, kRows);
  col = std::clamp(col, 1, kCols);
  return cells_[(row - 1) * kCols + (col - 1)];
}

Cell& Screen::cell(int row, int col) {
  return const_cast<Cell&>(static_cast<const Screen&>(*this).cell(row, col));
}

std::string Screen::rowText(int row) const {
  std::string cp;
  for (int c = 1; c <= kCols; ++c) cp += static_cast<char>(cell(row, c).ch);
  return toUtf8(cp);
}

std::string Screen::rowFg(int row) const {
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (int c = 1; c <= kCols; ++c) out += hex[cell(row, c).fg & 15];
  return out;
}

std::string Screen::rowBg(int row) const {
  std::string out;
  for (int c = 1; c <= kCols; ++c) out += static_cast<char>('0' + (cell(row, c).bg & 7));
  return out;
}

std::string Screen::rowBlink(int row) const {
  std::string out;
  for (int c = 1; c <= kCols; ++c) out += cell(row, c).blink ? '*' : '.';
  return out;
}

std::vector<std::string> Screen::lines() const {
  std::vector<std::string> out;
  for (int r = 1; r <= kRows; ++r) out.push_back(rowText(r));
  return out;
}

std::string Screen::dump() const {
  std::string out;
  for (int r = 1; r <= kRows; ++r) {
    if (r > 1) out += '\n';
    out += rowText(r);
  }
  return out;
}

namespace detail {

ConsoleState& state() {
  static ConsoleState s;
  return s;
}

Backend& backend() {
  // Every runner installs a backend before the program's body runs; reaching
  // here without one is a fault of the caller.
  if (!state().backend) fatalError("Console not started");  // never returns
  return *state().backend;
}

}  // namespace detail

Screen& screen() { return detail::state().screen; }

}  // namespace con
