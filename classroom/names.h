// Names and secrets of the classroom: students' names as typed, codes
// compared without giving away where they differ, random tokens.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace classroom {

inline constexpr std::size_t kMaxNameLength = 32;

// Letters, digits, '-' and '_' only (others dropped), at most 32 of them;
// "" stays "" (the server refuses an empty name).
std::string cleanName(std::string_view typed);

// Whether a and b are equal, in a time that depends only on the length of
// `a` (give the typed code as `a`): neither where they differ nor whether
// the lengths do shows in the time.
bool sameCode(std::string_view a, std::string_view b);

// `chars` characters of [a-z0-9] from getrandom(); for teacher codes,
// session suffixes and cookies. Throws std::runtime_error when the system
// gives no random bytes.
std::string randomToken(std::size_t chars);

}  // namespace classroom
