#include "classroom/names.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>
#include <stdexcept>

namespace classroom {

std::string cleanName(std::string_view typed) {
  std::string out;
  for (char ch : typed) {
    if (out.size() == kMaxNameLength) break;
    const bool kept = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '-' ||
                      ch == '_';
    if (kept) out += ch;
  }
  return out;
}

bool sameCode(std::string_view a, std::string_view b) {
  // Every byte of `a` is looked at whatever `b` holds, and the lengths are
  // folded into the same result: no early return tells where they differ.
  volatile unsigned char diff = a.size() == b.size() ? 0 : 1;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The index wraps round a shorter `b` to stay in range; the length difference is already in
    // diff. Two empty codes count as equal.
    const unsigned char other = b.empty() ? 0 : static_cast<unsigned char>(b[i % b.size()]);
    diff = diff | (static_cast<unsigned char>(a[i]) ^ other);
  }
  return diff == 0;
}

std::string randomToken(std::size_t chars) {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  constexpr unsigned kSize = sizeof kAlphabet - 1;        // 36
  // 252 is 7 * 36, so each character stands for exactly seven byte values; the four values from
  // 252 up are thrown away and the outer loop fetches more.
  constexpr unsigned kLimit = 256 - 256 % kSize;          // 252: bytes above would favour some letters
  std::string out;
  out.reserve(chars);
  unsigned char buf[64];
  while (out.size() < chars) {
    ssize_t n = ::getrandom(buf, sizeof buf, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("no random bytes from the system");
    }
    for (ssize_t i = 0; i < n && out.size() < chars; ++i)
      if (buf[i] < kLimit) out += kAlphabet[buf[i] % kSize];
  }
  return out;
}

}  // namespace classroom
