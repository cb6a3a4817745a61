// Waiting for a key by polling, and writing at a screen position.
#include "console/console.h"
#include "kaldr2/kaldr2.h"

namespace kaldr2 {

std::string waitForKey() {
  for (;;) {
    std::string k = con::pollKey();
    if (!k.empty()) return k;
    con::tickPause();  // a few milliseconds, so the wait neither spins nor lags
  }
}

void blanksAt(int row, int col, int count) { writeAt(row, col, std::string(static_cast<std::size_t>(count), ' ')); }

}  // namespace kaldr2
