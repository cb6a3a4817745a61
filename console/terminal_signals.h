// Signals and the terminal's modes: the modes the shell had and the ones the
// program uses, what gives the screen back to the shell and takes it again,
// and the handlers that do so when a signal stops, continues or ends the
// program. One value for the whole process, since signal handlers reach it;
// the handlers never use the curses library and never wait on the terminal,
// so that a stopped or unread terminal cannot keep a signal from ending or
// suspending the program.
#pragma once

#include <signal.h>

#include <string_view>

namespace con::terminal {

// What came by signal since the last look.
struct SignalNews {
  bool resized = false;    // the terminal's size may have changed
  bool continued = false;  // back from a stop: what the terminal shows is not known
};

// Takes the terminal `fd` for the program: the shell's modes are read and
// flow control goes off before the first byte goes out (a Ctrl-S typed
// while the program started must not stop it), and the job-control handlers
// (the stop key, the continue, the resize) are put in force. Call before the
// curses library starts. False: `fd` has no modes to keep.
bool takeTerminal(int fd);

// The modes now in force (as the curses library set them), with flow
// control off, are the program's: set again after every stop.
void keepProgramModes();

// The bytes that leave the screen as the shell had it (colours, cursor, the
// alternate screen) and enter the program's screen again.
void setScreenBytes(std::string_view leave, std::string_view enter);

// Every signal whose default ends the process gives the terminal back
// first. In force after the curses library's own set-up; a signal ignored
// when takeTerminal() ran stays ignored.
void catchEndingSignals();

// The shell's modes back; `drain`: after what was written has gone out.
// The terminal is no longer the program's.
void giveBack(bool drain);
// The shell's modes back, the terminal never having been the program's.
void restoreShellModes();
// The program's modes again: the terminal is the program's once more.
void takeBack();

// What came by signal since the last call; the wake-up is drained.
SignalNews takeNews();
// Readable when a signal came: a wait for input polls it too (-1: none).
int wakeFd();

// While the terminal changes hands outside a handler (at the start, the
// end, a hand-over, when the menu takes it back), a stop or an ending
// signal waits: it then finds the modes and whose the terminal is in
// agreement, and gives back only what the program holds.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t before_;
};

}  // namespace con::terminal
