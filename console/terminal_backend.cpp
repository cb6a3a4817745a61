// The terminal backend: shows the screen model through ncursesw and turns the
// terminal's keys into the codes of the PC keyboard.
//
// Output is cheap by construction: each present() compares the model with
// what the terminal was last given and hands ncurses only the cells that
// changed, at most about 60 times a second while a program ticks, and always
// before it waits for a key. ncurses then sends only what differs.
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>

#include "console/internal.h"
#include "console/terminal_backend.h"

namespace con {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kFrameGap = std::chrono::milliseconds(16);
// A day of 1000 ticks at speed 1 lasts about three seconds.
constexpr auto kTickLength = std::chrono::microseconds(3000);

// BIOS colour order to ANSI order: swap bits 0 and 2 (blue <-> red, cyan <-> brown).
int ansi(int bios) { return (bios & 2) | ((bios & 1) << 2) | ((bios & 4) >> 2); }

TerminalBackend* active = nullptr;
volatile sig_atomic_t restoring = 0;

void restoreOnSignal(int sig) {
  if (!restoring) {
    restoring = 1;
    if (active) active->stop();
  }
  signal(sig, SIG_DFL);
  raise(sig);
}

const int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

}  // namespace

TerminalBackend::TerminalBackend(FILE* in, FILE* out) : in_(in), out_(out) {}

TerminalBackend::~TerminalBackend() { stop(); }

void TerminalBackend::start() {
  screen_ = newterm(nullptr, out_, in_);
  if (!screen_) return;
  set_term(screen_);
  started_ = true;
  cbreak();  // keeps ISIG: Ctrl-C stays a user break
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  set_escdelay(25);  // ESCAPE is an everyday key: recognise it at once
  typeahead(-1);     // keep the screen current while keys are typed fast
  curs_set(0);
  leaveok(stdscr, TRUE);
  cursorShown_ = false;
  if (has_colors()) {
    start_color();
    colours16_ = COLORS >= 16 && COLOR_PAIRS >= 129;
    int fgs = colours16_ ? 16 : 8;
    // Pair 0 is black on black; every other pair is fg + fgs * bg.
    assume_default_colors(COLOR_BLACK, COLOR_BLACK);
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < fgs; ++fg) {
        int pair = fg + fgs * bg;
        if (pair == 0) continue;
        int f = colours16_ ? (fg < 8 ? ansi(fg) : 8 + ansi(fg - 8)) : ansi(fg);
        init_pair(static_cast<short>(pair), static_cast<short>(f), static_cast<short>(ansi(bg)));
      }
  }
  active = this;
  // After ncurses' own set-up, so that these are the handlers in force.
  for (int sig : kFatalSignals) signal(sig, restoreOnSignal);
  fullRedraw_ = true;
}

void TerminalBackend::stop() {
  if (!started_) return;
  started_ = false;
  if (active == this) active = nullptr;
  curs_set(1);
  endwin();
  if (out_) std::fflush(out_);
}

bool TerminalBackend::fits() const { return LINES >= kRows && COLS >= kCols; }

void TerminalBackend::drawCell(int row, int col, const Cell& c) {
  wchar_t wc[2] = {static_cast<wchar_t>(cp437ToUnicode(c.ch)), 0};
  attr_t attr = c.blink ? A_BLINK : A_NORMAL;
  int pair = 0;
  if (has_colors()) {
    if (colours16_) {
      pair = c.fg + 16 * c.bg;
    } else {
      pair = (c.fg & 7) + 8 * c.bg;
      if (c.fg >= 8) attr |= A_BOLD;  // bright text where only 8 colours exist
    }
  } else if (c.fg >= 8) {
    attr |= A_BOLD;
  }
  cchar_t cc;
  setcchar(&cc, wc, attr, static_cast<short>(pair), nullptr);
  // Writing the bottom-right cell may return ERR: not an error.
  mvadd_wch(top_ + row - 1, left_ + col - 1, &cc);
}

void TerminalBackend::present(const Screen& s, bool beforeWait) {
  if (!started_) return;
  auto now = Clock::now();
  if (!beforeWait && !fullRedraw_ && now - lastFrame_ < kFrameGap) return;
  lastFrame_ = now;
  if (!fits()) {
    if (!noticeShown_) {
      erase();
      const char* msg = "Please make this terminal at least 80 columns by 25 rows.";
      mvaddstr(LINES / 2, 0, msg);
      noticeShown_ = true;
      fullRedraw_ = true;
      leaveok(stdscr, TRUE);
      curs_set(0);
      cursorShown_ = false;
      wnoutrefresh(stdscr);
      doupdate();
    }
    return;
  }
  if (fullRedraw_) {
    noticeShown_ = false;
    top_ = (LINES - kRows) / 2;
    left_ = (COLS - kCols) / 2;
    erase();
  }
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kCols; ++c) {
      const Cell& cell = s.cell(r, c);
      Cell& shown = shadow_[(r - 1) * kCols + (c - 1)];
      if (fullRedraw_ || !(cell == shown)) {
        drawCell(r, c, cell);
        shown = cell;
      }
    }
  fullRedraw_ = false;
  if (s.cursorVisible != cursorShown_) {
    cursorShown_ = s.cursorVisible;
    leaveok(stdscr, cursorShown_ ? FALSE : TRUE);
    curs_set(cursorShown_ ? 1 : 0);
  }
  if (cursorShown_) move(top_ + s.cursorRow - 1, left_ + s.cursorCol - 1);
  wnoutrefresh(stdscr);
  doupdate();
}

