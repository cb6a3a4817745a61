// The word data of the association prompts: rows of related words (three
// alike, two opposite), read by the program as one sequence of items that
// ends with six end items "*".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vestro {

inline constexpr int kEndItems = 6;

// The items in order, the six end items included.
const std::vector<std::string>& associationItems();
// The same items as they stand in the rows of the word data (the end row last).
const std::vector<std::vector<std::string>>& associationRows();
// Items before the end items.
int associationItemCount();

// The text the build compiles in: one row per line, items separated by commas.
extern const char* const kAssociationItemsText;

// Splits word data text into rows (empty lines are skipped).
std::vector<std::vector<std::string>> parseAssociationRows(std::string_view text);

}  // namespace vestro
