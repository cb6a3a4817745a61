// The options window in the lower window: the company totals and the keys.
#pragma once

namespace aviorn {

void drawOptionsWindow();  // rows 15 to 23; leaves text colour 15

}  // namespace aviorn
