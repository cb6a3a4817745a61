// The route page (rows 1 to 14 of the simulator screen) and the blanking of
// the lower window.
#pragma once

namespace aviorn {

void setPageBounds(int page);  // pageFirst and pageEnd for page 1-6
void drawRoutePage();          // the header and the ten routes of the page
void clearLowerWindow();       // rows 16 to 24 blanked; row 15 left alone

}  // namespace aviorn
