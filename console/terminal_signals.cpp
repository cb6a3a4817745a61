// Signals and the terminal's modes (see terminal_signals.h).
#include "console/terminal_signals.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <iterator>

#include "console/internal.h"

namespace con::terminal {
namespace {

// The signals whose default ends the process, besides the real-time ones.
const int kEndingSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGSEGV, SIGBUS,    SIGFPE,  SIGILL,
                              SIGABRT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGVTALRM, SIGXCPU, SIGXFSZ,
                              SIGPROF, SIGIO,   SIGPWR,  SIGSYS,  SIGTRAP, SIGSTKFLT};
// Those that a fault of the program raises: never held back.
const int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};
constexpr int kSignalCount = 65;  // signal numbers 1 to 64

template <typename Each>
void forEachEndingSignal(Each each) {
  for (int sig : kEndingSignals) each(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) each(sig);
}

bool isFault(int sig) {
  for (int f : kFaultSignals)
    if (f == sig) return true;
  return false;
}

// All that the handlers read and write.
struct Shared {
  volatile sig_atomic_t restoring = 0;
  volatile sig_atomic_t resized = 0;
  volatile sig_atomic_t continued = 0;
  volatile sig_atomic_t continues = 0;  // every SIGCONT counted: a stop asked before one is taken back
  int wakeWrite = -1;  // the handlers wake a poll() through this pipe
  int wakeRead = -1;
  termios shellModes{};
  termios programModes{};
  int modesFd = -1;   // the terminal whose modes these are
  int noWaitFd = -1;  // the terminal opened once more, without blocking: a write never waits
  volatile sig_atomic_t ownsTerminal = 0;  // this program draws on the terminal now
  volatile sig_atomic_t suspending = 0;    // the stop key's handler runs: it takes the terminal again itself
  bool catchEnding[kSignalCount] = {};
  // A handler that was in force before ours (a sanitizer's, which reports
  // a fault): called once the terminal is given back.
  struct sigaction before[kSignalCount] = {};
  char leaveBytes[256];
  std::size_t leaveLength = 0;
  char enterBytes[64];
  std::size_t enterLength = 0;
};
Shared shared;

void writeNoWait(const char* b, std::size_t n) {
  while (shared.noWaitFd >= 0 && n > 0) {
    ssize_t w = ::write(shared.noWaitFd, b, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;  // the terminal takes nothing now: it goes without
    b += w;
    n -= static_cast<std::size_t>(w);
  }
}

void wake() {
  if (shared.wakeWrite >= 0) {
    char b = 1;
    [[maybe_unused]] ssize_t n = ::write(shared.wakeWrite, &b, 1);
  }
}

// The terminal back as the shell had it; safe in a signal handler.
void giveBackNow() {
  writeNoWait(shared.leaveBytes, shared.leaveLength);
  ::tcsetattr(shared.modesFd, TCSANOW, &shared.shellModes);
}

void restoreOnSignal(int sig, siginfo_t* info, void* context) {
  int saved = errno;
  if (!shared.restoring) {
    shared.restoring = 1;
    if (pid_t job = detail::printJob.load()) ::kill(-job, SIGKILL);  // no print job outlives the program
    if (pid_t child = detail::childProgram.load()) ::kill(child, sig);  // nor the program the menu runs
    if (shared.ownsTerminal) giveBackNow();
  }
  // The handler before ours has its say (its report then stands on the
  // shell's screen); should it return, the default ends the program.
  const struct sigaction& before = shared.before[sig];
  if (before.sa_flags & SA_SIGINFO) {
    if (before.sa_sigaction) before.sa_sigaction(sig, info, context);
  } else if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN) {
    before.sa_handler(sig);
  }
  signal(sig, SIG_DFL);
  raise(sig);
  errno = saved;
}

