// Keys as the programs see them: a character code, or 0 followed by the scan
// code of an extended key. The two halves of an extended key are read one at
// a time, so they can be kept in `pending` between reads.
#include "console/internal.h"

namespace con {

bool detail::fetchKey(bool wait) {
  ConsoleState& st = state();
  Backend& b = backend();
  b.present(st.screen, wait);
  std::optional<int> k = b.nextKey(wait);
  if (!k) return false;
  if (*k & kExtended) {
    st.pending.push_back(0);
    st.pending.push_back(*k & 0xFF);
  } else {
    st.pending.push_back(*k & 0xFF);
  }
  return true;
}

bool keyPressed() {
  auto& st = detail::state();
  return !st.pending.empty() || detail::fetchKey(false);
}

int readKey() {
  auto& st = detail::state();
  while (st.pending.empty()) detail::fetchKey(true);
  int c = st.pending.front();
  st.pending.pop_front();
  return c;
}

std::string pollKey() {
  auto& st = detail::state();
  if (st.pending.empty() && !detail::fetchKey(false)) return "";
  int c = st.pending.front();
  st.pending.pop_front();
  if (c == 0 && !st.pending.empty()) {
    int scan = st.pending.front();
    st.pending.pop_front();
    return std::string(1, '\0') + static_cast<char>(scan);
  }
  return std::string(1, static_cast<char>(c));
}

void dropTypedKeys() {
  detail::state().pending.clear();
  detail::backend().dropTypedKeys();
}

void tickPause() { detail::backend().tickPause(); }

ClockTime timeOfDay() { return detail::backend().now(); }

}  // namespace con
