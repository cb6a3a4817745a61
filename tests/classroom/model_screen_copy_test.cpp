// The screen copy against the bytes the suite's terminal backend sends
// (ncurses on xterm-256color): colours, blinking, code page 437 characters
// in UTF-8 however the output is cut, the alternate screen, and a redraw
// that gives a fresh terminal the same screen.
#include "classroom/screen/screen_copy.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/classroom/pty_run.h"

namespace classroom {
namespace {

using test::at;
using test::PtyRun;
using test::suiteProgram;

// Columns first..last of a row, as UTF-8.
std::string columns(const ScreenCopy& s, int row, int first, int last) {
  std::string out;
  for (int col = first; col <= last; ++col) out += s.cell(row, col).text;
  return out;
}

// Every cell and the cursor of two copies, compared.
void expectSameScreen(const ScreenCopy& a, const ScreenCopy& b) {
  for (int row = 1; row <= kScreenRows; ++row) {
    ASSERT_EQ(a.rowText(row), b.rowText(row)) << "row " << row;
    for (int col = 1; col <= kScreenCols; ++col) {
      const ScreenCell x = a.cell(row, col), y = b.cell(row, col);
      ASSERT_TRUE(x == y) << "row " << row << " col " << col << ": '" << x.text << "' " << x.fg << "/" << x.bg
                          << (x.blink ? " blink" : "") << " against '" << y.text << "' " << y.fg << "/" << y.bg
                          << (y.blink ? " blink" : "");
    }
  }
  EXPECT_EQ(a.cursorRow(), b.cursorRow());
  EXPECT_EQ(a.cursorCol(), b.cursorCol());
  EXPECT_EQ(a.cursorVisible(), b.cursorVisible());
}

void expectRedrawReproduces(const ScreenCopy& original) {
  ScreenCopy fresh;
  fresh.feed(original.redrawBytes());
  expectSameScreen(original, fresh);
}

TEST(ScreenCopy, StartsBlankWithTheCursorAtTheTopLeft) {
  ScreenCopy s;
  EXPECT_EQ(s.rowText(1), std::string(80, ' '));
  EXPECT_EQ(s.rowText(25), std::string(80, ' '));
  const ScreenCell c = s.cell(1, 1);
  EXPECT_EQ(c.text, " ");
  EXPECT_EQ(c.fg, 7);
  EXPECT_EQ(c.bg, 0);
  EXPECT_EQ(s.cursorRow(), 1);
  EXPECT_EQ(s.cursorCol(), 1);
  EXPECT_EQ(s.rowText(0), "");
  EXPECT_EQ(s.cell(26, 1), ScreenCell{});
}

// The colours as the terminal backend sends them: the PC's colours in ANSI
// order (blue and red swapped), bright text as colours 8 to 15.
TEST(ScreenCopy, MapsTheTerminalsColoursBackToThePcs) {
  struct Case {
    const char* sgr;
    int fg, bg;
    bool blink;
  } cases[] = {
      {"\x1b[0m", 7, 0, false},            // the terminal's defaults
      {"\x1b[34;41m", 1, 4, false},        // ANSI blue is PC 1, ANSI red PC 4
      {"\x1b[33;44m", 6, 1, false},        // ANSI yellow (brown) is PC 6
      {"\x1b[36;46m", 3, 3, false},        // cyan stays
      {"\x1b[93;44m", 14, 1, false},       // bright yellow: PC 14
      {"\x1b[97;41m", 15, 4, false},       // bright white on red: vestro's banner
      {"\x1b[94m", 9, 0, false},           // bright blue: PC 9
      {"\x1b[91m", 12, 0, false},          // bright red: PC 12
      {"\x1b[38;5;13;48;5;2m", 13, 2, false},  // the same colours by 256-colour index
      {"\x1b[1;31m", 12, 0, false},        // bold red on an eight-colour terminal: bright red
      {"\x1b[5;95;44m", 13, 1, true},      // blinking magenta: colour 21 of the PC
      {"\x1b[5;93;44m", 14, 1, true},      // colour 30: blinking yellow
      {"\x1b[7;34;47m", 7, 1, false},      // reverse video
      {"\x1b[38;2;255;255;85m", 14, 0, false},  // an RGB colour: the nearest of the palette
  };
  for (const Case& c : cases) {
    ScreenCopy s;
    s.feed(at(5, 10, std::string(c.sgr) + "X"));
    const ScreenCell cell = s.cell(5, 10);
    EXPECT_EQ(cell.text, "X");
    EXPECT_EQ(cell.fg, c.fg) << c.sgr + 1;
    EXPECT_EQ(cell.bg, c.bg) << c.sgr + 1;
    EXPECT_EQ(cell.blink, c.blink) << c.sgr + 1;
    expectRedrawReproduces(s);
  }
}

// Clearing with a background colour set fills the screen with that colour
// (ncurses relies on it for xterm).
TEST(ScreenCopy, ClearsInTheBackgroundColourInForce) {
  ScreenCopy s;
  s.feed("\x1b[93;44m\x1b[H\x1b[2J");
  EXPECT_EQ(s.cell(25, 80).bg, 1);
  s.feed(at(3, 1, "abc") + "\x1b[K");
  EXPECT_EQ(s.cell(3, 70).bg, 1);
}

// A chunk of output may end anywhere: inside a character of two or three
// bytes or inside an escape sequence.
TEST(ScreenCopy, KeepsACharacterOrSequenceCutBetweenChunks) {
  const std::string bytes = "\x1b[2;3H\x1b[97;41m" "caf\xC3\xA9 \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 \xE2\x96\x92";
  ScreenCopy whole;
  whole.feed(bytes);
  EXPECT_EQ(columns(whole, 2, 1, 14), "  café ╔═╗ ▒  ");
  for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
    ScreenCopy split;
    split.feed(std::string_view(bytes).substr(0, cut));
    split.feed(std::string_view(bytes).substr(cut));
    ASSERT_EQ(split.rowText(2), whole.rowText(2)) << "cut after byte " << cut;
    ASSERT_EQ(split.cell(2, 4), whole.cell(2, 4)) << "cut after byte " << cut;
  }
}

// ncurses on xterm draws on the alternate screen and leaves it at the end,
// giving back the screen as it was before.
TEST(ScreenCopy, FollowsTheAlternateScreenAndBack) {
  ScreenCopy s;
  s.feed(at(1, 1, "shell prompt"));
  s.feed("\x1b[?1049h\x1b[H\x1b[2J" + at(1, 1, "program"));
  EXPECT_EQ(columns(s, 1, 1, 12), "program     ");
  expectRedrawReproduces(s);
  {
    // A redraw onto a fresh terminal is also on its alternate screen, so
    // the program's leaving it behaves the same there.
    ScreenCopy fresh;
    fresh.feed(s.redrawBytes());
    fresh.feed("\x1b[?1049l");
    EXPECT_EQ(columns(fresh, 1, 1, 12), std::string(12, ' '));
  }
  s.feed("\x1b[?1049l");
  EXPECT_EQ(columns(s, 1, 1, 12), "shell prompt");
}

TEST(ScreenCopy, RedrawKeepsTheCursorAndTheProgramsModes) {
  ScreenCopy s;
  // Cursor hidden, then shown at row 21, column 55 (aviorn's speed entry);
  // application cursor keys and keypad (ncurses' keypad mode); the colours
  // last set stay in force for the program's next text.
  s.feed("\x1b[?1h\x1b=\x1b[?25l" + at(21, 1, "\x1b[93;44m CHANGE THE SPEED TO") + "\x1b[21;55H\x1b[?25h\x1b[97;44m");
  ScreenCopy fresh;
  fresh.feed(s.redrawBytes());
  expectSameScreen(s, fresh);
  EXPECT_EQ(fresh.cursorRow(), 21);
  EXPECT_EQ(fresh.cursorCol(), 55);
  EXPECT_TRUE(fresh.cursorVisible());
  // What both give the next text, and the keypad modes, shown by a second
  // redraw of each after the same text.
  s.feed("7");
  fresh.feed("7");
  EXPECT_EQ(fresh.cell(21, 55), s.cell(21, 55));
  EXPECT_EQ(fresh.cell(21, 55).fg, 15);
  EXPECT_EQ(fresh.redrawBytes(), s.redrawBytes());
  // A terminal that is not fresh (a page that reconnects) gets the same
  // screen and modes: here one left in the other modes by another program.
  ScreenCopy used;
  used.feed("\x1b[?1049h\x1b[3;7r\x1b[?1l\x1b>" + at(2, 2, "\x1b[5;91mold text"));
  used.feed(s.redrawBytes());
  expectSameScreen(s, used);
  EXPECT_EQ(used.redrawBytes(), s.redrawBytes());
  ScreenCopy plain, plainUsed;
  plainUsed.feed("\x1b[?1049h\x1b[?1h\x1b=\x1b[3;7r" + at(2, 2, "old text"));
  plainUsed.feed(plain.redrawBytes());
  expectSameScreen(plain, plainUsed);
  EXPECT_EQ(plainUsed.redrawBytes(), plain.redrawBytes());
}

// vestro's conversation area scrolls inside a scrolling region (rows 5 to
// 10): a redraw made while the region is set hands it on.
TEST(ScreenCopy, RedrawKeepsTheScrollingRegion) {
  ScreenCopy s;
  s.feed(at(4, 1, "banner") + at(11, 1, "ruler") + at(5, 1, "first") + at(10, 1, "last"));
  // The region's sequence cut in two, as a chunk may end anywhere.
  s.feed("\x1b[5;");
  s.feed("10r");
  ScreenCopy fresh;
  fresh.feed(s.redrawBytes());
  const std::string scroll = at(10, 1, "\n") + "new";
  s.feed(scroll);
  fresh.feed(scroll);
  expectSameScreen(s, fresh);
  EXPECT_EQ(columns(fresh, 9, 1, 4), "last");
  EXPECT_EQ(columns(fresh, 10, 1, 3), "new");
  EXPECT_EQ(columns(fresh, 4, 1, 6), "banner") << "rows outside the region stay";
  EXPECT_EQ(columns(fresh, 11, 1, 5), "ruler");
  // Set back to the whole screen (as ncurses does after scrolling), also
  // past sequences that set no region: the whole screen scrolls after a
  // redraw too.
  s.feed("\x1b[5;10r\x1b[?1;2r\x1b[3;3r\x1b[r");
  ScreenCopy again;
  again.feed(s.redrawBytes());
  const std::string scrollAll = at(25, 1, "\n");
  s.feed(scrollAll);
  again.feed(scrollAll);
  expectSameScreen(s, again);
  EXPECT_EQ(columns(again, 3, 1, 6), "banner");
}

// ---- the suite's own programs, run as the classroom runs them ----------------

class ProgramScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/classroom-screen-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    folder_ = dir;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // The recorded output fed again one byte at a time, and the redraw of
  // the copy, give the same screen.
  static void expectCopiesAgree(const PtyRun& run) {
    ScreenCopy byteByByte;
    for (char ch : run.output()) byteByByte.feed(std::string_view(&ch, 1));
    expectSameScreen(run.screen(), byteByByte);
    expectRedrawReproduces(run.screen());
  }

