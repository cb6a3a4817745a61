// The keys' side of the terminal backend: the terminal's bytes read as they
// come, and decoded into the codes of the PC keyboard (key_decoder.h) with
// their timing: ESCAPE alone is known by the 25 ms without a next byte, or
// by a next key that cannot continue a sequence. A wait for input never
// wakes the process while nothing happens, unless a key is half-way through
// its bytes or the caller has a deadline of its own.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace con {

class KeyInput {
 public:
  using Clock = std::chrono::steady_clock;

  void open(int fd) { fd_ = fd; }

  // The next whole key among the bytes read. Keys come to nothing while
  // `keysCount` is false (the size notice shows).
  std::optional<int> take(bool keysCount);
  // A whole key waits among the bytes read (what is no key is dropped).
  bool waiting(bool keysCount);
  // Reads what the terminal has now, without waiting. False: nothing came.
  bool readReady();
  // Waits until the terminal has bytes (and reads them), `wakeFd` is
  // readable, a signal comes, or `deadline`.
  void wait(std::optional<Clock::time_point> deadline, int wakeFd);
  // When the bytes read so far are known to be whole (a lone ESCAPE), if
  // any wait.
  std::optional<Clock::time_point> escapeDeadline() const;
  // Right after a wait that ended with nothing to read, the terminal is
  // known to be quiet without asking it again.
  bool knownQuiet() const;
  // Everything read and not yet taken is dropped.
  void drop();

 private:
  void read();

  int fd_ = -1;
  std::string bytes_;  // read from the terminal and not yet decoded into keys
  Clock::time_point lastByte_{};
  Clock::time_point quietAt_{};  // when a wait last ended with nothing to read
  bool lonelyEscape_ = false;    // an ESCAPE known to be alone, to be taken first
  bool lastWasCr_ = false;       // the last key was a CR, the last byte read
};

}  // namespace con
