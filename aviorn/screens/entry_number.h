// Numbers typed in the decision dialogs.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace aviorn {

// Leading blanks and tabs are skipped, an optional sign is taken, then the
// digits up to the first other character; text without digits there is 0.
// A number outside -32768 to 32767 gives nullopt: it is refused, never
// wrapped to 16 bits.
std::optional<std::int16_t> convertEntry(std::string_view typed);

}  // namespace aviorn