  std::string folder_;
};

TEST_F(ProgramScreens, AviornsTitleInYellowOnBlue) {
  PtyRun run(suiteProgram("aviorn"), folder_);
  ASSERT_TRUE(run.waitForText(22, "Press any key to start")) << run.screen().rowText(22);
  const ScreenCopy& s = run.screen();
  EXPECT_EQ(s.rowText(1), "╔═══════════════════════════════════╗╔═══════════════════════════════════════╗  ");
  EXPECT_EQ(columns(s, 3, 1, 13), "║     AVIORN ");
  EXPECT_EQ(columns(s, 6, 1, 20), "║    AVIORN COMPANY ");
  const ScreenCell a = s.cell(3, 7);
  EXPECT_EQ(a.text, "A");
  EXPECT_EQ(a.fg, 14);
  EXPECT_EQ(a.bg, 1);
  EXPECT_EQ(s.cell(25, 80).bg, 1);  // the whole screen cleared in blue
  expectCopiesAgree(run);
}

TEST_F(ProgramScreens, AviornsGameScreenWhileDaysPass) {
  PtyRun run(suiteProgram("aviorn"), folder_);
  ASSERT_TRUE(run.waitForText(22, "Press any key to start"));
  run.send("x");
  ASSERT_TRUE(run.waitForText(14, "Main menu"));
  run.send("1");
  // The first day's page and, drawn after it, the options window.
  ASSERT_TRUE(run.waitFor([](const ScreenCopy& s) {
    return s.rowText(1).find("January") != std::string::npos && s.rowText(23).find("Abbrev./seats") != std::string::npos;
  })) << run.screen().rowText(1);
  const ScreenCopy& s = run.screen();
  EXPECT_EQ(s.rowText(3), "Route   Price  Profit ROS ROI  Flt Csales  MShare  Seats %Used Cost    Adv. Canc");
  EXPECT_EQ(columns(s, 5, 1, 5), "Abrdn");
  EXPECT_EQ(s.cell(3, 1).fg, 14);  // the heading in yellow
  EXPECT_EQ(s.cell(5, 1).fg, 15);  // the figures in bright white
  expectCopiesAgree(run);
}

