// Keys as the game compares them: letters folded to lower case.
#pragma once

namespace aviorn {

inline int lowerKey(int key) { return (key >= 'A' && key <= 'Z') ? key + ('a' - 'A') : key; }

}  // namespace aviorn
