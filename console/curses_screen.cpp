// The curses library's part of the terminal backend (see curses_screen.h).
#include "console/curses_screen.h"

#include <curses.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "console/colours.h"

namespace con {
namespace {

// The colours of pair 0: bright white (15) on blue (1).
constexpr int kMainFg = 15;
constexpr int kMainBg = 1;

const char* capabilityOf(const char* name) {
  char* cap = tigetstr(const_cast<char*>(name));
  return cap == nullptr || cap == reinterpret_cast<char*>(-1) ? nullptr : cap;
}

// While the library reads the terminal's size (at its start, and when it
// comes back from endwin()), a size larger than it is given stands in the
// environment, which it reads before the terminal's own; the environment is
// then as it was, for the programs started from here.
class SizeForLibrary {
 public:
  SizeForLibrary(int rows, int cols) : bound_(rows > CursesScreen::kMostRows || cols > CursesScreen::kMostCols) {
    if (!bound_) return;
    if (const char* v = std::getenv("LINES")) lines_ = v;
    if (const char* v = std::getenv("COLUMNS")) columns_ = v;
    ::setenv("LINES", std::to_string(std::min(rows, CursesScreen::kMostRows)).c_str(), 1);
    ::setenv("COLUMNS", std::to_string(std::min(cols, CursesScreen::kMostCols)).c_str(), 1);
  }
  ~SizeForLibrary() {
    if (!bound_) return;
    lines_ ? ::setenv("LINES", lines_->c_str(), 1) : ::unsetenv("LINES");
    columns_ ? ::setenv("COLUMNS", columns_->c_str(), 1) : ::unsetenv("COLUMNS");
  }
  SizeForLibrary(const SizeForLibrary&) = delete;
  SizeForLibrary& operator=(const SizeForLibrary&) = delete;

 private:
  bool bound_;
  std::optional<std::string> lines_, columns_;
};

}  // namespace

bool CursesScreen::open(FILE* in, FILE* out) {
  out_ = out;
  // The library keeps a few copies of the whole terminal: it is given a
  // bounded size, however large the terminal (it reads LINES and COLUMNS
  // before the terminal's own size).
  winsize ws{};
  bool known = ::ioctl(fileno(out), TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0;
  {
    SizeForLibrary bounded(known ? ws.ws_row : 0, known ? ws.ws_col : 0);
    screen_ = newterm(nullptr, out, in);
  }
  if (!screen_) return false;
  bool large = known && (ws.ws_row > kMostRows || ws.ws_col > kMostCols);
  rows_ = large ? ws.ws_row : LINES;
  cols_ = large ? ws.ws_col : COLS;
  set_term(screen_);
  if (!capabilityOf("cup")) {  // a terminal that cannot place the cursor cannot show a screen
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
    return false;
  }
  cbreak();  // keeps ISIG: Ctrl-C stays a user break
  noecho();
  nonl();
  keypad(stdscr, FALSE);  // the keys' bytes are read and decoded by the backend
  typeahead(-1);          // keep the screen current while keys are typed fast
  curs_set(0);
  leaveok(stdscr, TRUE);
  if (has_colors()) {
    start_color();
    colours16_ = COLORS >= 16 && COLOR_PAIRS >= 129;
    int fgs = colours16_ ? 16 : 8;
    auto colour = [&](int fg) { return ansiFromPc(colours16_ ? fg : fg & 7); };
    assume_default_colors(colour(kMainFg), ansiFromPc(kMainBg));
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < fgs; ++fg) {
        short pair = pairOf(fg, bg);
        if (pair != 0) init_pair(pair, static_cast<short>(colour(fg)), static_cast<short>(ansiFromPc(bg)));
      }
  }
  return true;
}

void CursesScreen::keepProgramModes() { def_prog_mode(); }

void CursesScreen::sendFramesWhole() {
  // Until it has once come back from endwin(), the curses library sends
  // what it has at every cursor move, so that a frame goes out in several
  // writes (and wakes the terminal as often). An endwin() whose output goes
  // nowhere, and the update after it, leave it sending each frame in one
  // write; the terminal sees nothing of it, the alternate screen is never
  // left.
  doupdate();  // what the curses library holds of its start goes out first
  int fd = fileno(out_);
  int saved = ::dup(fd);
  int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved < 0 || nowhere < 0) {
    if (saved >= 0) ::close(saved);
    if (nowhere >= 0) ::close(nowhere);
    return;
  }
  sigset_t all, before;
  sigfillset(&all);
  ::sigprocmask(SIG_BLOCK, &all, &before);  // no signal finds the terminal elsewhere
  ::dup2(nowhere, fd);
  endwin();
  ::dup2(saved, fd);
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  ::close(saved);
  ::close(nowhere);
  SizeForLibrary bounded(rows_, cols_);
  doupdate();
}

