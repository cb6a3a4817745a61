/*
 * Cuts text out of a screen by cell and builds repeated text for expected rows.
 */
#include "tests/support/screen_text.h"

namespace golden {

std::string columns(const con::Screen& s, int row, int from, int to) {
  std::string bytes;
  // Collects one byte per cell and converts afterwards, so multi-byte characters cannot shift the
  // columns.
  for (int col = from; col <= to && col <= con::kCols; ++col) bytes += static_cast<char>(s.cell(row, col).ch);
  return con::toUtf8(bytes);
}

std::string trimmedRow(const con::Screen& s, int row) {
  std::string t = s.rowText(row);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

std::string repeat(int n, std::string_view text) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

}  // namespace golden
