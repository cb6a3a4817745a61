// The server's copy of one session's 80x25 screen, kept from the bytes the
// program sent to its terminal (libvterm does the parsing). It answers what
// is on the screen, cell by cell in the PC colours the suite drew with, and
// gives the bytes that paint the same screen on a fresh terminal, for a
// reattach or a live view.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace classroom {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenCols = 80;

struct ScreenCell {
  std::string text = " ";  // the cell's character as UTF-8 (" " when empty)
  int fg = 7;              // PC text colour 0-15 (ANSI colours mapped back: ANSI blue = PC 1, bright = +8)
  int bg = 0;              // PC background 0-7
  bool blink = false;
  bool operator==(const ScreenCell&) const = default;
};

class ScreenCopy {
 public:
  ScreenCopy();  // 25 rows, 80 columns, blank
  ~ScreenCopy();
  ScreenCopy(const ScreenCopy&) = delete;
  ScreenCopy& operator=(const ScreenCopy&) = delete;
  ScreenCopy(ScreenCopy&&) noexcept;  // the one moved from may then only be assigned to or destroyed
  ScreenCopy& operator=(ScreenCopy&&) noexcept;

  // The program's output as it came, in chunks of any size: a UTF-8
  // character or an escape sequence may be split between two calls.
  void feed(std::string_view bytes);

  std::string rowText(int row) const;        // 1-based, UTF-8, all 80 columns
  std::string text(int row, int firstCol, int lastCol) const;  // columns first..last of a row, UTF-8
  ScreenCell cell(int row, int col) const;   // 1-based; outside the screen: a blank cell
  int cursorRow() const;                     // 1-based
  int cursorCol() const;                     // 1-based
  bool cursorVisible() const;

  // Bytes that paint this exact screen (text, colours, blink, cursor place
  // and visibility) on a fresh 80x25 xterm.
  std::string redrawBytes() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace classroom
