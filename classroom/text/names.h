// Names and secrets of the classroom: students' names as typed, codes
// compared without giving away where they differ, random tokens.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace classroom {

inline constexpr std::size_t kMaxNameLength = 32;

// A student's name as the teacher's page, the table and Collect show it:
// the letters (with their marks), digits, blanks, apostrophes, hyphens and
// commas of any script, composed (NFC); markup (<...>), controls and every
// other sign dropped; blanks run together into one and cut at both ends; at
// most 32 characters. Bytes that are not UTF-8 are dropped. "" when nothing
// is left (the server refuses an empty name).
std::string displayName(std::string_view typed);

// The safe form of a name for the session's folder: the name's letters
// spelt in Latin ASCII (ICU's transliteration: "Åsa" "Asa", "Nguyễn"
// "Nguyen"), then its ASCII letters, digits, '-' and '_' (a blank becomes
// '-'), at most 32 of them; "student" when none is left.
std::string folderName(std::string_view display);

// Whether name a comes before b as people sort names (ICU's collation for
// English: "Åsa", "Élodie", "Łukasz" before "Zoë"); names that collate
// equal are in the order of their bytes.
bool nameBefore(const std::string& a, const std::string& b);

// `name`, or when the running class already has it, the first of
// "name (2)", "name (3)" ... that it has not.
std::string numberedName(const std::string& name, const std::vector<std::string>& inUse);

// Whether a and b are equal, in a time that depends only on the length of
// `a` (give the typed code as `a`): neither where they differ nor whether
// the lengths do shows in the time.
bool sameCode(std::string_view a, std::string_view b);

// `chars` characters of [a-z0-9] from getrandom(); for teacher codes,
// session suffixes and cookies. Throws std::runtime_error when the system
// gives no random bytes.
std::string randomToken(std::size_t chars);

}  // namespace classroom
