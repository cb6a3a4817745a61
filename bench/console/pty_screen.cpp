/*
 * Connects the console to one end of a pseudo-terminal and counts the bytes arriving at the other.
 * start() must succeed before drain() or frame(), and frame() flushes the console and then drains.
 */
#include "bench/console/pty_screen.h"

#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "console/console.h"
#include "console/internal.h"

namespace bench {

bool PtyScreen::start(const char* term) {
  setenv("TERM", term, 1);
  std::setlocale(LC_ALL, "C.UTF-8");
  int slave = -1;
  winsize ws{25, 80, 0, 0};
  if (::openpty(&master_, &slave, nullptr, nullptr, &ws) != 0) {
    std::perror("openpty");
    return false;
  }
  FILE* in = fdopen(slave, "r");
  // The duplicate gives each stream its own descriptor, so closing one leaves the other open.
  FILE* out = fdopen(dup(slave), "w");
  backend_ = std::make_unique<con::TerminalBackend>(in, out);
  backend_->start();
  con::detail::state().backend = backend_.get();
  return true;
}

void PtyScreen::stop() {
  backend_->stop();
  con::detail::state().backend = nullptr;
}

// The quiet period restarts after each read, so output with shorter gaps counts as one batch.
long PtyScreen::drain(int quietMs) {
  lastOutput_.clear();
  long total = 0;
  char buf[4096];
  for (;;) {
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, quietMs) <= 0) break;
    ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0) break;
    total += n;
    lastOutput_.append(buf, static_cast<std::size_t>(n));
  }
  return total;
}

long PtyScreen::frame() {
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // past the frame gap
  con::flush();
  return drain(30);
}

}  // namespace bench
