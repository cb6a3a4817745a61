// The terminal backend: sets the terminal up through ncursesw, shows the
// screen model and reads the terminal's bytes itself, turning them into the
// codes of the PC keyboard (key_decoder.h).
//
// Output is cheap by construction: each present() compares the model with
// what the terminal was last given and sends only the cells that changed,
// nothing at all when none did; at most about 60 frames a second (30 while
// aviorn ticks), except that the first frame after a key goes out at once.
// On a terminal that speaks ECMA-48 (nearly all) the frames are written here
// by the frame encoder (frame_encoder.h), a colour code only where the
// colour changes; ncurses then knows nothing of what the screen shows, so
// the size notice makes it draw the whole screen, and a program continued
// after a stop draws its own whole. Any other terminal is drawn by ncurses,
// whose pair 0 (where it returns at the end of every update) is bright
// white on blue, the colours every program of the suite mostly draws in.
//
// Input never wakes the process while nothing happens: a wait for a key is
// a poll() on the terminal with no time limit, unless a key is half-way
// through its bytes (ESCAPE alone is known by the 25 ms without a next byte)
// or a held-back frame is due.
#include "console/terminal_backend.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>
#include <utility>

#include "console/child_program.h"
#include "console/colours.h"
#include "console/frame_encoder.h"
#include "console/internal.h"
#include "console/key_decoder.h"

