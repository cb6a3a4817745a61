/*
 * Checks what is typed for a lesson and works out the time left on its timer. Each check returns
 * either the accepted value with an empty error, or no value and a message to show. Texts are
 * first trimmed by trimmed() and then measured by lineCharacters().
 */
#include "classroom/record/lesson_state.h"

#include <unicode/utf8.h>

namespace classroom {
namespace {

// The characters of a text of one line: -1 when it is not UTF-8 or holds a
// control character (a line break, a tab, an escape).
int lineCharacters(std::string_view text) {
  // Counts code points, not bytes: "é" is two bytes in UTF-8 but counts as 1. U8_NEXT moves i
  // forward itself and gives a negative c for malformed bytes.
  int count = 0;
  for (int32_t i = 0; i < static_cast<int32_t>(text.size());) {
    UChar32 c = 0;
    U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), i, static_cast<int32_t>(text.size()), c);
    if (c < 0 || c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0x2028 || c == 0x2029) return -1;
    ++count;
  }
  return count;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<long long> Lesson::timerSeconds(std::time_t now) const {
  if (!timer) return std::nullopt;
  // Never negative: with endsAt 100, a now of 40 gives 60, and 100 or later gives 0.
  if (timer->up || now >= timer->endsAt) return 0;
  return static_cast<long long>(timer->endsAt - now);
}

Checked<std::string> checkRoundLabel(std::string_view typed, int number) {
  const std::string_view label = trimmed(typed);
  const int n = lineCharacters(label);
  if (n < 0 || n > kMaxRoundLabel)
    return {std::nullopt, "The round's label is one line of at most " + std::to_string(kMaxRoundLabel) + " characters."};
  // A label left blank is no error: number 3 gives "Round 3".
  if (n == 0) return {"Round " + std::to_string(number), ""};
  return {std::string(label), ""};
}

Checked<std::string> checkMessage(std::string_view typed) {
  const std::string_view text = trimmed(typed);
  const int n = lineCharacters(text);
  // Below 1 covers both the empty text (0) and the unusable one (-1).
  if (n < 1 || n > kMaxMessage)
    return {std::nullopt, "A message is one line of 1 to " + std::to_string(kMaxMessage) + " characters."};
  return {std::string(text), ""};
}

Checked<int> checkWholeNumber(std::string_view typed, int low, int high, const std::string& error) {
  // Six digits at most keep v within 999999, so the sum below cannot overflow an int. Leading
  // zeros count towards the six: "042" gives 42.
  if (typed.empty() || typed.size() > 6) return {std::nullopt, error};
  int v = 0;
  for (char c : typed) {
    if (c < '0' || c > '9') return {std::nullopt, error};
    v = v * 10 + (c - '0');
  }
  if (v < low || v > high) return {std::nullopt, error};
  return {v, ""};
}

}  // namespace classroom