int TerminalBackend::translate(int rc, wint_t ch) {
  if (rc == KEY_CODE_YES) {
    switch (ch) {
      case KEY_UP: return kExtended | kScanUp;
      case KEY_DOWN: return kExtended | kScanDown;
      case KEY_LEFT: return kExtended | kScanLeft;
      case KEY_RIGHT: return kExtended | kScanRight;
      case KEY_HOME: return kExtended | kScanHome;
      case KEY_END: return kExtended | kScanEnd;
      case KEY_PPAGE: return kExtended | kScanPgUp;
      case KEY_NPAGE: return kExtended | kScanPgDn;
      case KEY_IC: return kExtended | kScanIns;
      case KEY_DC: return kExtended | kScanDel;
      case KEY_BTAB: return kExtended | 15;
      case KEY_BACKSPACE: return kBackspace;
      case KEY_ENTER: return kEnter;
      default:
        if (ch >= static_cast<wint_t>(KEY_F(1)) && ch <= static_cast<wint_t>(KEY_F(10)))
          return kExtended | (kScanF1 + static_cast<int>(ch - KEY_F(1)));
        return -1;
    }
  }
  if (ch == 10 || ch == 13) return kEnter;
  if (ch == 127 || ch == 8) return kBackspace;
  if (ch == 0) return -1;
  int code = unicodeToCp437(static_cast<char32_t>(ch));
  if (code < 0) ::beep();  // a character the PC cannot show: refused
  return code;
}

std::optional<int> TerminalBackend::nextKey(bool wait) {
  if (!started_) throw FatalErrorReport{"No terminal"};
  for (;;) {
    wtimeout(stdscr, wait ? 100 : 0);
    wint_t ch = 0;
    int rc = wget_wch(stdscr, &ch);
    if (rc == ERR) {
      if (inputLost()) throw FatalErrorReport{"Input closed"};
      if (!wait) return std::nullopt;
      continue;
    }
    quietErrs_ = 0;
    if (rc == KEY_CODE_YES && ch == KEY_RESIZE) {
      fullRedraw_ = true;
      noticeShown_ = false;
      present(detail::state().screen, true);
      if (!wait) return std::nullopt;
      continue;
    }
    int k = translate(rc, ch);
    if (k >= 0) return k;
    if (!wait) return std::nullopt;
  }
}

bool TerminalBackend::inputLost() {
  // ERR with input "ready" means end of file or a hang-up: reading again
  // would only spin.
  pollfd p{fileno(in_), POLLIN, 0};
  int n = ::poll(&p, 1, 0);
  if (n < 0) return false;
  if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) return ++quietErrs_ > 3;
  if (p.revents & POLLIN) return ++quietErrs_ > 50;
  quietErrs_ = 0;
  return false;
}

ClockTime TerminalBackend::now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  return ClockTime{local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ts.tv_nsec / 10'000'000)};
}

void TerminalBackend::tickPause() {
  // Kept against a deadline so that days do not drift; after a dialog or a
  // pause the deadline starts afresh instead of racing to catch up.
  auto now = Clock::now();
  if (nextTick_ < now - std::chrono::milliseconds(100)) nextTick_ = now;
  nextTick_ += kTickLength;
  std::this_thread::sleep_until(nextTick_);
}

void TerminalBackend::beep() {
  if (started_) ::beep();
}

void TerminalBackend::dropTypedKeys() {
  if (started_) flushinp();
}

int runTerminal(const std::function<void()>& body) {
  const char* name = program_invocation_short_name;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "%s: needs a terminal on standard input and output\n", name);
    return 2;
  }
  std::setlocale(LC_ALL, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");

  TerminalBackend term(stdin, stdout);
  term.start();
  if (!term.started()) {
    std::fprintf(stderr, "%s: cannot use this terminal (TERM=%s)\n", name, getenv("TERM") ? getenv("TERM") : "");
    return 2;
  }
  auto& st = detail::state();
  st.screen = Screen{};
  st.pending.clear();
  st.backend = &term;

  int status = 0;
  try {
    body();
  } catch (const ProgramEnd& e) {
    status = e.status;
  } catch (const HandOverTo& h) {
    term.stop();
    st.backend = nullptr;
    std::fflush(nullptr);
    char* argv[] = {const_cast<char*>(h.program.c_str()), nullptr};
    ::execv(h.path.c_str(), argv);
    std::fprintf(stderr, "%s: cannot start %s: %s\n", name, h.path.c_str(), std::strerror(errno));
    return 2;
  } catch (const FatalErrorReport& f) {
    term.stop();
    st.backend = nullptr;
    std::fprintf(stderr, "%s: %s\n", name, f.message.c_str());
    return 2;
  } catch (const std::exception& e) {
    term.stop();
    st.backend = nullptr;
    std::fprintf(stderr, "%s: %s\n", name, e.what());
    return 2;
  }
  term.stop();
  st.backend = nullptr;
  return status;
}

}  // namespace con
