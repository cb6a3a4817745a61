/*
 * Turns typed text into a 16-bit number in one pass over blanks, sign and digits, reporting a
 * number out of range as no value.
 */
#include "aviorn/screens/entry_number.h"

namespace aviorn {

std::optional<std::int16_t> convertEntry(std::string_view typed) {
  std::size_t i = 0;
  while (i < typed.size() && (typed[i] == ' ' || typed[i] == '\t')) ++i;
  bool negative = false;
  if (i < typed.size() && (typed[i] == '+' || typed[i] == '-')) {
    negative = typed[i] == '-';
    ++i;
  }
  long value = 0;  // kept from growing past the 16-bit range
  bool tooLarge = false;
  for (; i < typed.size() && typed[i] >= '0' && typed[i] <= '9'; ++i) {
    value = value * 10 + (typed[i] - '0');
    // Capping at 32768 keeps the sum small however many digits follow, yet lets "-32768" through;
    // "32768" without a sign is refused below.
    if (value > 32768) {
      tooLarge = true;
      value = 32768;
    }
  }
  if (negative) value = -value;
  if (tooLarge || value > 32767 || value < -32768) return std::nullopt;
  return static_cast<std::int16_t>(value);
}

}  // namespace aviorn
