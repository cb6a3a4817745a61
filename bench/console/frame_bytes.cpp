// Bytes the terminal backend sends: for a whole screen like the title screen
// and for frames in which a few cells changed (the tick counter).
// Runs the real backend on a pseudo-terminal of 80x25 and counts what comes
// out of its other end.  Usage: bench_console_frames [TERM [PROGRAM]]
// With PROGRAM (e.g. build/bin/aviorn), also the bytes and the time from its
// start to its first screen.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "console/console.h"
#include "console/internal.h"
#include "bench/console/pty_screen.h"

namespace {

bench::PtyScreen pty;

void titleLikeScreen() {
  // Four double-line boxes in yellow on blue, with a few texts: the shape of
  // the airline game's title screen.
  con::setWindow(1, 25);
  con::textBackground(1);
  con::clearScreen();
  con::textColor(14);
  auto boxRow = [](char l, char m, char r) {
    std::string left = std::string(1, l) + std::string(35, m) + std::string(1, r);
    std::string right = std::string(1, l) + std::string(39, m) + std::string(1, r);
    con::write(left + right + "  ");
  };
  for (int pair = 0; pair < 2; ++pair) {
    boxRow('\xC9', '\xCD', '\xBB');
    for (int r = 0; r < (pair == 0 ? 9 : 10); ++r) boxRow('\xBA', ' ', '\xBA');
    boxRow('\xC8', '\xCD', '\xBC');
  }
  con::write(std::string(80, ' '));
  con::setPosition(3, 7);
  con::write("AVIORN");
  con::setPosition(6, 6);
  con::write("AVIORN COMPANY");
  con::setPosition(22, 4);
  con::write("Press any key to start");
  con::setPosition(15, 52);
  con::write(std::string(12, '\xDC'));
  con::textColor(15);
}

void counter(long value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%10ld", value);
  con::setPosition(1, 64);
  con::write(buf);
}


// Starts a program on a pseudo-terminal of 80x25 and counts what it sends
// until it has been quiet for 300 ms: its first screen.
void firstScreenOf(const char* program) {
  winsize ws{25, 80, 0, 0};
  int fd = -1;
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = ::forkpty(&fd, nullptr, nullptr, &ws);
  if (pid == 0) {
    ::execl(program, program, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  long total = 0;
  auto last = t0;
  char buf[4096];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 300) <= 0) break;
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    total += n;
    last = std::chrono::steady_clock::now();
  }
  ::kill(pid, SIGTERM);
  ::close(fd);
  std::printf("first screen of %s: %6ld bytes, complete %.1f ms after the start\n", program, total,
              std::chrono::duration<double, std::milli>(last - t0).count());
}

}  // namespace

int main(int argc, char** argv) {
  const char* term = argc > 1 ? argv[1] : "xterm-256color";
  if (!pty.start(term)) return 1;
  long setup = pty.drain(20);

  auto t0 = std::chrono::steady_clock::now();
  titleLikeScreen();
  long title = pty.frame();
  auto t1 = std::chrono::steady_clock::now();
  counter(1234567890);
  long ten = pty.frame();
  counter(1234567891);
  long one = pty.frame();
  con::setPosition(16, 20);
  con::write("1. Review Flights");
  long text = pty.frame();

  pty.stop();
  std::printf("TERM=%s\n", term);
  std::printf("terminal set-up:                 %6ld bytes\n", setup);
  std::printf("whole title-like screen:         %6ld bytes (drawn and sent in %.1f ms, incl. 20 ms wait)\n", title,
              std::chrono::duration<double, std::milli>(t1 - t0).count());
  std::printf("frame with ten cells changed:    %6ld bytes (target at most 24)\n", ten);
  std::printf("frame with one cell changed:     %6ld bytes\n", one);
  std::printf("frame with a 17-character text:  %6ld bytes\n", text);
  if (argc > 2) firstScreenOf(argv[2]);
  return ten <= 24 ? 0 : 1;
}