namespace con {
namespace {

using Clock = TerminalBackend::Clock;

constexpr auto kFrameGap = std::chrono::milliseconds(16);
// While aviorn ticks, at most 30 frames a second show its counter.
constexpr auto kTickFrameGap = std::chrono::microseconds(1'000'000 / 30);
// A day of 1000 ticks at speed 1 lasts three seconds.
constexpr auto kTickLength = std::chrono::microseconds(3000);
// How long a wait that ended with no input vouches for a quiet terminal.
constexpr auto kQuietKnown = std::chrono::microseconds(500);
// The colours of pair 0: bright white (15) on blue (1).
constexpr int kMainFg = 15;
constexpr int kMainBg = 1;

volatile sig_atomic_t restoring = 0;
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t continued = 0;  // the program came back from a suspension of its own
volatile sig_atomic_t resumed = 0;  // continued after a stop: what the terminal shows is not known
int wakeWrite = -1;  // the signal handlers wake a poll() through this pipe
int wakeRead = -1;

// The terminal as the shell had it and as the program uses it, for the
// signal handlers: they give the terminal back without ncurses and without
// ever waiting on it, since a stopped or unread terminal must not keep a
// signal from ending or suspending the program.
termios shellModes{};
termios programModes{};
int modesFd = -1;   // the terminal whose modes these are
int noWaitFd = -1;  // the terminal opened once more, without blocking: a write never waits
volatile sig_atomic_t ownsTerminal = 0;  // this program draws on the terminal now
// What leaves the screen as the shell had it (colours, cursor, the
// alternate screen), and what enters it again.
char leaveBytes[256];
std::size_t leaveLength = 0;
char enterBytes[64];
std::size_t enterLength = 0;

void writeNoWait(const char* b, std::size_t n) {
  while (noWaitFd >= 0 && n > 0) {
    ssize_t w = ::write(noWaitFd, b, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;  // the terminal takes nothing now: it goes without
    b += w;
    n -= static_cast<std::size_t>(w);
  }
}

void wake() {
  if (wakeWrite >= 0) {
    char b = 1;
    [[maybe_unused]] ssize_t n = ::write(wakeWrite, &b, 1);
  }
}

// The terminal back as the shell had it; safe in a signal handler.
void giveBackTerminal() {
  writeNoWait(leaveBytes, leaveLength);
  ::tcsetattr(modesFd, TCSANOW, &shellModes);
}

void restoreOnSignal(int sig) {
  int saved = errno;
  if (!restoring) {
    restoring = 1;
    if (pid_t job = detail::printJob.load()) ::kill(-job, SIGKILL);  // no print job outlives the program
    if (pid_t child = detail::childProgram.load()) ::kill(child, sig);  // nor the program the menu runs
    if (ownsTerminal) giveBackTerminal();
  }
  signal(sig, SIG_DFL);
  raise(sig);
  errno = saved;
}

// Ctrl-Z: the terminal goes back to the shell, the program stops, and when
// it is continued takes the terminal again; the next wait for a key or a
// tick redraws the screen. A SIGTSTP that comes right after the SIGCONT,
// even within this handler, stops the program again: before the handler is
// in force once more it stops at once, with the shell's modes, and after
// that it waits, blocked, for the handler's return.
void onSuspend(int) {
  int saved = errno;
  bool mine = ownsTerminal;
  if (mine) giveBackTerminal();
  struct sigaction stopNow {}, ours {};
  stopNow.sa_handler = SIG_DFL;
  sigemptyset(&stopNow.sa_mask);
  ::sigaction(SIGTSTP, &stopNow, &ours);
  sigset_t tstp, before;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  ::raise(SIGTSTP);                             // held: blocked while this handler runs
  ::sigprocmask(SIG_UNBLOCK, &tstp, &before);   // stops here until SIGCONT
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  ::sigaction(SIGTSTP, &ours, nullptr);
  if (mine && ownsTerminal) {
    ::tcsetattr(modesFd, TCSANOW, &programModes);
    writeNoWait(enterBytes, enterLength);  // what the program still writes goes to its screen
    continued = 1;
    wake();
  }
  errno = saved;
}

// While the terminal changes hands outside a handler (at the start, the
// end, a hand-over, when the menu takes it back), a Ctrl-Z or an ending
// signal waits: it then finds the modes and whose the terminal is in
// agreement, and gives back only what the program holds.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int sig : {SIGTSTP, SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&held, sig);
    ::sigprocmask(SIG_BLOCK, &held, &before_);
  }
  ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t before_;
};

// Appends a capability of the terminal to a handler's bytes.
void appendCapability(char* to, std::size_t size, std::size_t& length, const char* name) {
  char* cap = tigetstr(const_cast<char*>(name));
  if (cap == nullptr || cap == reinterpret_cast<char*>(-1)) return;
  std::size_t n = std::strlen(cap);
  if (length + n > size) return;
  std::memcpy(to + length, cap, n);
  length += n;
}

void onResize(int sig) {
  int saved = errno;
  if (sig == SIGCONT)
    resumed = 1;
  else
    resized = 1;
  wake();
  errno = saved;
}

const int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// A signal ignored when the program started (nohup's SIGHUP) stays ignored.
bool ignored(int sig) {
  struct sigaction old {};
  return ::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN;
}

bool hasCapability(const char* name) {
  char* cap = tigetstr(const_cast<char*>(name));
  return cap != nullptr && cap != reinterpret_cast<char*>(-1);
}

void putCapability(const char* name) {
  char* cap = tigetstr(const_cast<char*>(name));
  if (cap != nullptr && cap != reinterpret_cast<char*>(-1)) putp(cap);
}

// A capability without parameters, appended to a frame.
void putString(std::string& out, const char* name) {
  char* cap = tigetstr(const_cast<char*>(name));
  if (cap != nullptr && cap != reinterpret_cast<char*>(-1)) out += cap;
}

timespec until(Clock::time_point t) {
  auto left = std::max(t - Clock::now(), Clock::duration::zero());
  auto s = std::chrono::duration_cast<std::chrono::seconds>(left);
  return timespec{static_cast<time_t>(s.count()),
                  static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(left - s).count())};
}

}  // namespace

TerminalBackend::TerminalBackend(FILE* in, FILE* out) : in_(in), out_(out) {}

TerminalBackend::~TerminalBackend() { stop(); }

