/*
 * Shows one measure of one route over five stored days as a bar chart of asterisks. The player
 * picks a route and then a letter, which reviewMeasureFor turns into a history column and a label.
 * The values are copied out of the history, barLengths scales them against the largest, and the
 * chart replaces the questions in the lower window. answerKey serves twice, first for the letter
 * and then for the closing key, so the measure is looked up in between.
 */
#include "aviorn/screens/previous_data_review.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "aviorn/screens/dialogs.h"
#include "aviorn/screens/keys.h"
#include "aviorn/screens/number_format.h"
#include "aviorn/screens/route_page.h"
#include "aviorn/screens/route_picker.h"
#include "aviorn/sim/sim_state.h"
#include "console/colours.h"
#include "console/console.h"

namespace aviorn {

namespace {

// The order is the link to the keys: a is the first entry, b the second, up to k. It has to match
// the letters in the menu text of reviewPreviousData.
constexpr ReviewMeasure kMeasures[kHistoryMeasures] = {
    {kHistPrice, " price "},
    {kHistRosPct, " return on sales "},
    {kHistRoiPct, " return on investment "},
    {kHistFlightsPerDay, " flights "},
    {kHistProfitToday, " profit "},
    {kHistUsedPct, " capacity used "},
    {kHistShareTodayPct, " market share "},
    {kHistCostToday, " costs "},
    {kHistSalesToday, " sales "},
    {kHistPromotionPerDay, " promotion "},
    {kHistCancelledToday, " cancellations "},
};

}  // namespace

ReviewMeasure reviewMeasureFor(int key) {
  if (key >= 'a' && key < 'a' + kHistoryMeasures) return kMeasures[key - 'a'];
  // A key outside the list selects price, so the player is not asked again.
  return kMeasures[0];
}

std::array<int, 5> barLengths(const std::array<float, 5>& values) {
  // Starting at 1 avoids a division by zero when no value is positive.
  double largest = 1;
  for (float v : values) largest = std::max(largest, double(v));
  std::array<int, 5> bars{};
  for (std::size_t d = 0; d < values.size(); ++d) {
    // The largest value gets 50 stars, if it is at least 1, and the rest are cut down to whole
    // stars. Values 200, 100, 50, 0 and -30 give 50, 25, 12, 1 and 1, as zero and negative values
    // still get one star.
    const double stars = std::trunc(50.0 * std::max(double(values[d]), 0.0) / largest);
    bars[d] = std::max(1, static_cast<int>(stars));
  }
  return bars;
}

void reviewPreviousData() {
  SimState& s = sim();
  con::setPosition(15, 1);
  con::write(std::string(78, '-'));
  con::textColor(con::kYellow);
  con::write("\n Which result do you wish to review? ");
  const int routeIndex = pickRoute();
  const RouteRecord& route = s.routes[static_cast<std::size_t>(routeIndex)];
  con::setPosition(16, 42);
  con::write(route.code);
  con::write("\n a=price, b=return on sales, c=return on investment ");
  con::write("\n d=flights e=profit, f=capacity used, g=market share ");
  con::write("\n h=costs, i=sales j=promotion k=cancellations \n");
  con::write(" Enter the option you require :");
  s.answerKey = lowerKey(con::readKey());
  const ReviewMeasure measure = reviewMeasureFor(s.answerKey);

  std::array<float, kHistoryDays> values{};
  for (int d = 0; d < kHistoryDays; ++d)
    values[static_cast<std::size_t>(d)] = s.history.at(routeIndex, d, measure.historyValue);
  // barLengths takes exactly five values, so kHistoryDays cannot change without it.
  const std::array<int, kHistoryDays> bars = barLengths(values);

  clearLowerWindow();
  con::setPosition(16, 1);
  con::write(std::string(" 5 most recent periods - ") + measure.label + route.code + "\n");
  for (int d = 0; d < kHistoryDays; ++d) {
    const std::size_t i = static_cast<std::size_t>(d);
    con::write(formatText("%i", d + 1) + " " + std::string(static_cast<std::size_t>(bars[i]), '*') + " " +
               formatText("%6.0f", double(values[i])) + "\n");
  }
  con::setPosition(23, 1);
  con::write("\nPress any key to continue");
  s.answerKey = lowerKey(con::readKey());
  con::textColor(con::kWhite);
}

}  // namespace aviorn