// The program's modes again, whatever stopped it: a job-control shell put
// its own modes back when the program stopped. Only in the foreground: a
// program continued in the background would be stopped at once for
// touching the terminal; it sets its modes when it comes to the front, at
// the continue that brings it there.
void takeModesAgain() {
  if (shared.ownsTerminal && ::tcgetpgrp(shared.modesFd) == ::getpgrp()) {
    ::tcsetattr(shared.modesFd, TCSANOW, &shared.programModes);
    writeNoWait(shared.enterBytes, shared.enterLength);
  }
}

// Ctrl-Z: the terminal goes back to the shell, the program stops, and when
// it is continued takes the terminal again; the next wait for a key or a
// tick redraws the screen. A SIGTSTP that comes right after the SIGCONT,
// even within this handler, stops the program again: before the handler is
// in force once more it stops at once, with the shell's modes, and after
// that it waits, blocked, for the handler's return.
// The menu's program stops with it, and a shell sees the menu's job
// stopped as soon as the menu is: the menu stops only once its program
// has (or has ended), so that the shell's fg finds them both stopped and
// continues both. Bounded, for a program that does not stop.
void awaitChildStop() {
  pid_t child = detail::childProgram.load();
  for (int i = 0; child > 0 && i < 2000; ++i) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(child), &info, WSTOPPED | WEXITED | WNOHANG | WNOWAIT) != 0) return;
    if (info.si_pid == child) return;
    timespec ms{0, 1'000'000};
    ::nanosleep(&ms, nullptr);
  }
}

void onSuspend(int) {
  int saved = errno;
  const sig_atomic_t continuesBefore = shared.continues;
  shared.suspending = 1;
  awaitChildStop();
  bool mine = shared.ownsTerminal;
  if (mine) giveBackNow();
  // Continued already while giving the terminal back (the shell's fg came
  // first, or a stop for touching the terminal was continued): the stop is
  // over before it began, and the program runs on.
  if (shared.continues != continuesBefore) {
    shared.suspending = 0;
    if (mine && shared.ownsTerminal) {
      takeModesAgain();
      shared.continued = 1;
      wake();
    }
    errno = saved;
    return;
  }
  struct sigaction stopNow {}, ours {};
  stopNow.sa_handler = SIG_DFL;
  sigemptyset(&stopNow.sa_mask);
  ::sigaction(SIGTSTP, &stopNow, &ours);
  sigset_t tstp, before;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  ::raise(SIGTSTP);                            // held: blocked while this handler runs
  ::sigprocmask(SIG_UNBLOCK, &tstp, &before);  // stops here until SIGCONT
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  ::sigaction(SIGTSTP, &ours, nullptr);
  shared.suspending = 0;
  if (mine && shared.ownsTerminal) {
    takeModesAgain();  // what the program still writes goes to its screen
    shared.continued = 1;
    wake();
  }
  errno = saved;
}

void onResizeOrContinue(int sig) {
  int saved = errno;
  if (sig == SIGCONT) {
    shared.continues = shared.continues + 1;
    // Not before the stop key's handler is in force again: a stop that
    // came meanwhile would find the program's modes.
    if (!shared.suspending) takeModesAgain();
    shared.continued = 1;
  } else {
    shared.resized = 1;
  }
  wake();
  errno = saved;
}

// A signal ignored when the program started (nohup's SIGHUP) stays ignored.
bool ignored(int sig) {
  struct sigaction old {};
  return ::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN;
}

void copyBytes(std::string_view from, char* to, std::size_t size, std::size_t& length) {
  length = std::min(from.size(), size);
  std::memcpy(to, from.data(), length);
}

}  // namespace

