/*
 * Draws the company totals over rows 15 to 19 and holds the caller until a key is pressed.
 * Clearing the area is the caller's part: the loop clears the lower window around it, and the
 * endings clear the whole screen first.
 */
#include "aviorn/screens/accounts_summary.h"

#include <string>

#include "aviorn/screens/keys.h"
#include "aviorn/screens/number_format.h"
#include "aviorn/sim/sim_state.h"
#include "console/colours.h"
#include "console/console.h"

namespace aviorn {

namespace {

using con::writeAt;

}  // namespace

void showAccountsSummary() {
  SimState& s = sim();
  con::setPosition(15, 1);
  con::write(std::string(78, '-') + "\n");
  con::textColor(con::kYellow);
  writeAt(16, 1, " Total Sales '000 ");
  writeAt(16, 40, " Total Profit '000 ");
  // Money is shown in whole thousands, rounded by the format: 1234567 appears as 1235, padded to
  // six places.
  writeAt(16, 25, formatText("%6.0f", double(s.cumSalesTotal) / 1000));
  writeAt(16, 65, formatText("%6.0f", double(s.cumProfitTotal) / 1000));
  writeAt(17, 1, " Cumlat. Sales '000 ");
  writeAt(17, 40, " Cumulat. Profit '000 ");
  writeAt(17, 25, formatText("%6.0f", double(s.daySalesTotal) / 1000));
  writeAt(17, 65, formatText("%6.0f", double(s.dayProfitTotal) / 1000));
  writeAt(18, 1, formatText(" ROI  %3.0f", double(s.overallRoiPct)));
  writeAt(18, 40, formatText(" ROS %3.0f", double(s.overallRosPct)));
  con::write("\n  press any key to continue");
  s.answerKey = lowerKey(con::readKey());
  con::textColor(con::kWhite);
}

}  // namespace aviorn
