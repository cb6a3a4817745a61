// The pieces the decision dialogs share: the frame of the route dialogs, the
// entry of a typed line and the closing key.
#pragma once

#include <string>

namespace aviorn {

// Row 15: 78 hyphens in the colour in force; then colour 14, the question on
// row 16, the route picker, and the chosen route's code on row 16 at codeCol.
// Returns the route chosen.
int openRouteDialog(const char* question, int codeCol);

// Row 17: the label and the present value ("%4.0f"), then a line break.
void writePresentValue(const char* label, float value);

// Reads a line where the cursor stands and writes it again there (tabs
// showing as blanks); the cursor is left after the text.
std::string readEntry();

// The closing prompt and key (into answerKey). With tabRule, a typed line
// holding a tab clears the whole screen after the key. Leaves colour 15.
void closeDialog(const char* prompt, const std::string& typed, bool tabRule);

}  // namespace aviorn
