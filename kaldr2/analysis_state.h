// The one state record of the morphological analysis, shared by the program
// flow, the dimension and attribute entry, the combination review and the
// output of the kept ideas. Lists are indexed from 1, as the screens count.
#pragma once

#include <array>
#include <string>

#include "console/console.h"

namespace kaldr2 {

inline constexpr int kDimensions = 4;
inline constexpr int kSlots = 100;        // attributes a list can hold
inline constexpr int kSuggestions = 20;   // words on offer at once
inline constexpr int kKeptSlots = 500;    // room for kept ideas; only maxKept are used

// The three texts with fixed meanings in an attribute list.
inline constexpr const char* kNoMore = "no more";    // beyond the last attribute entered
inline constexpr const char* kNoEntry = "no entry";  // an empty entry the user confirmed
inline constexpr const char* kEndMarker = "";        // where "999" ended attribute entry

using AttributeList = std::array<std::string, kSlots + 1>;  // slots 1 to 100; [0] unused

struct AnalysisState {
  std::array<std::string, kDimensions + 1> dimensionNames;   // 1 to 4
  std::array<AttributeList, kDimensions + 1> attributeLists;  // 1 to 4
  std::array<int, kDimensions + 1> nextSlot{};                // 1 to 4
  std::array<std::string, kSuggestions + 1> suggestions;     // 1 to 20
  std::array<std::string, kKeptSlots + 1> keptIdeas;         // 1 to 500
  int keptCount = 1;
  int maxKept = 20;
  int refreshSuggestions = 1;
  int pastFirstStep = 0;
  int changingOneDimension = 0;
  con::Rnd24 random;  // seeded from the time of day at every start

  // Working values of the screens.
  int menuRow = 18;                    // options pointer, 18 to 20
  int pickRow = 17, pickColumn = 10;   // suggestion pointer: rows 17 to 21, columns 10/25/40/55
  std::string lastKey;                 // the last word taken or entry typed
  std::array<int, kDimensions + 1> comboIndex{};  // slot on show per dimension, 1 to 100
  std::array<bool, kDimensions + 1> nothingToShow{};  // a list without any usable slot
  int lastMove4 = 1;                   // direction of the last move in dimension 4
  int choiceRow = 8;                   // review pointer 8 to 14; output pointer 22 or 23
  int moveStep = 0;
  std::string combinationText;
};

// The record of the running analysis.
AnalysisState& analysis();
// A fresh record with the start values; the generator is not seeded.
void resetAnalysis();

}  // namespace kaldr2
