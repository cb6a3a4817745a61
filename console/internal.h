// What the console's pieces share: the one screen of the running program,
// the backend that shows it and delivers keys, and keys already taken from
// the backend but not yet read (the second half of an extended key, or one
// seen by a key test).
#pragma once

#include <sys/types.h>

#include <atomic>
#include <deque>
#include <memory>

#include "console/console.h"

namespace con::detail {

struct ConsoleState {
  Screen screen;
  Backend* backend = nullptr;
  std::deque<int> pending;  // character codes as the programs see them (0, then a scan code)
};

ConsoleState& state();
Backend& backend();

// The process group of a print job under way (0: none). lp runs in a group of
// its own, so a signal that ends the program must end the job too.
inline std::atomic<pid_t> printJob{0};

// The program the menu runs and waits for (0: none): a signal that ends the
// menu ends it too, so that no program is left on the terminal without it.
inline std::atomic<pid_t> childProgram{0};

// Takes one key from the backend into `pending`, waiting if asked.
// Returns false when none waits (never when waiting).
bool fetchKey(bool wait);

// Scrolls the text window up by one row.
void scrollWindow();

// Where an echoed character landed: its cell moves up a row with every
// scroll of the window after `scrolls`.
struct Placement {
  int row = 1, col = 1;
  long scrolls = 0;
};
Placement echoChar(unsigned char ch);

}  // namespace con::detail
