// Bytes aviorn's page switch sends to the terminal, against their floor in
// the same run. The game's own drawing (the route page and the options
// window, after a few day steps) runs on the real terminal backend on a
// pseudo-terminal of 80x25; what comes out of the other end is counted.
//
// The floor of a frame is what any terminal program must send for it: the
// characters that changed (UTF-8), one cursor move per run of changed cells
// in a row (the shortest of ESC[r;cH, ESC[rH, and on the same row ESC[cG or
// ESC[nC), and a colour code only where the colour changes from one written
// cell to the next (ESC[..m with just the changed parameters).
//   aviorn_page_switch_bytes [TERM]
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "aviorn/screens/options_window.h"
#include "aviorn/screens/route_page.h"
#include "aviorn/sim/day_step.h"
#include "aviorn/sim/random.h"
#include "aviorn/sim/sim_state.h"
#include "bench/console/pty_screen.h"
#include "console/colours.h"
#include "console/console.h"
#include "console/internal.h"

using namespace aviorn;  // the game under test

namespace {

bench::PtyScreen pty;

int digits(int n) { return n >= 10 ? 2 : 1; }

struct Colour {
  int fg, bg;
  bool blink;
};

// The floor of the frame from `before` to `after`; `colour` is the colour in
// force on the terminal, carried from frame to frame.
long floorOf(const con::Screen& before, const con::Screen& after, std::optional<Colour>& colour) {
  long bytes = 0;
  for (int r = 1; r <= con::kRows; ++r) {
    int cursorCol = 0;  // 0: the cursor is not on this row
    for (int c = 1; c <= con::kCols;) {
      if (after.cell(r, c) == before.cell(r, c)) {
        ++c;
        continue;
      }
      if (cursorCol != c) {
        long move = 4 + digits(r) + digits(c);  // ESC [ r ; c H
        if (c == 1) move = 3 + digits(r);       // ESC [ r H
        if (cursorCol != 0) {
          move = std::min<long>(move, 3 + digits(c));  // ESC [ c G
          move = std::min<long>(move, 3 + digits(c - cursorCol));  // ESC [ n C
        }
        bytes += move;
      }
      for (; c <= con::kCols && !(after.cell(r, c) == before.cell(r, c)); ++c) {
        const con::Cell& cell = after.cell(r, c);
        int params = 0;
        long codes = 0;
        if (!colour || colour->fg != cell.fg) {
          ++params;
          codes += 2;  // 3x or 9x
        }
        if (!colour || colour->bg != cell.bg) {
          ++params;
          codes += 2;  // 4x
        }
        if (!colour || colour->blink != cell.blink) {
          ++params;
          codes += cell.blink ? 1 : 2;  // 5 or 25
        }
        if (params > 0) bytes += 3 + codes + (params - 1);  // ESC [ ... m with ';' between
        colour = Colour{cell.fg, cell.bg, cell.blink};
        std::string utf8;
        con::appendUtf8(utf8, con::cp437ToUnicode(cell.ch));
        bytes += static_cast<long>(utf8.size());
      }
      cursorCol = c <= con::kCols ? c : 0;
    }
  }
  return bytes;
}

void showPage(int page) {
  SimState& s = sim();
  s.currentPage = static_cast<std::int16_t>(page);
  setPageBounds(page);
  drawRoutePage();
  drawOptionsWindow();
}

}  // namespace

int main(int argc, char** argv) {
  const char* term = argc > 1 ? argv[1] : "xterm-256color";
  if (!pty.start(term)) return 1;
  pty.drain(30);

  // As the main menu starts a game: white on blue, a fresh state.
  resetSimState();
  initialiseRoutes(sim());
  seedRandom(sim(), 42);
  sim().inService.fill(1);
  for (int day = 0; day < 3; ++day) runDayStep(sim());

  std::optional<Colour> colour;
  con::Screen shown = con::screen();
  con::textBackground(con::kBlue);
  con::textColor(con::kWhite);
  con::clearScreen();
  showPage(1);
  con::setPosition(1, 64);
  con::textColor(con::kWhite);
  con::write("         7");
  long whole = pty.frame();
  long wholeFloor = floorOf(shown, con::screen(), colour);
  shown = con::screen();

  std::printf("TERM=%s\n", term);
  std::printf("the game's screen, whole:   %5ld bytes, floor %5ld (%.2f times)\n", whole, wholeFloor,
              double(whole) / double(wholeFloor));
  long sent = 0, floor = 0;
  for (int page : {2, 3, 4, 5, 6, 1}) {
    showPage(page);
    con::setPosition(1, 64);
    con::write("        " + std::to_string(10 + page));  // the counter moves on meanwhile
    long bytes = pty.frame();
    long least = floorOf(shown, con::screen(), colour);
    shown = con::screen();
    std::printf("page switch to page %d:      %5ld bytes, floor %5ld (%.2f times)\n", page, bytes, least,
                double(bytes) / double(least));
    sent += bytes;
    if (getenv("PAGE_SWITCH_DUMP")) std::fwrite(pty.lastOutput().data(), 1, pty.lastOutput().size(), stderr);
    floor += least;
  }
  pty.stop();
  double ratio = double(sent) / double(floor);
  std::printf("six page switches:          %5ld bytes, floor %5ld (%.2f times; target at most 1.2)\n", sent, floor,
              ratio);
  return ratio <= 1.2 ? 0 : 1;
}
