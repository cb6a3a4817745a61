/*
 * Compares a whole screen with expected rows, for text, text colour, background and blink alike.
 * The four public functions each hand compare() a way to read one row, a way to pad an expected
 * row and the value of a row that was not given. compare() goes through all rows before it
 * reports, so one failure shows each row that differs.
 */
#include "tests/support/golden.h"

#include <functional>
#include <sstream>

namespace golden {
namespace {

// Pads a UTF-8 row with blanks to 80 characters (counting code points).
std::string padText(const std::string& row) {
  std::size_t points = 0;
  // A byte of the form 10xxxxxx continues a character and is not counted. "║ab" is 5 bytes but 3
  // characters, so it gets 77 blanks. A row over 80 is left as it is and fails the comparison.
  for (unsigned char c : row)
    if ((c & 0xC0) != 0x80) ++points;
  std::string out = row;
  if (points < 80) out.append(80 - points, ' ');
  return out;
}

std::string padCode(const std::string& row) {
  // An empty string is not padded, so it matches no full row; to get the default, leave the row
  // off the end of the list.
  if (row.size() == 1) return std::string(80, row[0]);
  return row;
}

::testing::AssertionResult compare(const char* what, const std::function<std::string(int)>& actual,
                                   const std::vector<std::string>& expected,
                                   const std::function<std::string(const std::string&)>& pad,
                                   const std::string& blank) {
  std::ostringstream diff;
  int bad = 0;
  for (int r = 1; r <= con::kRows; ++r) {
    std::string want = r <= static_cast<int>(expected.size()) ? pad(expected[r - 1]) : blank;
    std::string got = actual(r);
    if (got != want) {
      ++bad;
      diff << "row " << r << " (" << what << ")\n  want |" << want << "|\n  got  |" << got << "|\n";
    }
  }
  if (bad == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << bad << " row(s) differ:\n" << diff.str();
}

}  // namespace

::testing::AssertionResult screenText(const con::Screen& s, const std::vector<std::string>& expected) {
  return compare("text", [&](int r) { return s.rowText(r); }, expected, padText, std::string(80, ' '));
}
::testing::AssertionResult screenFg(const con::Screen& s, const std::vector<std::string>& expected) {
  // Rows left out count as colour 7, and in the two functions below as background 0 and no blink.
  return compare("text colour", [&](int r) { return s.rowFg(r); }, expected, padCode, std::string(80, '7'));
}
::testing::AssertionResult screenBg(const con::Screen& s, const std::vector<std::string>& expected) {
  return compare("background", [&](int r) { return s.rowBg(r); }, expected, padCode, std::string(80, '0'));
}
::testing::AssertionResult screenBlink(const con::Screen& s, const std::vector<std::string>& expected) {
  return compare("blink", [&](int r) { return s.rowBlink(r); }, expected, padCode, std::string(80, '.'));
}

}  // namespace golden