void TerminalBackend::start() {
  inFd_ = fileno(in_);
  bool catchSignal[std::size(kFatalSignals)];
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) catchSignal[i] = !ignored(kFatalSignals[i]);
  if (wakeRead < 0) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
      wakeRead = fds[0];
      wakeWrite = fds[1];
    }
  }
  // Flow control off before the first byte goes out: a Ctrl-S typed while
  // the program started (during a hand-over, say) must not stop it. The
  // terminal starts its output again when IXON goes.
  modesFd = fileno(out_);
  SignalsHeld held;  // until the terminal is the program's
  bool haveModes = ::tcgetattr(modesFd, &shellModes) == 0;
  if (haveModes) {
    termios t = shellModes;
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
    ::tcsetattr(modesFd, TCSANOW, &t);
  }
  if (noWaitFd < 0) {
    if (const char* name = ::ttyname(modesFd)) noWaitFd = ::open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  }
  // Before ncurses, which then leaves suspending and the resize signal to us.
  if (haveModes && !ignored(SIGTSTP)) {
    struct sigaction sa {};
    sa.sa_handler = onSuspend;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGTSTP, &sa, nullptr);
  }
  for (int sig : {SIGWINCH, SIGCONT}) {
    if (ignored(sig)) continue;
    struct sigaction sa {};
    sa.sa_handler = onResize;
    sa.sa_flags = SA_RESTART;  // a wait for a key wakes all the same: poll() is never restarted
    sigemptyset(&sa.sa_mask);
    ::sigaction(sig, &sa, nullptr);
  }

  screen_ = newterm(nullptr, out_, in_);
  if (!screen_) {
    if (haveModes) ::tcsetattr(modesFd, TCSANOW, &shellModes);
    return;
  }
  set_term(screen_);
  if (!hasCapability("cup")) {  // a terminal that cannot place the cursor cannot show a screen
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
    if (haveModes) ::tcsetattr(modesFd, TCSANOW, &shellModes);
    return;
  }
  started_ = true;
  cbreak();  // keeps ISIG: Ctrl-C stays a user break
  noecho();
  nonl();
  keypad(stdscr, FALSE);  // the keys' bytes are read and decoded here
  typeahead(-1);          // keep the screen current while keys are typed fast
  curs_set(0);
  leaveok(stdscr, TRUE);
  cursorShown_ = false;
  // Flow control stays off: Ctrl-S and Ctrl-Q are keys, not a freeze of the screen.
  if (haveModes) {
    ::tcgetattr(modesFd, &programModes);
    programModes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
    ::tcsetattr(modesFd, TCSANOW, &programModes);
    def_prog_mode();  // what ncurses restores after it left the screen
  }
  leaveLength = 0;
  for (const char* cap : {"sgr0", "op", "cnorm", "rmcup"}) appendCapability(leaveBytes, sizeof leaveBytes, leaveLength, cap);
  enterLength = 0;
  appendCapability(enterBytes, sizeof enterBytes, enterLength, "smcup");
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
  encoder_ = ecmaEncoder();
  ownsTerminal = haveModes;
  // After ncurses' own set-up, so that these are the handlers in force.
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i)
    if (catchSignal[i]) signal(kFatalSignals[i], restoreOnSignal);
  sendFramesWhole();
  fullRedraw_ = true;
}

void TerminalBackend::sendFramesWhole() {
  // Until it has once come back from endwin(), ncurses sends what it has at
  // every cursor move, so that a frame goes out in several writes (and wakes
  // the terminal as often). An endwin() whose output goes nowhere, and the
  // update after it, leave ncurses sending each frame in one write; the
  // terminal sees nothing of it, the alternate screen is never left.
  doupdate();  // what ncurses holds of its start goes out first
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
  doupdate();
}

void TerminalBackend::stop() {
  if (!started_) return;
  started_ = false;
  SignalsHeld held;
  if (encoder_) {
    // ncurses last drew the screen at the start: the colours back to the
    // terminal's own, and ncurses told where the cursor is, before it ends.
    static const char plain[] = "\x1b[m";
    writeAll(plain, sizeof plain - 1);
  }
  curs_set(1);
  endwin();
  if (out_) std::fflush(out_);
  ::tcsetattr(modesFd, TCSADRAIN, &shellModes);  // flow control as the shell had it, too
  ownsTerminal = 0;
}

