// Writing into the screen model, in the two manners of the suite.
//
// Immediate (aviorn): a character written into column 80 moves the cursor
// to column 1 of the next row at once, so 80 characters and a line break
// advance two rows.
// Deferred (the idea tools): a text that does not fit in the rest of the row
// starts on the next row; one that ends exactly at column 80 leaves the
// cursor "pending" at the end of the row until more is written, so 80
// characters and a line break advance one row.
// In both, a line break on the window's bottom row scrolls the window.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "console/internal.h"

namespace con {
namespace {

Screen& S() { return detail::state().screen; }

void blankRow(int row) {
  Screen& s = S();
  for (int c = 1; c <= kCols; ++c) s.cell(row, c) = Cell{' ', static_cast<std::uint8_t>(s.fg), s.blink,
                                                        static_cast<std::uint8_t>(s.bg)};
}

void newLine() {
  Screen& s = S();
  s.pendingWrap = false;
  s.cursorCol = 1;
  if (s.cursorRow == s.windowBottom) {
    detail::scrollWindow();
  } else if (s.cursorRow < kRows) {
    ++s.cursorRow;
  }
}

void putChar(unsigned char ch, detail::Placement* where = nullptr) {
  Screen& s = S();
  if (s.pendingWrap) newLine();
  if (where) *where = {s.cursorRow, s.cursorCol, s.scrollCount};
  s.cell(s.cursorRow, s.cursorCol) =
      Cell{ch, static_cast<std::uint8_t>(s.fg), s.blink, static_cast<std::uint8_t>(s.bg)};
  if (s.cursorCol < kCols) {
    ++s.cursorCol;
  } else if (s.manner == Manner::Immediate) {
    newLine();
  } else {
    s.pendingWrap = true;
  }
}

}  // namespace

void detail::scrollWindow() {
  Screen& s = S();
  for (int r = s.windowTop; r < s.windowBottom; ++r)
    for (int c = 1; c <= kCols; ++c) s.cell(r, c) = s.cell(r + 1, c);
  blankRow(s.windowBottom);
  ++s.scrollCount;
}

detail::Placement detail::echoChar(unsigned char ch) {
  Placement p;
  putChar(ch, &p);
  return p;
}

void setManner(Manner m) { S().manner = m; }

void textColor(int c) {
  S().fg = c & 15;
  S().blink = (c & 16) != 0;
}

void textBackground(int c) { S().bg = c & 7; }

void clearScreen() {
  Screen& s = S();
  for (int r = s.windowTop; r <= s.windowBottom; ++r) blankRow(r);
  s.cursorRow = s.windowTop;
  s.cursorCol = 1;
  s.pendingWrap = false;
}

void setWindow(int top, int bottom) {
  Screen& s = S();
  top = std::clamp(top, 1, kRows);
  bottom = std::clamp(bottom, top, kRows);
  s.windowTop = top;
  s.windowBottom = bottom;
  s.cursorRow = top;
  s.cursorCol = 1;
  s.pendingWrap = false;
}

void setPosition(int row, int col) {
  Screen& s = S();
  s.cursorRow = std::clamp(row, 1, kRows);
  s.cursorCol = std::clamp(col, 1, kCols);
  s.pendingWrap = false;
}

int cursorRow() { return S().cursorRow; }
int cursorCol() { return S().cursorCol; }

void write(std::string_view text) {
  Screen& s = S();
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    std::string_view seg = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (s.manner == Manner::Deferred && !seg.empty()) {
      // A text that does not fit in the rest of the row starts on the next one.
      int room = s.pendingWrap ? 0 : kCols - s.cursorCol + 1;
      if ((s.cursorCol > 1 || s.pendingWrap) && static_cast<int>(seg.size()) > room) newLine();
    }
    for (unsigned char ch : seg) putChar(ch);
    if (end == std::string_view::npos) break;
    newLine();
    start = end + 1;
  }
}

void writeAt(int row, int col, std::string_view text) {
  setPosition(row, col);
  write(text);
}

void lineEnd() { newLine(); }

void writeLine(std::string_view text) {
  write(text);
  newLine();
}

std::string numberText(double v) {
  // A sign place (blank or minus), the number as the idea tools print it,
  // and a trailing blank: 3 -> " 3 ", -2.5 -> "-2.5 ", 0.5 -> " .5 ".
  char buf[64];
  double a = std::fabs(v);
  if (a == std::floor(a) && a < 1e15) {
    std::snprintf(buf, sizeof buf, "%.0f", a);
  } else {
    std::snprintf(buf, sizeof buf, "%.7g", a);
  }
  std::string digits = buf;
  if (digits.rfind("0.", 0) == 0) digits.erase(0, 1);
  return std::string(v < 0 ? "-" : " ") + digits + " ";
}

void writeNumber(double v) { write(numberText(v)); }

void hideSoftKeys() {}  // no soft-key line to hide: see console.h

void beep() { detail::backend().beep(); }

void flush() { detail::backend().present(S(), false); }

}  // namespace con
