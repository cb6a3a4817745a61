// The route page: every field is blanked and then written in place; the page
// is never cleared as a whole.
#include "aviorn/screens/route_page.h"

#include <string>

#include "aviorn/screens/number_format.h"
#include "aviorn/sim/calendar.h"
#include "aviorn/sim/sim_state.h"
#include "console/colours.h"
#include "console/console.h"

namespace aviorn {

namespace {

using con::writeAt;

// A field: blanks at its blanking column, then the value at its own column.
void field(int row, int blankCol, int blanks, int valueCol, const std::string& value) {
  // Blanking first keeps digits of a longer old value from showing beside a shorter new one.
  writeAt(row, blankCol, std::string(blanks, ' '));
  writeAt(row, valueCol, value);
}

// The fields go from left to right because the blanks of one can reach into the next: those of the
// flights cover columns 32 to 37, and the sales start at 34. Drawn the other way round, the sales
// would be partly wiped.
void drawRouteRow(int row, int i) {
  const SimState& s = sim();
  const ConstRouteRecord r = s.routes[i];
  writeAt(row, 1, "      ");
  field(row, 3, 6, 1, r.code);
  field(row, 8, 6, 8, formatText("%3.0f", double(r.price)));
  // Money to date is shown in thousands: 1234567 becomes 1235.
  field(row, 13, 6, 13, formatText("%6.0f", double(s.cumProfit[i]) / 1000));
  field(row, 21, 6, 21, formatText("%4.0f", double(r.rosPct)));
  field(row, 27, 6, 27, formatText("%4.0f", double(r.roiPct)));
  field(row, 32, 6, 32, formatText("%2.0f", double(r.flightsPerDay)));
  field(row, 34, 6, 34, formatText("%6.0f", double(s.cumSales[i]) / 1000));
  field(row, 45, 6, 45, formatText("%2.0f", double(s.marketSharePct[i])));
  field(row, 52, 6, 52, formatText("%3.0f", double(r.seatsPerAircraft)));
  field(row, 57, 6, 57, formatText("%3.0f", double(r.usedFraction) * 100));
  field(row, 63, 6, 63, formatText("%5.0f", double(s.cumCost[i]) / 1000));
  field(row, 71, 6, 70, formatText("%5.1f", double(s.cumPromotion[i]) / 1000));
  // Three blanks end at column 80; six would run past the row.
  field(row, 78, 3, 78, formatText("%1.0f", double(r.cancelledToday)));
}

}  // namespace

// pageEnd is one past the last route: with ten routes a page, page 2 runs from 10 up to but not
// including 20.
void setPageBounds(int page) {
  SimState& s = sim();
  s.pageFirst = static_cast<std::int16_t>(kRoutesPerPage * (page - 1));
  s.pageEnd = static_cast<std::int16_t>(kRoutesPerPage * page);
}

// The heading takes currentPage but the rows take pageFirst and pageEnd, so setPageBounds has to
// be called first when the page changes.
void drawRoutePage() {
  // Has to come before dateText is written below, or the page may show an old date.
  updateDateText();
  const SimState& s = sim();
  con::textColor(con::kYellow);
  writeAt(1, 1, formatText("List%i", int(s.currentPage)));
  writeAt(1, 10, s.dateText);
  writeAt(1, 40, formatText("Speed  %6.0f", double(s.speed)));
  writeAt(2, 1, "-------------------   Cumulative Figures -------------------------------------");
  writeAt(3, 1, "Route   Price  Profit ROS ROI  Flt Csales  MShare  Seats %Used Cost    Adv. Canc");
  writeAt(4, 1, "---------------'000------------Dly--'000-----------------------'000----'000-----");
  con::textColor(con::kWhite);
  for (int k = 0; s.pageFirst + k < s.pageEnd; ++k) {
    int i = s.pageFirst + k;
    if (i < 0 || i >= kRouteCount) break;  // bounds are always those of pages 1 to 6
    drawRouteRow(5 + k, i);
  }
}

void clearLowerWindow() {
  for (int row = 16; row <= 24; ++row) writeAt(row, 1, std::string(80, ' '));
}

}  // namespace aviorn