bool takeTerminal(int fd) {
  forEachEndingSignal([](int sig) {
    struct sigaction old {};
    ::sigaction(sig, nullptr, &old);
    bool handler = (old.sa_flags & SA_SIGINFO) ? old.sa_sigaction != restoreOnSignal
                                               : old.sa_handler != SIG_DFL && old.sa_handler != SIG_IGN;
    shared.catchEnding[sig] = (old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_IGN;
    if ((old.sa_flags & SA_SIGINFO) && old.sa_sigaction == restoreOnSignal) return;  // ours, from an earlier start
    shared.before[sig] = handler ? old : (struct sigaction){};
  });
  if (shared.wakeRead < 0) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
      shared.wakeRead = fds[0];
      shared.wakeWrite = fds[1];
    }
  }
  shared.modesFd = fd;
  SignalsHeld held;  // until the handlers are in force
  bool haveModes = ::tcgetattr(fd, &shared.shellModes) == 0;
  if (haveModes) {
    termios t = shared.shellModes;
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);  // the terminal starts its output again when IXON goes
    ::tcsetattr(fd, TCSANOW, &t);
  }
  if (shared.noWaitFd < 0) {
    if (const char* name = ::ttyname(fd)) shared.noWaitFd = ::open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  }
  // Before the curses library, which then leaves suspending and the resize
  // signal to us.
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
    sa.sa_handler = onResizeOrContinue;
    sa.sa_flags = SA_RESTART;  // a wait for a key wakes all the same: poll() is never restarted
    sigemptyset(&sa.sa_mask);
    sigaddset(&sa.sa_mask, SIGTSTP);  // a stop key waits until the modes are set
    ::sigaction(sig, &sa, nullptr);
  }
  return haveModes;
}

void keepProgramModes() {
  SignalsHeld held;
  ::tcgetattr(shared.modesFd, &shared.programModes);
  // Flow control stays off: Ctrl-S and Ctrl-Q are keys, not a freeze of the screen.
  shared.programModes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
  ::tcsetattr(shared.modesFd, TCSANOW, &shared.programModes);
  shared.ownsTerminal = 1;
}

void setScreenBytes(std::string_view leave, std::string_view enter) {
  SignalsHeld held;
  copyBytes(leave, shared.leaveBytes, sizeof shared.leaveBytes, shared.leaveLength);
  copyBytes(enter, shared.enterBytes, sizeof shared.enterBytes, shared.enterLength);
}

void catchEndingSignals() {
  forEachEndingSignal([](int sig) {
    if (!shared.catchEnding[sig]) return;
    struct sigaction sa {};
    sa.sa_sigaction = restoreOnSignal;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;  // a sanitizer's alternate stack, for an overflow of the stack
    sigemptyset(&sa.sa_mask);
    ::sigaction(sig, &sa, nullptr);
  });
}

void giveBack(bool drain) {
  SignalsHeld held;
  ::tcsetattr(shared.modesFd, drain ? TCSADRAIN : TCSANOW, &shared.shellModes);
  shared.ownsTerminal = 0;
}

void restoreShellModes() { ::tcsetattr(shared.modesFd, TCSANOW, &shared.shellModes); }

void takeBack() {
  SignalsHeld held;
  ::tcsetattr(shared.modesFd, TCSANOW, &shared.programModes);  // flow control off before a byte goes out
  shared.ownsTerminal = 1;
}

SignalNews takeNews() {
  SignalNews news{shared.resized != 0, shared.continued != 0};
  if (news.resized || news.continued) {
    shared.resized = 0;
    shared.continued = 0;
    char buf[64];
    while (shared.wakeRead >= 0 && ::read(shared.wakeRead, buf, sizeof buf) > 0) {
    }
  }
  return news;
}

int wakeFd() { return shared.wakeRead; }

SignalsHeld::SignalsHeld() {
  sigset_t held;
  sigemptyset(&held);
  sigaddset(&held, SIGTSTP);
  sigaddset(&held, SIGCONT);
  forEachEndingSignal([&](int sig) {
    if (!isFault(sig)) sigaddset(&held, sig);
  });
  ::sigprocmask(SIG_BLOCK, &held, &before_);
}

SignalsHeld::~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }

}  // namespace con::terminal
