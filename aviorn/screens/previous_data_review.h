// The review of previous data: one measure of one route over its last five
// days, as a bar chart of stars (command key 9).
#pragma once

#include <array>

namespace aviorn {

struct ReviewMeasure {
  int historyValue;   // index of the measure in a history day
  const char* label;  // shown in the chart heading, blanks included
};

// The measure chosen by an option key ("a" to "k", already lower-cased);
// any other key gives the fare.
ReviewMeasure reviewMeasureFor(int key);

// Star counts of the five bars, oldest day first: 50 x max(x, 0) / M,
// truncated, at least 1, where M is the largest of 1 and the five values.
std::array<int, 5> barLengths(const std::array<float, 5>& values);

}  // namespace aviorn
