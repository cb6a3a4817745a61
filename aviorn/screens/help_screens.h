// The four help screens and the abbreviations screen: fixed texts of 24 lines
// of 80 characters in a double-line box, each closed by one key that is kept
// as the loop's last command key.
#pragma once

#include <string>
#include <vector>

namespace aviorn {

struct PlacedText {
  int row;   // 1 to 24
  int col;   // column of the first character
  const char* text;
};

// The texts of help screen 1 to 4.
const std::vector<PlacedText>& helpScreenTexts(int screen);

// The 24 lines of a boxed screen holding the texts (code page 437).
std::vector<std::string> boxedScreenLines(const std::vector<PlacedText>& texts);

// Writes the lines from row 1, column 1 of the cleared screen, reads the
// closing key into commandKey and clears the screen again.
void showBoxedScreen(const std::vector<PlacedText>& texts);

}  // namespace aviorn
