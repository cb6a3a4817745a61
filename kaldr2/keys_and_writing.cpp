// Waiting for a key, and writing at a screen position.
#include "console/console.h"
#include "kaldr2/kaldr2.h"

namespace kaldr2 {

std::string waitForKey() {
  int c = con::readKey();  // sleeps until a key comes; nothing runs meanwhile
  if (c == 0) return extendedKey(con::readKey());
  return std::string(1, static_cast<char>(c));
}

void blanksAt(int row, int col, int count) { writeAt(row, col, std::string(static_cast<std::size_t>(count), ' ')); }

}  // namespace kaldr2
