// The date texts of the simulated year.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "aviorn/sim/calendar.h"
#include "aviorn/sim/sim_state.h"

using namespace aviorn;  // the game under test

namespace {

// The padding is part of what is compared. In January the day number ends in column 13, in the
// other months in column 12, yet each text is 22 characters wide.
TEST(Calendar, ExamplesOfTheYear) {
  const std::pair<int, const char*> cases[] = {
      {1, "Monday      1 January "},   {10, "Wednesday  10 January "},  {31, "Wednesday  31 January "},
      {32, "Thursday   1 February "},  {41, "Saturday  10 February "},  {59, "Wednesday 28 February "},
      {60, "Thursday   1 March    "},  {153, "Saturday   2 June     "}, {244, "Saturday   1 September"},
      {269, "Wednesday 26 September"}, {270, "Thursday  27 September"}, {279, "Saturday   6 October  "},
      {280, "Sunday     7 October  "},  {329, "Sunday    25 November "}, {359, "Tuesday   25 December "},
      {360, "Wednesday 26 December "}, {364, "Sunday    30 December "}, {365, "Monday    31 December "},
  };
  for (auto [day, text] : cases) EXPECT_EQ(dateTextForDay(day), text) << "day " << day;
}

// Day 1 is a Monday, so the weekday follows from (day - 1) % 7: day 10 gives 9 % 7 = 2, Wednesday.
TEST(Calendar, EveryDayHasItsOwnText) {
  std::set<std::string> seen;
  const char* weekdays[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
  for (int day = 1; day <= 365; ++day) {
    std::string t = dateTextForDay(day);
    ASSERT_EQ(t.size(), 22u) << day;
    // rfind with position 0 looks for the weekday at the very start of the text only.
    EXPECT_EQ(t.rfind(weekdays[(day - 1) % 7], 0), 0u) << t;
    seen.insert(t);
  }
  // A set drops duplicates, so two days sharing a text would leave fewer than 365.
  EXPECT_EQ(seen.size(), 365u);
}

// Day 0 stands for "not begun": the text stays as it was, empty after a reset or the last one
// written.
TEST(Calendar, UpdateFollowsTheCalendarDayAndKeepsTheTextBeforeTheFirstDay) {
  resetSimState();
  SimState& s = sim();
  updateDateText();
  EXPECT_STREQ(s.dateText, "");
  s.calendarDay = 1;
  updateDateText();
  EXPECT_STREQ(s.dateText, "Monday      1 January ");
  s.calendarDay = 0;
  updateDateText();
  EXPECT_STREQ(s.dateText, "Monday      1 January ");
  s.calendarDay = 365;
  updateDateText();
  EXPECT_STREQ(s.dateText, "Monday    31 December ");
}

}  // namespace