TEST_F(ProgramScreens, VestrosBannerWithItsBlinkingCells) {
  PtyRun run(suiteProgram("vestro"), folder_);
  ASSERT_TRUE(run.waitForText(8, "please tell me about your problem")) << run.screen().rowText(8);
  const ScreenCopy& s = run.screen();
  EXPECT_NE(s.rowText(2).find("I am the vestro : I can help you with your ideas"), std::string::npos);
  EXPECT_EQ(s.cell(1, 1).text, "╔");
  EXPECT_EQ(s.cell(1, 1).fg, 15);
  EXPECT_EQ(s.cell(1, 1).bg, 4);
  // The program's name blinks in yellow on blue (colour 30 of the PC).
  const int nameRow = 19;
  ASSERT_TRUE(run.waitForText(nameRow, "V    E    S    T     R     O")) << s.rowText(nameRow);
  const int v = static_cast<int>(s.rowText(nameRow).find('V')) - 2;  // after the 3-byte frame
  const ScreenCell name = s.cell(nameRow, v + 1);
  EXPECT_EQ(name.text, "V");
  EXPECT_TRUE(name.blink);
  EXPECT_EQ(name.fg, 14);
  EXPECT_EQ(name.bg, 1);
  EXPECT_FALSE(s.cell(nameRow, 1).blink);
  expectCopiesAgree(run);
}

TEST_F(ProgramScreens, Kaldr2sTitle) {
  PtyRun run(suiteProgram("kaldr2"), folder_);
  ASSERT_TRUE(run.waitForText(22, "Press any key to start")) << run.screen().rowText(22);
  const ScreenCopy& s = run.screen();
  EXPECT_EQ(columns(s, 6, 1, 30), "║    KALDRO   is a creative   ");
  EXPECT_EQ(columns(s, 16, 38, 78), "║    ««««»»»»»▀»»»»»»»»»»▀»»»»»»»»»»    ║");
  expectCopiesAgree(run);
}

}  // namespace
}  // namespace classroom
