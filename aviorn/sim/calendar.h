// The calendar of the simulated year (365 days from Monday 1 January) and
// the two endings of the game that a day step can bring about.
#pragma once

#include <string>

// The 22-character date text of day 1 to 365 of the year.
std::string dateTextForDay(int day);
// Sets dateText for calendarDay; leaves it as it is for a day outside 1-365.
void updateDateText();

// The endings: a message with the date, the accounts summary, and the end of
// the process with status 1.
[[noreturn]] void endFired();
[[noreturn]] void endYearCompleted();
