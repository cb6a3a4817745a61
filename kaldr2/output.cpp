// The output of the kept ideas, to the screen or to the printer, once; then
// the analysis starts afresh.
#include <algorithm>

#include "console/console.h"
#include "kaldr2/kaldr2.h"
#include "kaldr2/kept_ideas.h"
#include "console/frame.h"

namespace kaldr2 {

std::vector<std::string> keptIdeaLines(const AnalysisState& st) {
  int last = 0;
  for (int j = 1; j <= st.maxKept && j <= kKeptSlots; ++j)
    if (!st.keptIdeas[static_cast<std::size_t>(j)].empty()) last = j;
  return std::vector<std::string>(st.keptIdeas.begin() + 1, st.keptIdeas.begin() + 1 + last);
}

namespace {

// Screen (row 22) or printer (row 23), chosen on the review screen.
int chooseScreenOrPrinter() {
  AnalysisState& st = analysis();
  writeAt(21, 5, "  To review selections select screen or printer               ");
  writeAt(22, 10, "screen    <= ");
  writeAt(23, 10, "printer     ");
  st.choiceRow = 22;
  for (;;) {
    std::string k = waitForKey();
    if (k == extendedKey(con::kScanUp)) outputPointerUp();
    else if (k == extendedKey(con::kScanDown)) outputPointerDown();
    else if (k == "\r") return st.choiceRow;
  }
}

// The screen list in pages drawn in place: the row of asterisks, an empty
// row, then as many ideas as rows 3 to 22 hold, a long idea taking the rows
// it wraps onto. A page that is full, and the 20th idea, wait for a key with
// "Press any key to continue " on row 24, so every idea is on the screen at
// some pause; the closing message follows the last idea after an empty row,
// or takes the place of the pause on row 24. Nothing scrolls.
constexpr int kFirstIdeaRow = 3;
constexpr int kLastIdeaRow = 22;
constexpr int kPauseRow = 24;

void startPage() {
  con::clearScreen();
  writeAt(1, 1, con::repeated(77, '*'));
}

int rowsTaken(const std::string& idea) {
  return std::max(1, (static_cast<int>(idea.size()) + con::kCols - 1) / con::kCols);
}

void pauseForKey() {
  writeAt(kPauseRow, 5, "Press any key to continue ");
  waitForKey();
}

[[noreturn]] void showOnScreen(const std::vector<std::string>& lines) {
  startPage();
  int row = kFirstIdeaRow;
  bool paused = false;  // the last thing shown was the pause after a page or the 20th idea
  for (std::size_t j = 1; j <= lines.size(); ++j) {
    const std::string& idea = lines[j - 1];
    if (paused || row + rowsTaken(idea) - 1 > kLastIdeaRow) {
      if (!paused) pauseForKey();
      startPage();
      row = kFirstIdeaRow;
    }
    writeAt(row, 1, idea);
    row += rowsTaken(idea);
    paused = j % 20 == 0;
    if (paused) pauseForKey();
  }
  const std::string closing = "press any key to start again - you may exit at the menu screen.";
  if (paused) {
    blanksAt(kPauseRow, 1, con::kCols);
    writeAt(kPauseRow, 1, closing);
  } else {
    writeAt(row + 1, 1, closing);
  }
  waitForKey();
  restartProgram();  // never returns
}

}  // namespace

void outputKeptIdeas() {
  const std::vector<std::string> lines = keptIdeaLines(analysis());
  for (;;) {
    if (chooseScreenOrPrinter() == 22) showOnScreen(lines);  // never returns
    if (lines.empty()) restartProgram();  // never returns; nothing to print
    blanksAt(24, 5, 75);
    writeAt(24, 5, "Printing, please wait ...");
    con::PrintResult printed = con::printLines(lines);
    con::dropTypedKeys();  // typed while the print went: not meant for what comes next
    if (printed.ok) restartProgram();  // never returns
    // Nothing is lost: say what went wrong and offer the choice again.
    blanksAt(24, 5, 75);
    writeAt(24, 5, ("Not printed: " + printed.error).substr(0, 75));
  }
}

void outputPointerUp() {
  AnalysisState& st = analysis();
  if (st.choiceRow > 22) {
    --st.choiceRow;
    blanksAt(st.choiceRow + 1, 20, 3);
    writeAt(st.choiceRow, 20, "<=");
  }
}

void outputPointerDown() {
  AnalysisState& st = analysis();
  if (st.choiceRow < 23) {
    ++st.choiceRow;
    blanksAt(st.choiceRow - 1, 20, 3);
    writeAt(st.choiceRow, 20, "<=");
  }
}

}  // namespace kaldr2
