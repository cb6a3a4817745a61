// Which slot the review shows in place of one that cannot be shown.
#include <gtest/gtest.h>

#include "kaldr2/slot_choice.h"

namespace kaldr2_test {
namespace {

kaldr2::AttributeList listOf(const std::vector<std::string>& slots) {
  kaldr2::AttributeList l;
  l.fill("no more");
  for (std::size_t i = 0; i < slots.size(); ++i) l[i + 1] = slots[i];
  return l;
}

TEST(SlotChoice, UsableNextInTheDirectionThenTheOtherWay) {
  const auto list = listOf({"a", "no entry", "c", "", "no entry", "f"});
  struct Case {
    int index, direction, shown;
  };
  for (const Case& c : std::vector<Case>{
           {1, 1, 1},   // usable as it is
           {2, 1, 3},   // "no entry" moving on
           {2, -1, 1},  // "no entry" moving back
           {4, 1, 6},   // the end marker, two on
           {5, -1, 3},  // two back
           {7, 1, 6},   // "no more": none further on, the nearest back
           {100, 1, 6},
       })
    EXPECT_EQ(kaldr2::slotToShow(list, c.index, c.direction), c.shown) << c.index << " " << c.direction;
}

TEST(SlotChoice, NoUsableSlotAtAll) {
  EXPECT_EQ(kaldr2::slotToShow(listOf({}), 1, 1), 0);
  EXPECT_EQ(kaldr2::slotToShow(listOf({""}), 1, 1), 0);
  EXPECT_EQ(kaldr2::slotToShow(listOf({"no entry", "no entry", ""}), 2, -1), 0);
}

}  // namespace
}  // namespace kaldr2_test
