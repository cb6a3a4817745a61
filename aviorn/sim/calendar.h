// The calendar of the simulated year (365 days from Monday 1 January).
#pragma once

#include <string>

namespace aviorn {

// The 22-character date text of day 1 to 365 of the year.
std::string dateTextForDay(int day);
// Sets dateText for calendarDay; leaves it as it is for a day outside 1-365.
void updateDateText();

}  // namespace aviorn
