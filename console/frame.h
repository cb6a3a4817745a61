// The box and shade characters of code page 437 that the suite's screens are
// framed with, and the rows built from them. A screen is made of whole rows:
// build each row as a text of its full width and write it in one go (a row of
// 80 ends exactly at column 80, so nothing scrolls).
#pragma once

#include <string>
#include <string_view>

namespace con {

namespace box {
// Double lines.
inline constexpr char kTopLeft = '\xC9';      // 201
inline constexpr char kTopRight = '\xBB';     // 187
inline constexpr char kBottomLeft = '\xC8';   // 200
inline constexpr char kBottomRight = '\xBC';  // 188
inline constexpr char kAcross = '\xCD';       // 205
inline constexpr char kDown = '\xBA';         // 186
inline constexpr char kTeeLeft = '\xCC';      // 204: a double line across meets the left side
inline constexpr char kTeeRight = '\xB9';     // 185
// A single line across a double-sided box.
inline constexpr char kThinAcross = '\xC4';     // 196
inline constexpr char kThinTeeLeft = '\xC7';    // 199
inline constexpr char kThinTeeRight = '\xB6';   // 182
// Shades, halves and angle quotes.
inline constexpr char kShade = '\xB1';        // 177
inline constexpr char kLowerHalf = '\xDC';    // 220
inline constexpr char kUpperHalf = '\xDF';    // 223
inline constexpr char kLeftAngle = '\xAE';    // 174
inline constexpr char kRightAngle = '\xAF';   // 175
}  // namespace box

inline std::string repeated(int n, char c) { return std::string(static_cast<std::size_t>(n), c); }

// A double-line box row of `width` characters: top, middle (blank inside) or bottom.
inline std::string boxTop(int width) { return box::kTopLeft + repeated(width - 2, box::kAcross) + box::kTopRight; }
inline std::string boxMiddle(int width) { return box::kDown + repeated(width - 2, ' ') + box::kDown; }
inline std::string boxBottom(int width) {
  return box::kBottomLeft + repeated(width - 2, box::kAcross) + box::kBottomRight;
}

// Writes `text` into `row` from column `col` (counted from 1), replacing what is there.
inline void place(std::string& row, int col, std::string_view text) {
  row.replace(static_cast<std::size_t>(col - 1), text.size(), text);
}

// Straight onto the screen, in text colour fg: a whole row of 80 cells, the
// first `left`, the last `right` and `fill` between; a text at a place; a text
// centred in the row.
void drawBoxRow(int row, char left, char fill, char right, int fg);
void drawText(int row, int col, std::string_view cp437, int fg);
void drawCentred(int row, std::string_view cp437, int fg);

}  // namespace con
