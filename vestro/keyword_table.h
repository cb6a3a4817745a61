// The fixed tables of the keyword engine: 56 keyword groups and their end
// group, 16 pronoun swaps and their end pair, 13 generic remarks.
#pragma once

#include <array>
#include <string_view>

namespace vestro {

struct KeywordGroup {
  std::string_view keyword;
  std::array<std::string_view, 3> answers;  // an answer ending in "*" echoes the user's words
};

struct SwapPair {
  std::string_view from;
  std::string_view to;
};

inline constexpr int kKeywordGroups = 56;
inline constexpr int kSwapPairs = 16;
inline constexpr int kGenericRemarks = 13;
inline constexpr std::string_view kEndMark = "*";

extern const std::array<KeywordGroup, kKeywordGroups + 1> keywordTable;  // last: the end group
extern const std::array<SwapPair, kSwapPairs + 1> swapPairs;              // last: the end pair
extern const std::array<std::string_view, kGenericRemarks> genericRemarks;

inline bool isEchoAnswer(std::string_view answer) { return !answer.empty() && answer.back() == '*'; }

}  // namespace vestro
