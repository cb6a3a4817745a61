// The bytes of a frame for an ECMA-48 terminal: only what changed, one
// cursor move per run (or the cells between, where shorter), and colour
// codes only for what changes.
#include "console/frame_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/colours.h"

namespace {

using con::Cell;
using con::FrameEncoder;

// Builds two grids of cells, what the terminal shows and what it should show, and compares the
// encoder's bytes for the difference with an exact string. The encoder carries the pen and the
// cursor from call to call, and encode brings `shown` up to the new cells. The order of calls
// within a test therefore decides the bytes, and output that is not under test is thrown away with
// out.clear().
constexpr Cell kBlank{' ', con::kWhite, false, con::kBlue};

// Rows and columns count from 1, and cells lie row after row: with 80 columns, at(1, 1) is 0 and
// at(2, 1) is 80.
std::size_t at(int row, int col) { return static_cast<std::size_t>((row - 1) * con::kCols + col - 1); }

// The defaults are kBlank's colours, so a case names a colour only where it differs from the
// background grid.
struct Text {
  int row, col;
  std::string text;
  int fg = con::kWhite;
  bool blink = false;
  int bg = con::kBlue;
};

// Takes the grid by value, so the caller's copy stays as it was and can serve as the old frame.
// Later texts overwrite earlier ones.
std::vector<Cell> screenWith(std::vector<Cell> cells, const std::vector<Text>& texts) {
  for (const Text& t : texts)
    for (std::size_t k = 0; k < t.text.size(); ++k)
      cells[at(t.row, t.col + static_cast<int>(k))] =
          Cell{static_cast<std::uint8_t>(t.text[k]), static_cast<std::uint8_t>(t.fg), t.blink,
               static_cast<std::uint8_t>(t.bg)};
  return cells;
}

TEST(FrameEncoder, BytesOfAFrame) {
  const std::vector<Cell> blue(con::kRows * con::kCols, kBlank);
  struct Case {
    const char* name;
    std::vector<Text> before, after;
    std::string bytes;
    FrameEncoder::Colours colours = FrameEncoder::Colours::Sixteen;
  };
  // The gap cases weigh bytes: one blank is shorter than the three of "\x1b[C", but "\x1b[40G"
  // beats 34 blanks. A gap in another colour would cost two colour changes, so the cursor steps
  // over it.
  const Case cases[] = {
      {"nothing changed", {{3, 3, "AVIORN"}}, {{3, 3, "AVIORN"}}, ""},
      {"a blank in another text colour looks the same", {}, {{3, 3, "  ", con::kYellow}}, ""},
      {"a text colour alone", {}, {{3, 3, "Y", con::kYellow}}, "\x1b[3;3H\x1b[93mY"},
      {"back to white: the text colour alone", {}, {{3, 3, "Y", con::kYellow}, {3, 4, "W"}},
       "\x1b[3;3H\x1b[93mY\x1b[97mW"},
      {"a run in one move", {{5, 1, "Dbrnk  190"}}, {{5, 1, "Frkft  134"}}, "\x1b[5HFrkft  134"},
      {"a short gap rewritten", {{1, 5, "1 2"}}, {{1, 5, "3 4"}}, "\x1b[1;5H3 4"},
      {"a long gap skipped", {{1, 5, "1"}, {1, 40, "2"}}, {{1, 5, "3"}, {1, 40, "4"}}, "\x1b[1;5H3\x1b[40G4"},
      {"a gap in another colour is not rewritten", {{1, 5, "1"}, {1, 6, "Y", con::kYellow}, {1, 7, "2"}},
       {{1, 5, "3"}, {1, 6, "Y", con::kYellow}, {1, 7, "4"}},
       "\x1b[1;5H3\x1b[C4"},
      {"blinking on and off", {}, {{2, 1, "S", con::kMagenta, true}, {2, 2, "x"}},
       "\x1b[2H\x1b[5;35mS\x1b[25;97mx"},
      {"a background", {}, {{2, 1, "x", con::kWhite, false, con::kBlack}}, "\x1b[2H\x1b[40mx"},
      {"the last column, then the next row", {}, {{1, 80, "a"}, {2, 1, "b"}}, "\x1b[1;80Ha\x1b[2Hb"},
      {"eight colours: bright is bold", {}, {{1, 1, "y", con::kBrown}, {1, 2, "Y", con::kYellow}},
       "\x1b[H\x1b[22;33my\x1b[1mY", FrameEncoder::Colours::Eight},
      {"no colours", {}, {{1, 1, "y", con::kBrown}, {1, 2, "Y", con::kYellow}}, "\x1b[H\x1b[22my\x1b[1mY",
       FrameEncoder::Colours::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameEncoder enc(c.colours);
    std::string out;
    // The terminal shows `before` in bright white on blue (the pen in force).
    std::vector<Cell> shown = screenWith(blue, c.before);
    // Makes the pen known. Without it the first cell written would carry the full "0;97;44", and
    // the expected strings hold changes only.
    enc.setPen({con::kWhite, con::kBlue, false}, false, out);
    out.clear();
    const std::vector<Cell> cells = screenWith(blue, c.after);
    enc.encode(cells, shown, false, out);
    EXPECT_EQ(out, c.bytes);
    // Holds even where no bytes were due: blanks in a new text colour must still be recorded as
    // shown.
    EXPECT_EQ(shown, cells);
  }
}

TEST(FrameEncoder, TheNextCountOfATickerAFewColumnsBack) {
  FrameEncoder enc(FrameEncoder::Colours::Sixteen);
  std::vector<Cell> shown(con::kRows * con::kCols, kBlank);
  std::string out;
  enc.encode(screenWith(shown, {{1, 64, "       998"}}), shown, false, out);
  out.clear();
  // The ten characters end in column 73, leaving the cursor in 74. One backspace reaches the
  // changed digit; 1000 changes four, hence four backspaces.
  enc.encode(screenWith(shown, {{1, 64, "       999"}}), shown, false, out);
  EXPECT_EQ(out, "\b9");
  out.clear();
  enc.encode(screenWith(shown, {{1, 64, "      1000"}}), shown, false, out);
  EXPECT_EQ(out, "\b\b\b\b1000");
  out.clear();
  enc.encode(screenWith(shown, {{1, 64, "      1001"}}), shown, false, out);
  EXPECT_EQ(out, "\b1");
}

TEST(FrameEncoder, AnUnknownPenIsSetWhole) {
  FrameEncoder enc(FrameEncoder::Colours::Sixteen);
  std::vector<Cell> shown(con::kRows * con::kCols, kBlank);
  std::vector<Cell> cells = screenWith(shown, {{1, 1, "x"}});
  std::string out;
  enc.encode(cells, shown, false, out);
  EXPECT_EQ(out, "\x1b[H\x1b[0;97;44mx");
}

TEST(FrameEncoder, AFramePlacedInALargerTerminal) {
  FrameEncoder enc(FrameEncoder::Colours::Sixteen);
  // Puts the frame's first cell at row 3, column 11 of a terminal 100 columns wide, so row 25
  // becomes 27.
  enc.place(3, 11, 100);
  std::string out;
  enc.clear(out);
  EXPECT_EQ(out, "\x1b[0;30;40m\x1b[H\x1b[2J");
  out.clear();
  std::vector<Cell> shown(con::kRows * con::kCols, kBlank);
  std::vector<Cell> cells = screenWith(shown, {{1, 1, "a"}, {1, 80, "b"}, {2, 1, "c"}});
  enc.encode(cells, shown, false, out);
  // The 80th column is the terminal's 90th: the cursor is known after it.
  EXPECT_EQ(out, "\x1b[3;11H\x1b[97;44ma\x1b[90Gb\x1b[4;11Hc");
  out.clear();
  enc.moveTo(25, 1, out);
  EXPECT_EQ(out, "\x1b[27;11H");
}

TEST(FrameEncoder, AWholeFrameWritesEveryCell) {
  FrameEncoder enc(FrameEncoder::Colours::Sixteen);
  std::string out;
  enc.clear(out);
  std::vector<Cell> shown(con::kRows * con::kCols, kBlank);
  // The same grid is old and new, so only the `true` makes anything come out. Blanks need no text
  // colour, hence the lone 44 after the clear.
  enc.encode(shown, shown, true, out);
  EXPECT_EQ(out.substr(0, 22), "\x1b[0;30;40m\x1b[H\x1b[2J\x1b[44m");
  EXPECT_EQ(std::count(out.begin(), out.end(), ' '), con::kRows * con::kCols);
}

}  // namespace
