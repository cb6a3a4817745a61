// The curses library's part of the terminal backend: it sets the terminal
// up (its capabilities, its size, the colour pairs) and gives it back,
// draws the size notice, and draws the frames of a terminal that does not
// speak ECMA-48. Its pair 0 (where it returns at the end of every update)
// is bright white on blue, the colours every program of the suite mostly
// draws in.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/frame_encoder.h"
#include "console/shown_frame.h"

struct screen;  // the curses library's SCREEN

namespace con {

class CursesScreen {
 public:
  // Sets the terminal up; false: it cannot show a screen (no cursor
  // addressing), and nothing of it stays.
  bool open(FILE* in, FILE* out);
  // Ends the curses library's hold on the terminal (the alternate screen
  // left, the cursor shown); `plainFirst`: the frames were written outside
  // it, so the colours go back to the terminal's own first.
  void close(bool plainFirst);
  // The modes now in force are what the library restores after it left the
  // screen.
  void keepProgramModes();
  // Each frame in one write from now on (see the definition).
  void sendFramesWhole();

  // Before another program takes the terminal: the cursor shown, the
  // colours the terminal's own, and all of it gone out.
  void handOver();
  // After another program had the terminal: the program's modes, the
  // alternate screen, and a whole redraw to come.
  void takeBack();
  // Back from a stop: the shell had the screen and the cursor.
  void backFromShell();

  // The terminal's size. The library itself is given at most
  // kMostRows x kMostCols, so that what it keeps stays small on a terminal
  // of any size; only the centred 80x25 is ever drawn.
  static constexpr int kMostRows = 128, kMostCols = 256;
  void resize(int rows, int cols);
  int rows() const { return rows_; }
  int cols() const { return cols_; }

  // A capability without parameters, as it is written ("" when the
  // terminal has none).
  std::string capability(const char* name) const;
  // The frame encoder of a terminal that speaks ECMA-48, if this one does.
  std::optional<FrameEncoder> ecmaEncoder() const;

  // The size notice; the terminal then shows nothing of the frame.
  void showSizeNotice();
  // Someone else wrote the terminal: the next update draws all of it.
  void forgetScreen();
  // The frame through the curses library: what changed since `shown`,
  // centred in what the library was given of the terminal.
  void drawFrame(const Screen& s, ShownFrame& shown, bool whole);

  void beep();
  void dropTypedKeys();  // what the terminal holds for the program

 private:
  void writeNow(const std::string& bytes);
  void drawCell(const ShownFrame& at, int row, int col, const Cell& c);
  short pairOf(int fg, int bg) const;
  unsigned long colours(int fg, int bg) const;  // the attribute of a colour pair, none without colours

  struct screen* screen_ = nullptr;
  FILE* out_ = nullptr;
  bool colours16_ = false;
  int rows_ = kRows, cols_ = kCols;
};

}  // namespace con
