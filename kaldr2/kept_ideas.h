// The kept ideas as the output lists them.
#pragma once

#include <string>
#include <vector>

#include "kaldr2/analysis_state.h"

namespace kaldr2 {

// Kept ideas 1 to `maxKept`, up to the last one that is not empty; an empty
// idea before it stays in the list as an empty line.
std::vector<std::string> keptIdeaLines(const AnalysisState& st);

}  // namespace kaldr2
