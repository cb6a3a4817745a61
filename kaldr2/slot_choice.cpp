/*
 * Finds a slot fit to show by testing the given one, then scanning away from it to one end of the
 * list and after that to the other.
 */
#include "kaldr2/slot_choice.h"

namespace kaldr2 {

bool usableSlot(const std::string& text) { return text != kNoMore && text != kNoEntry && text != kEndMarker; }

int slotToShow(const AttributeList& list, int index, int direction) {
  if (index >= 1 && index <= kSlots && usableSlot(list[static_cast<std::size_t>(index)])) return index;
  int step = direction < 0 ? -1 : 1;
  // With slots 3 and 9 usable, index 5 and direction +1 give 9, though 3 is nearer; if 3 alone is
  // usable, the second pass finds it.
  for (int pass = 0; pass < 2; ++pass, step = -step)
    for (int s = index + step; s >= 1 && s <= kSlots; s += step)
      if (usableSlot(list[static_cast<std::size_t>(s)])) return s;
  return 0;
}

}  // namespace kaldr2
