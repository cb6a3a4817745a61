// Building expected screen rows for the golden screens of the airline game.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "console/console.h"
#include "tests/support/screen_text.h"

namespace rows {

// An 80-column row of blanks with UTF-8 texts placed at columns (from 1).
inline std::string at(std::initializer_list<std::pair<int, const char*>> texts) {
  std::string cp(80, ' ');
  for (auto [col, text] : texts) {
    std::string t = con::fromUtf8(text);
    cp.replace(col - 1, t.size(), t);
  }
  return con::toUtf8(cp.substr(0, 80));
}

// A colour row made of runs: {count, digit}, the rest of the row `rest`.
inline std::string runs(std::initializer_list<std::pair<int, char>> parts, char rest) {
  std::string out;
  for (auto [n, c] : parts) out.append(n, c);
  out.resize(80, rest);
  return out;
}

using golden::repeat;

}  // namespace rows
