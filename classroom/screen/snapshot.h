// The small picture of a session's screen on the teacher's grid.
#pragma once

#include <string>

#include "classroom/screen/screen_copy.h"

namespace classroom {

// A <pre class="snap"> of the 25 rows (one "\n" between rows), runs of equal
// colours as <span>s with inline styles in the PC palette and the class
// "blink" where the cells blink (the teacher's style sheet animates them);
// every character HTML-escaped.
std::string snapshotHtml(const ScreenCopy& screen);

}  // namespace classroom
