// The procedures of the morphological analysis. Each works on the one state
// record (analysis_state.h) and draws on the console; an analysis runs in one
// direction: title and options menu, dimensions, attributes, the review of
// combinations, the output of the kept ideas, and a fresh start.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "kaldr2/analysis_state.h"

namespace kaldr2 {

// ---- program flow, title and options menu ----
[[noreturn]] void startProgram();       // the program: start-up, then the title screen and the menu
[[noreturn]] void showTitleAndMenu();
void menuPointerUp();
void menuPointerDown();
void showHelp();                        // the three help screens
[[noreturn]] void restartProgram();     // ends the analysis; the user is back at a fresh title screen
// Thrown by restartProgram and caught only by startProgram: it unwinds the
// finished analysis, so that any number of analyses can follow one another.
struct FreshStart {};
void drawTitleScreen();
void drawOptionsMenu();

// ---- dimension and attribute entry ----
[[noreturn]] void enterDimensions();
void drawWorkScreen();
[[noreturn]] void enterAttributes();
void askKeepOrRefresh();
void searchSuggestions();
void showSearching();                   // the blinking word on the message row while words are drawn
void gridPointerUp();
void gridPointerDown();
void clearMessageRow();
void clearPromptRows();

// ---- combination review ----
[[noreturn]] void reviewCombinations();
void choicePointerUp();
void choicePointerDown();

// ---- output of kept ideas ----
[[noreturn]] void outputKeptIdeas();
void outputPointerUp();
void outputPointerDown();

// ---- keys and writing ----
// Waits until a key is there, without polling: one character, or "\0" and
// the scan code of an extended key.
std::string waitForKey();
inline std::string extendedKey(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }
using con::writeAt;
void blanksAt(int row, int col, int count);

// ---- typed entries ----
// Where a refused entry says "Redo from start": a place that breaks no
// frame, cleared by `width` blanks once an entry is taken.
struct RefusalNote {
  int row, col, width;
};
// An item typed at the cursor, at most `limit` characters; the cursor stays
// on its row. A refused item is blanked and read again at the same place.
std::string readField(std::string_view prompt, std::size_t limit, RefusalNote note);
// The same for a number, after "? "; the cursor then goes to the next row.
double readNumberField(std::size_t limit, RefusalNote note);

}  // namespace kaldr2