std::optional<FrameEncoder> TerminalBackend::ecmaEncoder() const {
  // The cursor addressed as ECMA-48 does, colours (if any) set by SGR, and a
  // last column that does not scroll the screen: the frames are written
  // here. Any other terminal is left to ncurses.
  auto expands = [](const char* name, std::initializer_list<int> params, const char* expected) {
    char* cap = tigetstr(const_cast<char*>(name));
    if (cap == nullptr || cap == reinterpret_cast<char*>(-1)) return false;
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

void TerminalBackend::writeAll(const char* bytes, std::size_t n) {
  int fd = fileno(out_);
  while (n > 0) {
    ssize_t w = ::write(fd, bytes, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;  // the terminal is gone: nothing to be done here
    bytes += w;
    n -= static_cast<std::size_t>(w);
  }
}

void TerminalBackend::handOver() {
  if (!started_) return;
  // The last screen is on the terminal (runTerminal presented it); it stays
  // there at least a frame before the next program draws.
  std::this_thread::sleep_until(lastFrame_ + kFrameGap);
  SignalsHeld held;
  curs_set(1);
  putCapability("sgr0");
  putCapability("op");
  std::fflush(out_);
  // The terminal's modes as the shell had them; the next program takes
  // flow control off again before it writes.
  ::tcsetattr(modesFd, TCSADRAIN, &shellModes);
  ownsTerminal = 0;
  // Still started: should the next program fail to start, stop() leaves the
  // alternate screen before the message.
}

void TerminalBackend::leaveToMenu() {
  handOver();
  started_ = false;
}

void TerminalBackend::takeBack() {
  if (!started_) return;
  {
    SignalsHeld held;
    ::tcsetattr(modesFd, TCSANOW, &programModes);  // flow control off before a byte goes out
    reset_prog_mode();
    ownsTerminal = 1;
  }
  putCapability("smcup");  // the child may have left the alternate screen at its end
  clearok(curscr, TRUE);   // what the terminal shows is the child's
  fullRedraw_ = true;
  cursorShown_ = true;     // unknown: set again by the next frame
  flushinp();
  input_.clear();
  lonelyEscape_ = false;
  lastWasCr_ = false;
  resized = 1;  // the size may have changed meanwhile
  followResize();
}

int TerminalBackend::runProgram(const std::string& program, const std::string& path) {
  handOver();
  std::fflush(nullptr);
  ChildEnd end = runChildAndWait(program, path);
  takeBack();
  switch (end.kind) {
    case ChildEnd::Kind::Exited: return end.code;
    case ChildEnd::Kind::Signalled: return 128 + end.code;
    case ChildEnd::Kind::NotStarted: break;
  }
  throw FatalErrorReport{"cannot start " + path + ": " + std::strerror(end.code)};
}

bool TerminalBackend::fits() const { return LINES >= kRows && COLS >= kCols; }

short TerminalBackend::pairOf(int fg, int bg) const {
  // Every pair is fg + 16 * bg (8 * bg with 8 colours), except that the main
  // colours and black on black trade places.
  int fgs = colours16_ ? 16 : 8;
  int mainPair = (colours16_ ? kMainFg : kMainFg & 7) + fgs * kMainBg;
  int pair = (colours16_ ? fg : fg & 7) + fgs * bg;
  if (pair == mainPair) return 0;
  if (pair == 0) return static_cast<short>(mainPair);
  return static_cast<short>(pair);
}

unsigned long TerminalBackend::colours(int fg, int bg) const {
  return has_colors() ? static_cast<unsigned long>(COLOR_PAIR(pairOf(fg, bg))) : 0;
}

void TerminalBackend::drawCell(int row, int col, const Cell& c) {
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
  mvadd_wch(top_ + row - 1, left_ + col - 1, &cc);
}

void TerminalBackend::showSizeNotice() {
  if (noticeShown_) return;
  noticeShown_ = true;
  fullRedraw_ = true;
  if (encoder_) {
    clearok(curscr, TRUE);  // ncurses does not know what the frames left on the terminal
    encoder_->forget();
  }
  wbkgdset(stdscr, ' ' | static_cast<chtype>(colours(0, 0)));
  erase();
  attrset(static_cast<int>(colours(7, 0)));
  mvaddstr(LINES / 2, 0, "Please make this terminal at least 80 columns by 25 rows.");
  attrset(A_NORMAL);
  wbkgdset(stdscr, ' ');
  leaveok(stdscr, TRUE);
  curs_set(0);
  cursorShown_ = false;
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalBackend::draw(const Screen& s, Clock::time_point now) {
  heldFrame_ = false;
  const std::vector<Cell>& cells = s.cells();
  bool cursorMoved = s.cursorVisible != cursorShown_ ||
                     (s.cursorVisible && (s.cursorRow != cursorRow_ || s.cursorCol != cursorCol_));
  if (!fullRedraw_ && !cursorMoved && std::memcmp(cells.data(), shadow_.data(), cells.size() * sizeof(Cell)) == 0)
    return;  // nothing changed: nothing to send
  if (encoder_) {
    drawEcma(s, now);
    return;
  }
  if (fullRedraw_) {
    noticeShown_ = false;
    top_ = (LINES - kRows) / 2;
    left_ = (COLS - kCols) / 2;
    // The margins of a larger terminal stay black.
    wbkgdset(stdscr, ' ' | static_cast<chtype>(colours(0, 0)));
    erase();
    wbkgdset(stdscr, ' ');
  }
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kCols; ++c) {
      std::size_t i = static_cast<std::size_t>((r - 1) * kCols + (c - 1));
      if (fullRedraw_ || !(cells[i] == shadow_[i])) {
        drawCell(r, c, cells[i]);
        shadow_[i] = cells[i];
      }
    }
  fullRedraw_ = false;
  if (s.cursorVisible != cursorShown_) {
    cursorShown_ = s.cursorVisible;
    leaveok(stdscr, cursorShown_ ? FALSE : TRUE);
    curs_set(cursorShown_ ? 1 : 0);
  }
  cursorRow_ = s.cursorRow;
  cursorCol_ = s.cursorCol;
  if (cursorShown_) move(top_ + s.cursorRow - 1, left_ + s.cursorCol - 1);
  wnoutrefresh(stdscr);
  doupdate();
  lastFrame_ = now;
  keyArrived_ = false;
}

void TerminalBackend::drawEcma(const Screen& s, Clock::time_point now) {
  FrameEncoder& enc = *encoder_;
  std::string out;
  bool whole = fullRedraw_;
  if (whole) {
    noticeShown_ = false;
    top_ = (LINES - kRows) / 2;
    left_ = (COLS - kCols) / 2;
    enc.forget();
    enc.place(top_ + 1, left_ + 1, COLS);
    putString(out, "civis");  // whatever the terminal had: shown again below if need be
    cursorShown_ = false;
    enc.clear(out);
  }
  enc.encode(s.cells(), shadow_, whole, out);
  fullRedraw_ = false;
  if (s.cursorVisible != cursorShown_) {
    cursorShown_ = s.cursorVisible;
    putString(out, cursorShown_ ? "cnorm" : "civis");
  }
  cursorRow_ = s.cursorRow;
  cursorCol_ = s.cursorCol;
  if (cursorShown_) enc.moveTo(s.cursorRow, s.cursorCol, out);
  writeAll(out.data(), out.size());
  lastFrame_ = now;
  keyArrived_ = false;
}

void TerminalBackend::present(const Screen& s, bool beforeWait) {
  if (!started_) return;
  if (!fits()) {
    showSizeNotice();
    return;
  }
  auto now = Clock::now();
  // While the game ticks, its frames go out from the tick pause, once a
  // period; a frame that answers a key goes at once and starts a period.
  if (!beforeWait && ticking_ && !keyArrived_ && !fullRedraw_) return;
  // Frames keep a gap between them while a program runs on its own, and
  // after a notice even when it then waits; the first frame after a key,
  // and one before a wait, go out at once.
  bool held = beforeWait ? flushedFrame_ : !keyArrived_;
  if (!fullRedraw_ && held && now - lastFrame_ < kFrameGap) {
    if (beforeWait) heldFrame_ = true;  // goes out when the gap is over
    return;
  }
  auto before = lastFrame_;
  draw(s, now);
  if (lastFrame_ != before) flushedFrame_ = false;
}

void TerminalBackend::presentNow(const Screen& s) {
  if (!started_) return;
  if (!fits()) {
    showSizeNotice();
    return;
  }
  auto before = lastFrame_;
  draw(s, Clock::now());
  if (lastFrame_ != before) flushedFrame_ = true;
}

void TerminalBackend::followResize() {
  if (continued || resumed) {
    // Back from a stop: the terminal showed the shell meanwhile.
    continued = 0;
    resumed = 0;
    resized = 1;  // and may have changed its size
    clearok(curscr, TRUE);
    curs_set(1);  // the shell had the cursor; ncurses is told it is hidden again
    curs_set(0);
    leaveok(stdscr, TRUE);
    cursorShown_ = false;
  }
  if (!resized) return;
  resized = 0;
  resumed = 0;
  char buf[64];
  while (::read(wakeRead, buf, sizeof buf) > 0) {
  }
  winsize ws{};
  if (::ioctl(fileno(out_), TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) resizeterm(ws.ws_row, ws.ws_col);
  fullRedraw_ = true;
  noticeShown_ = false;
  presentNow(detail::state().screen);
}

std::optional<int> TerminalBackend::takeKey() {
  if (lonelyEscape_) {
    lonelyEscape_ = false;
    if (fits()) {
      keyArrived_ = true;
      tickAfterKey_ = true;
      return kEscape;
    }
  }
  while (!input_.empty()) {
    // The LF of a CR LF that came in two reads belongs to the CR's ENTER.
    if (std::exchange(lastWasCr_, false) && input_[0] == '\n') {
      input_.erase(0, 1);
      continue;
    }
    bool quiet = Clock::now() - lastByte_ >= kEscapeTimeout;
    DecodedKey d = decodeKey(input_, quiet);
    if (d.length == 0) return std::nullopt;  // the rest of a key is still to come
    lastWasCr_ = d.length == 1 && input_[0] == '\r';
    input_.erase(0, d.length);
    if (d.key < 0) continue;   // no key: dropped whole
    if (!fits()) continue;     // keys do nothing while the size notice shows
    keyArrived_ = true;
    tickAfterKey_ = true;
    return d.key;
  }
  return std::nullopt;
}

void TerminalBackend::readInput() {
  char buf[4096];
  ssize_t n = ::read(inFd_, buf, sizeof buf);
  if (n > 0) {
    // ESCAPE that ended a write of its own, followed by a key that cannot
    // continue a sequence, was pressed alone (and soon before the next key).
    if (input_ == "\x1b" && !continuesEscape(buf[0])) {
      input_.clear();
      lonelyEscape_ = true;
    }
    input_.append(buf, static_cast<std::size_t>(n));
    lastByte_ = Clock::now();
    return;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  throw FatalErrorReport{"Input closed"};  // end of file, or the terminal hung up
}

void TerminalBackend::waitForInput(std::optional<Clock::time_point> deadline) {
  pollfd p[2] = {{inFd_, POLLIN, 0}, {wakeRead, POLLIN, 0}};
  timespec left{};
  if (deadline) left = until(*deadline);
  int n = ::ppoll(p, wakeRead >= 0 ? 2 : 1, deadline ? &left : nullptr, nullptr);
  if (n == 0) quietAt_ = Clock::now();
  if (n < 0) {
    if (errno == EINTR) return;
    throw FatalErrorReport{std::string("Input failed: ") + std::strerror(errno)};
  }
  if (p[0].revents & POLLNVAL) throw FatalErrorReport{"Input closed"};
  if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) readInput();
}

std::optional<int> TerminalBackend::nextKey(bool wait) {
  if (!started_) throw FatalErrorReport{"No terminal"};
  if (wait) ticking_ = false;  // a dialog, the pause: the ticks stand still
  for (;;) {
    followResize();
    if (auto k = takeKey()) return k;
    if (!wait) {
      // A key test: only what has come already. Right after a wait that
      // ended with nothing (the ticks that fell due while aviorn slept),
      // the terminal is known to be quiet without asking it again.
      if (input_.empty() && Clock::now() - quietAt_ < kQuietKnown) return std::nullopt;
      pollfd p{inFd_, POLLIN, 0};
      if (::poll(&p, 1, 0) <= 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) return std::nullopt;
      if (p.revents & POLLNVAL) throw FatalErrorReport{"Input closed"};
      readInput();
      if (auto k = takeKey()) return k;
      return std::nullopt;
    }
    std::optional<Clock::time_point> deadline;
    if (!input_.empty()) deadline = lastByte_ + kEscapeTimeout;
    if (heldFrame_) deadline = std::min(deadline.value_or(Clock::time_point::max()), lastFrame_ + kFrameGap);
    waitForInput(deadline);
    if (heldFrame_ && Clock::now() >= lastFrame_ + kFrameGap) present(detail::state().screen, true);
  }
}

ClockTime TerminalBackend::now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  return ClockTime{local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ts.tv_nsec / 10'000'000)};
}

void TerminalBackend::tickPause() {
  // Ticks keep to a deadline of their own, so that days do not drift; after
  // a dialog or a pause the deadline starts afresh instead of racing to
  // catch up. Whatever input is pending (an ESCAPE not yet known to be
  // alone, a sequence cut off half-way) leaves the deadline as it is.
  auto now = Clock::now();
  ticking_ = true;
  if (nextTick_ < now - std::chrono::milliseconds(100)) nextTick_ = now;
  nextTick_ += kTickLength;
  // The tick after a key runs at once, so that what the key asked for (a
  // page) is drawn without waiting for the schedule; the ticks after it
  // wait the longer, and the day keeps its length.
  if (std::exchange(tickAfterKey_, false)) return;
  for (;;) {
    if (nextTick_ <= now || keyWaiting()) return;  // due, or a key to answer
    // Nothing due: the ticks' frame goes out once its period is over, with
    // the count of the last tick, and the process sleeps until the next
    // tick and the next frame are both due, or a key comes.
    auto frameDue = lastFrame_ + kTickFrameGap;
    if (now >= frameDue) {
      if (fits()) draw(detail::state().screen, now);  // else the size notice stands
      frameDue = now + kTickFrameGap;
    }
    auto wake = std::max(nextTick_, frameDue);
    if (!input_.empty()) wake = std::min(wake, lastByte_ + kEscapeTimeout);  // when a lone ESCAPE is known
    waitForInput(wake);
    followResize();
    now = Clock::now();
  }
}

bool TerminalBackend::keyWaiting() {
  if (lonelyEscape_) return true;
  while (!input_.empty()) {
    DecodedKey d = decodeKey(input_, Clock::now() - lastByte_ >= kEscapeTimeout);
    if (d.length == 0) return false;  // the rest of a key is still to come
    if (d.key >= 0 && fits()) return true;
    input_.erase(0, d.length);  // no key: dropped whole, as takeKey() drops it
  }
  return false;
}

void TerminalBackend::beep() {
  if (started_) ::beep();
}

void TerminalBackend::dropTypedKeys() {
  if (!started_) return;
  flushinp();  // what the terminal holds for the program
  input_.clear();  // and what was read but not yet decoded
  lonelyEscape_ = false;
  lastWasCr_ = false;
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
    if (menuWaits()) {
      // Back to the menu that waits: the last screen stays until it draws.
      term.presentNow(st.screen);
      term.leaveToMenu();
      st.backend = nullptr;
      return status;
    }
  } catch (const ReturnToMenu&) {
    term.presentNow(st.screen);
    term.leaveToMenu();
    st.backend = nullptr;
    return 0;
  } catch (const HandOverTo& h) {
    // The last screen (a notice such as " OK ! ") is drawn before the next
    // program starts, and the alternate screen is kept for it.
    term.presentNow(st.screen);
    term.handOver();
    st.backend = nullptr;
    std::fflush(nullptr);
    char* argv[] = {const_cast<char*>(h.program.c_str()), nullptr};
    ::execv(h.path.c_str(), argv);
    int err = errno;
    term.stop();
    std::fprintf(stderr, "%s: cannot start %s: %s\n", name, h.path.c_str(), std::strerror(err));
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
