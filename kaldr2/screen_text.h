// Small helpers for building the fixed screens of the analysis out of code
// page 437 characters.
#pragma once

#include <string>
#include <string_view>

namespace kaldr2 {

namespace cp {
inline constexpr char kTopLeft = '\xC9';      // 201
inline constexpr char kTopRight = '\xBB';     // 187
inline constexpr char kBottomLeft = '\xC8';   // 200
inline constexpr char kBottomRight = '\xBC';  // 188
inline constexpr char kAcross = '\xCD';       // 205
inline constexpr char kDown = '\xBA';         // 186
inline constexpr char kShade = '\xB1';        // 177
inline constexpr char kLowerHalf = '\xDC';    // 220
inline constexpr char kUpperHalf = '\xDF';    // 223
inline constexpr char kLeftAngle = '\xAE';    // 174
inline constexpr char kRightAngle = '\xAF';   // 175
}  // namespace cp

inline std::string repeated(int n, char c) { return std::string(static_cast<std::size_t>(n), c); }

// A double-line box row of `width` characters: top, middle (blank inside) or bottom.
inline std::string boxTop(int width) { return cp::kTopLeft + repeated(width - 2, cp::kAcross) + cp::kTopRight; }
inline std::string boxMiddle(int width) { return cp::kDown + repeated(width - 2, ' ') + cp::kDown; }
inline std::string boxBottom(int width) {
  return cp::kBottomLeft + repeated(width - 2, cp::kAcross) + cp::kBottomRight;
}

// Writes `text` into `row` from column `col` (counted from 1), replacing what is there.
inline void place(std::string& row, int col, std::string_view text) {
  row.replace(static_cast<std::size_t>(col - 1), text.size(), text);
}

}  // namespace kaldr2
