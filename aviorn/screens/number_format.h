// Numbers on the game's screens, formatted in the printf manner ("%6.0f").
#pragma once

#include <cstdio>
#include <string>

namespace aviorn {

template <typename... Args>
std::string formatText(const char* format, Args... args) {
  char buf[64];
  int n = std::snprintf(buf, sizeof buf, format, args...);
  if (n < 0) return {};
  if (n < static_cast<int>(sizeof buf)) return std::string(buf, static_cast<std::size_t>(n));
  std::string out(static_cast<std::size_t>(n), '\0');  // a very large value
  std::snprintf(out.data(), out.size() + 1, format, args...);
  return out;
}

}  // namespace aviorn
