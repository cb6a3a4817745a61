// The terminal's bytes as keys (see key_input.h).
#include "console/key_input.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <utility>

#include "console/console.h"
#include "console/key_decoder.h"

namespace con {
namespace {

// How long a wait that ended with no input vouches for a quiet terminal.
constexpr auto kQuietKnown = std::chrono::microseconds(500);

timespec until(KeyInput::Clock::time_point t) {
  using Clock = KeyInput::Clock;
  auto left = std::max(t - Clock::now(), Clock::duration::zero());
  auto s = std::chrono::duration_cast<std::chrono::seconds>(left);
  return timespec{static_cast<time_t>(s.count()),
                  static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(left - s).count())};
}

}  // namespace

std::optional<int> KeyInput::take(bool keysCount) {
  if (lonelyEscape_) {
    lonelyEscape_ = false;
    if (keysCount) return kEscape;
  }
  while (!bytes_.empty()) {
    // The LF of a CR LF that came in two reads belongs to the CR's ENTER.
    if (std::exchange(lastWasCr_, false) && bytes_[0] == '\n') {
      bytes_.erase(0, 1);
      continue;
    }
    bool quiet = Clock::now() - lastByte_ >= kEscapeTimeout;
    DecodedKey d = decodeKey(bytes_, quiet);
    if (d.length == 0) return std::nullopt;  // the rest of a key is still to come
    lastWasCr_ = d.length == 1 && bytes_[0] == '\r';
    bytes_.erase(0, d.length);
    if (d.key < 0) continue;  // no key: dropped whole
    if (!keysCount) continue;
    return d.key;
  }
  return std::nullopt;
}

bool KeyInput::waiting(bool keysCount) {
  if (lonelyEscape_) return true;
  while (!bytes_.empty()) {
    DecodedKey d = decodeKey(bytes_, Clock::now() - lastByte_ >= kEscapeTimeout);
    if (d.length == 0) return false;  // the rest of a key is still to come
    if (d.key >= 0 && keysCount) return true;
    bytes_.erase(0, d.length);  // no key: dropped whole, as take() drops it
  }
  return false;
}

void KeyInput::read() {
  char buf[4096];
  ssize_t n = ::read(fd_, buf, sizeof buf);
  if (n > 0) {
    // ESCAPE that ended a write of its own, followed by a key that cannot
    // continue a sequence, was pressed alone (and soon before the next key).
    if (bytes_ == "\x1b" && !continuesEscape(buf[0])) {
      bytes_.clear();
      lonelyEscape_ = true;
    }
    bytes_.append(buf, static_cast<std::size_t>(n));
    lastByte_ = Clock::now();
    return;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  throw FatalErrorReport{"Input closed"};  // end of file, or the terminal hung up
}

bool KeyInput::readReady() {
  pollfd p{fd_, POLLIN, 0};
  if (::poll(&p, 1, 0) <= 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) return false;
  if (p.revents & POLLNVAL) throw FatalErrorReport{"Input closed"};
  read();
  return true;
}

void KeyInput::wait(std::optional<Clock::time_point> deadline, int wakeFd) {
  pollfd p[2] = {{fd_, POLLIN, 0}, {wakeFd, POLLIN, 0}};
  timespec left{};
  if (deadline) left = until(*deadline);
  int n = ::ppoll(p, wakeFd >= 0 ? 2 : 1, deadline ? &left : nullptr, nullptr);
  if (n == 0) quietAt_ = Clock::now();
  if (n < 0) {
    if (errno == EINTR) return;
    throw FatalErrorReport{std::string("Input failed: ") + std::strerror(errno)};
  }
  if (p[0].revents & POLLNVAL) throw FatalErrorReport{"Input closed"};
  if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) read();
}

std::optional<KeyInput::Clock::time_point> KeyInput::escapeDeadline() const {
  if (bytes_.empty()) return std::nullopt;
  return lastByte_ + kEscapeTimeout;
}

bool KeyInput::knownQuiet() const { return bytes_.empty() && Clock::now() - quietAt_ < kQuietKnown; }

void KeyInput::drop() {
  bytes_.clear();
  lonelyEscape_ = false;
  lastWasCr_ = false;
}

}  // namespace con
