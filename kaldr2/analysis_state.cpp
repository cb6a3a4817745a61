/*
 * Keeps the one analysis record, built on first use; a reset assigns over it, so references
 * already held stay valid.
 */
#include "kaldr2/analysis_state.h"

namespace kaldr2 {

namespace {
AnalysisState& record() {
  static AnalysisState state;
  return state;
}
}  // namespace

AnalysisState& analysis() { return record(); }

void resetAnalysis() {
  AnalysisState& st = record();
  st = AnalysisState{};
  for (int d = 1; d <= kDimensions; ++d)
    for (int slot = 1; slot <= kSlots; ++slot) st.attributeLists[d][slot] = kNoMore;
}

}  // namespace kaldr2
