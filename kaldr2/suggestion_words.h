// The built-in list of descriptive words from which the suggested attributes
// are drawn: rows of comma-separated words (as a rule three alike, two
// opposite), read as one sequence of words that ends with the end row of
// six "***".
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "kaldr2/analysis_state.h"

namespace kaldr2 {

inline constexpr int kBlockLength = 58;  // words read per suggestion
inline constexpr int kPickRange = 57;    // a pick runs from 1 to 57 within its block

// The words in reading order, the end row included.
const std::vector<std::string>& suggestionWords();
// The same words as they stand in the rows of the word data (the end row last).
const std::vector<std::vector<std::string>>& suggestionRows();

// The text the build compiles in: one row per line.
extern const char* const kSuggestionWordsText;

// Splits word data text into rows; blanks around a word are not part of it,
// empty lines are skipped.
std::vector<std::vector<std::string>> parseSuggestionRows(std::string_view text);

// Draws the 20 picks first, then reads the blocks of 58 words: suggestion k
// is word 58 * (k - 1) + pick k of `words`.
std::array<std::string, kSuggestions + 1> pickSuggestions(con::Rnd24& random, const std::vector<std::string>& words);

// Fills `suggestions` 1 to 20 of the analysis from the list.
void drawSuggestions();

}  // namespace kaldr2
