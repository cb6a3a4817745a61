// The output of the kept ideas, to the screen or to the printer, once; then
// the analysis starts afresh.
#include "console/console.h"
#include "kaldr2/kaldr2.h"
#include "kaldr2/kept_ideas.h"
#include "kaldr2/screen_text.h"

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

[[noreturn]] void showOnScreen(const std::vector<std::string>& lines) {
  con::clearScreen();
  con::setPosition(1, 1);
  con::writeLine(repeated(77, '*'));
  con::lineEnd();
  for (std::size_t j = 1; j <= lines.size(); ++j) {
    con::writeLine(lines[j - 1]);
    if (j % 20 == 0) {
      writeAt(24, 5, "Press any key to continue ");
      con::lineEnd();
      waitForKey();
    }
  }
  con::lineEnd();
  con::writeLine("press any key to start again - you may exit at the menu screen.");
  waitForKey();
  restartProgram();
}

}  // namespace

void outputKeptIdeas() {
  const std::vector<std::string> lines = keptIdeaLines(analysis());
  for (;;) {
    if (chooseScreenOrPrinter() == 22) showOnScreen(lines);
    if (lines.empty()) restartProgram();  // nothing to print
    blanksAt(24, 5, 75);
    writeAt(24, 5, "Printing, please wait ...");
    con::PrintResult printed = con::printLines(lines);
    con::dropTypedKeys();  // typed while the print went: not meant for what comes next
    if (printed.ok) restartProgram();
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
