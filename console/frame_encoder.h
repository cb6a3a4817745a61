// The bytes of a frame for a terminal that speaks ECMA-48 (xterm, tmux, the
// Linux console, the browsers' terminals): what brings the terminal from
// the cells it shows to the screen model, in few bytes. Only the cells that
// changed go out, a run of them after one cursor move (the shortest form,
// backspaces for a few columns back, or the cells between rewritten where
// that is shorter), and a colour code
// only where the colour changes from one written cell to the next, with
// just the parameters that change (ESC[97m for a new text colour alone).
// A blank needs only its background.
//
// A pure value: the terminal backend owns one and writes what it returns.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "console/console.h"

namespace con {

class FrameEncoder {
 public:
  enum class Colours {
    None,     // no colours: bright text is bold
    Eight,    // SGR 30-37, 40-47: bright text is bold
    Sixteen,  // SGR 30-37, 90-97, 40-47
  };
  struct Pen {
    int fg = 7, bg = 0;
    bool blink = false;
    bool operator==(const Pen&) const = default;
  };

  explicit FrameEncoder(Colours colours);

  // Where the 80x25 frame stands on the terminal (its first row and column,
  // from 1) and the terminal's width: a cell written in its last column
  // leaves the cursor in no known place.
  void place(int top, int left, int terminalCols);

  // Appends to `out` what brings the terminal from `shown` to `cells` (both
  // 80x25, row by row) and makes `shown` equal to `cells`. With `whole`,
  // every cell goes out (a terminal just cleared).
  void encode(const std::vector<Cell>& cells, std::vector<Cell>& shown, bool whole, std::string& out);

  // The cursor to a cell of the frame (row and column from 1).
  void moveTo(int row, int col, std::string& out);
  // The pen to these colours; `blankOnly`: only the background matters.
  void setPen(const Pen& pen, bool blankOnly, std::string& out);
  // Clears the terminal in black; the cursor is then at its top left.
  void clear(std::string& out);
  // The terminal was written by someone else: colours and cursor unknown.
  void forget();

 private:
  struct Place {
    int row, col;  // on the terminal, from 1
  };
  void moveToTerminal(int row, int col, const std::vector<Cell>* shown, std::string& out);
  void put(const Cell& c, std::string& out);
  int fgCode(int fg) const;
  bool bold(int fg) const { return colours_ != Colours::Sixteen && fg >= 8; }

  Colours colours_;
  int top_ = 1, left_ = 1, terminalCols_ = kCols;
  std::optional<Pen> pen_;
  std::optional<Place> cursor_;
};

}  // namespace con
