// Which slot of an attribute list the combination review can show: a slot
// holding a real attribute, never "no entry", the end marker or "no more".
#pragma once

#include <string>

#include "kaldr2/analysis_state.h"

namespace kaldr2 {

bool usableSlot(const std::string& text);

// The slot to show instead of `index`: `index` itself when usable, else the
// next usable slot in `direction` (+1 towards slot 100, -1 towards slot 1),
// else the nearest usable one the other way; 0 when the list has none.
int slotToShow(const AttributeList& list, int index, int direction);

}  // namespace kaldr2
