/*
 * Turns a day number into fixed-width text by taking off month lengths, then copies that text into
 * the simulation state for the route page to show. Both layouts must stay 22 characters wide,
 * because the copy takes exactly that many bytes.
 */
#include "aviorn/sim/calendar.h"

#include <cstdio>
#include <cstring>

#include "aviorn/sim/sim_state.h"

namespace aviorn {

namespace {

constexpr int kMonthLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr const char* kMonthName[12] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kWeekdayName[7] = {"Monday", "Tuesday", "Wednesday", "Thursday",
                                         "Friday", "Saturday", "Sunday"};

}  // namespace

std::string dateTextForDay(int day) {
  int month = 0;
  // Day 60 loses 31 and 28 and becomes 1 March; its weekday index is 59 % 7 = 3, Thursday.
  int dayOfMonth = day;
  while (month < 11 && dayOfMonth > kMonthLength[month]) dayOfMonth -= kMonthLength[month++];
  char buf[64];
  if (month == 0) {
    std::snprintf(buf, sizeof buf, "%-10s%3d %-8s", kWeekdayName[(day - 1) % 7], dayOfMonth, kMonthName[0]);
  } else {
    std::snprintf(buf, sizeof buf, "%-10s%2d %-9s", kWeekdayName[(day - 1) % 7], dayOfMonth, kMonthName[month]);
  }
  return buf;
}

void updateDateText() {
  SimState& s = sim();
  // Day 0 would give the weekday index -1.
  if (s.calendarDay < 1 || s.calendarDay > kYearLength) return;
  std::string text = dateTextForDay(s.calendarDay);
  std::memcpy(s.dateText, text.data(), 22);
  s.dateText[22] = '\0';
}

}  // namespace aviorn
