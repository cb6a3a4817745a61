// Numbers on the game's screens, formatted in the printf manner ("%6.0f").
#pragma once

#include <cstdio>
#include <string>

template <typename... Args>
std::string formatText(const char* format, Args... args) {
  int n = std::snprintf(nullptr, 0, format, args...);
  std::string out(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
  if (n > 0) std::snprintf(out.data(), out.size() + 1, format, args...);
  return out;
}