void CursesScreen::close(bool plainFirst) {
  if (plainFirst) {
    // The curses library last drew the screen at the start: the colours
    // back to the terminal's own before it ends.
    static const char plain[] = "\x1b[m";
    [[maybe_unused]] ssize_t n = ::write(fileno(out_), plain, sizeof plain - 1);
  }
  curs_set(1);
  endwin();
  std::fflush(out_);
}

void CursesScreen::handOver() {
  curs_set(1);
  writeNow(capability("sgr0") + capability("op"));
}

void CursesScreen::takeBack() {
  SizeForLibrary bounded(rows_, cols_);
  reset_prog_mode();
  writeNow(capability("smcup"));  // the child may have left the alternate screen at its end
  clearok(curscr, TRUE);          // what the terminal shows is the child's
  curs_set(0);  // as the frames keep it: the library's give-back at the end then shows it
}

void CursesScreen::writeNow(const std::string& bytes) {
  // Past the curses library's buffer, which would send them at its next
  // update, maybe after its own give-back at the end.
  std::fflush(out_);
  const char* b = bytes.data();
  std::size_t n = bytes.size();
  while (n > 0) {
    ssize_t w = ::write(fileno(out_), b, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;  // the terminal is gone: nothing to be done here
    b += w;
    n -= static_cast<std::size_t>(w);
  }
}

void CursesScreen::backFromShell() {
  clearok(curscr, TRUE);
  curs_set(1);  // the shell had the cursor; the curses library is told it is hidden again
  curs_set(0);
  leaveok(stdscr, TRUE);
}

void CursesScreen::resize(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  resizeterm(std::min(rows, kMostRows), std::min(cols, kMostCols));
}

std::string CursesScreen::capability(const char* name) const {
  // Without its padding marks ("$<2>", a delay for a slow terminal line):
  // written as they stand, they would show on the screen.
  std::string text;
  for (const char* c = capabilityOf(name); c && *c; ++c) {
    if (c[0] == '$' && c[1] == '<') {
      const char* end = std::strchr(c, '>');
      if (end && std::strspn(c + 2, "0123456789.*/") == static_cast<std::size_t>(end - c - 2)) {
        c = end;
        continue;
      }
    }
    text += *c;
  }
  return text;
}

std::optional<FrameEncoder> CursesScreen::ecmaEncoder() const {
  // The cursor addressed as ECMA-48 does, colours (if any) set by SGR, and a
  // last column that does not scroll the screen: the frames are written by
  // the encoder. Any other terminal is left to the curses library.
  auto expands = [](const char* name, std::initializer_list<int> params, const char* expected) {
    const char* cap = capabilityOf(name);
    if (cap == nullptr) return false;
    int p[2] = {0, 0};
    int k = 0;
    for (int v : params) p[k++] = v;
    const char* got = k == 1 ? tiparm(cap, p[0]) : tiparm(cap, p[0], p[1]);
    return got != nullptr && std::strcmp(got, expected) == 0;
  };
  if (!expands("cup", {4, 9}, "\x1b[5;10H")) return std::nullopt;
  if (tigetflag(const_cast<char*>("am")) > 0 && tigetflag(const_cast<char*>("xenl")) <= 0) return std::nullopt;
  if (!has_colors()) return FrameEncoder(FrameEncoder::Colours::None);
  if (!expands("setaf", {1}, "\x1b[31m") || !expands("setab", {1}, "\x1b[41m")) return std::nullopt;
  if (!colours16_) return FrameEncoder(FrameEncoder::Colours::Eight);
  if (!expands("setaf", {9}, "\x1b[91m")) return std::nullopt;
  return FrameEncoder(FrameEncoder::Colours::Sixteen);
}

short CursesScreen::pairOf(int fg, int bg) const {
  // Every pair is fg + 16 * bg (8 * bg with 8 colours), except that the main
  // colours and black on black trade places.
  int fgs = colours16_ ? 16 : 8;
  int mainPair = (colours16_ ? kMainFg : kMainFg & 7) + fgs * kMainBg;
  int pair = (colours16_ ? fg : fg & 7) + fgs * bg;
  if (pair == mainPair) return 0;
  if (pair == 0) return static_cast<short>(mainPair);
  return static_cast<short>(pair);
}

unsigned long CursesScreen::colours(int fg, int bg) const {
  return has_colors() ? static_cast<unsigned long>(COLOR_PAIR(pairOf(fg, bg))) : 0;
}

void CursesScreen::drawCell(const ShownFrame& at, int row, int col, const Cell& c) {
  wchar_t wc[2] = {static_cast<wchar_t>(cp437ToUnicode(c.ch)), 0};
  attr_t attr = c.blink ? A_BLINK : A_NORMAL;
  short pair = 0;
  if (has_colors()) {
    pair = pairOf(c.fg, c.bg);
    if (!colours16_ && c.fg >= 8) attr |= A_BOLD;  // bright text where only 8 colours exist
  } else if (c.fg >= 8) {
    attr |= A_BOLD;
  }
  cchar_t cc;
  setcchar(&cc, wc, attr, pair, nullptr);
  // Writing the bottom-right cell may return ERR: not an error.
  mvadd_wch(at.top + row - 1, at.left + col - 1, &cc);
}

void CursesScreen::showSizeNotice() {
  wbkgdset(stdscr, ' ' | static_cast<chtype>(colours(0, 0)));
  erase();
  attrset(static_cast<int>(colours(7, 0)));
  mvaddstr(LINES / 2, 0, "Please make this terminal at least 80 columns by 25 rows.");
  attrset(A_NORMAL);
  wbkgdset(stdscr, ' ');
  leaveok(stdscr, TRUE);
  curs_set(0);
  wnoutrefresh(stdscr);
  doupdate();
}

void CursesScreen::forgetScreen() { clearok(curscr, TRUE); }

void CursesScreen::drawFrame(const Screen& s, ShownFrame& shown, bool whole) {
  const std::vector<Cell>& cells = s.cells();
  if (whole) {
    shown.centreIn(LINES, COLS);  // in what the library was given of a huge terminal
    // The margins of a larger terminal stay black.
    wbkgdset(stdscr, ' ' | static_cast<chtype>(colours(0, 0)));
    erase();
    wbkgdset(stdscr, ' ');
  }
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kCols; ++c) {
      std::size_t i = static_cast<std::size_t>((r - 1) * kCols + (c - 1));
      if (whole || !(cells[i] == shown.cells[i])) {
        drawCell(shown, r, c, cells[i]);
        shown.cells[i] = cells[i];
      }
    }
  if (s.cursorVisible != shown.cursorShown) {
    shown.cursorShown = s.cursorVisible;
    leaveok(stdscr, shown.cursorShown ? FALSE : TRUE);
    curs_set(shown.cursorShown ? 1 : 0);
  }
  shown.cursorRow = s.cursorRow;
  shown.cursorCol = s.cursorCol;
  if (shown.cursorShown) move(shown.top + s.cursorRow - 1, shown.left + s.cursorCol - 1);
  wnoutrefresh(stdscr);
  doupdate();
}

void CursesScreen::beep() { ::beep(); }

void CursesScreen::dropTypedKeys() { flushinp(); }

}  // namespace con
