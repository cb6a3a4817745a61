// Building the four attribute lists, one attribute per dimension in turn,
// each picked from the 20 suggested words or typed in; "999" moves on to
// the review of combinations.
#include <array>

#include "console/colours.h"
#include "console/console.h"
#include "kaldr2/kaldr2.h"
#include "kaldr2/suggestion_words.h"

namespace kaldr2 {

namespace {

// Entry 0 is a filler so that d indexes directly. The columns lie 17 apart, which leaves 3 free
// after each 14-wide cell.
constexpr std::array<int, kDimensions + 1> kAttributeColumn = {0, 3, 20, 37, 54};
// A typed attribute fits the 14 blanks that clear its cell; the suggested
// words are no longer. A refused entry says so on the message row.
constexpr std::size_t kAttributeLength = 14;
constexpr RefusalNote kRefusalNote{12, 5, 71};
constexpr const char* kPickMessage = "Use UP and DOWN keys to select attributes - ESCAPE to enter your own   ";

// The suggestion under the pointer.
const std::string& suggestionUnderPointer() {
  const AnalysisState& st = analysis();
  // The words run down each column, five to a column: row 18 with column 25 gives column 2 and
  // index 18 - 16 + 5 = 7.
  int column = (st.pickColumn - 10) / 15 + 1;
  return st.suggestions[static_cast<std::size_t>(st.pickRow - 16 + 5 * (column - 1))];
}

// One attribute step for dimension d; ends the entry (never returns) when
// "999" is typed or dimension 1 is full.
void attributeStep(int d) {
  AnalysisState& st = analysis();
  const int c = kAttributeColumn[static_cast<std::size_t>(d)];
  if (d == 1) {
    // The very first step has no words on show to keep, so it skips the question;
    // refreshSuggestions, 1 after a reset, then brings up the first set.
    if (st.pastFirstStep == 1) askKeepOrRefresh();
    st.pastFirstStep = 1;
  } else {
    askKeepOrRefresh();
  }
  if (st.refreshSuggestions == 1) searchSuggestions();

  blanksAt(9, c, 14);
  st.pickRow = 17;
  st.pickColumn = 10;
  writeAt(17, 7, "=>");
  if (d == 1) {
    writeAt(22, 5, "     Maximum sets  allowed : 100  so far you have generated ");
    con::writeNumber(st.nextSlot[1] - 1);
    con::lineEnd();
    writeAt(23, 5, "   Enter  999   to move on to considering opportunities");
  }

  // The reference is bound before the key loop, so nextSlot must already be within 1 to 100 and
  // must not move until the entry is stored.
  std::string& slot = st.attributeLists[d][st.nextSlot[d]];
  for (bool taken = false; !taken;) {
    std::string k = waitForKey();
    if (k == extendedKey(con::kScanUp)) {
      gridPointerUp();
    } else if (k == extendedKey(con::kScanDown)) {
      gridPointerDown();
    } else if (k == "\r") {
      blanksAt(st.pickRow, st.pickColumn - 3, 3);
      const std::string& word = suggestionUnderPointer();
      writeAt(9, c, word);
      st.lastKey = word;
      slot = word;
      taken = true;
    } else if (k == "\x1b") {
      con::setPosition(9, c);
      slot = readField("", kAttributeLength, kRefusalNote);
      st.lastKey = slot;
      taken = true;
    }
  }

  if (slot.empty()) slot = kNoEntry;
  // The text is searched, not compared, so an entry such as "x999" ends the input too. nextSlot is
  // not advanced and stays on the marker.
  if (st.lastKey.find("999") != std::string::npos) {
    slot = kEndMarker;
    reviewCombinations();  // never returns
  }
  ++st.nextSlot[d];
  // Testing dimension 1 is enough because it leads each round: once its slot 100 is filled,
  // nextSlot[1] is 101 and the review starts before the others take another turn.
  if (d == 1 && st.nextSlot[1] > kSlots) reviewCombinations();  // never returns
}

}  // namespace

void enterAttributes() {
  for (;;)
    for (int d = 1; d <= kDimensions; ++d) attributeStep(d);
}

void askKeepOrRefresh() {
  AnalysisState& st = analysis();
  clearMessageRow();
  writeAt(12, 5, "   Press ESCAPE to keep existing lists of words  or ENTER to continue  ");
  for (;;) {
    std::string k = waitForKey();
    if (k == "\x1b") {
      st.refreshSuggestions = 0;
      break;
    }
    if (k == "\r") {
      st.refreshSuggestions = 1;
      break;
    }
  }
  // The arrow must be erased here, while pickRow and pickColumn still hold its place;
  // attributeStep then sends the pointer back to the first word.
  blanksAt(st.pickRow, st.pickColumn - 3, 3);
  clearMessageRow();
  writeAt(12, 5, kPickMessage);
}

void searchSuggestions() {
  AnalysisState& st = analysis();
  showSearching();
  drawSuggestions();
  clearMessageRow();
  for (int column = 1; column <= 4; ++column) {
    int col = 10 + 15 * (column - 1);
    int width = column == 4 ? 16 : 15;
    // Blanking comes first, or a shorter word would leave the tail of a longer one behind it.
    for (int r = 17; r <= 21; ++r) blanksAt(r, col, width);
    for (int r = 17; r <= 21; ++r) writeAt(r, col, st.suggestions[static_cast<std::size_t>(r - 16 + 5 * (column - 1))]);
  }
  clearMessageRow();
  writeAt(12, 5, kPickMessage);
}

void showSearching() {
  clearMessageRow();
  con::textColor(con::kMagenta + con::kBlink);
  con::textBackground(con::kBlue);
  writeAt(12, 5, "                         SEARCHING   ");
  // Without this reset the texts written next would blink in magenta as well.
  con::textColor(con::kWhite);
  con::textBackground(con::kBlue);
  con::flush();
}

void gridPointerDown() {
  AnalysisState& st = analysis();
  // From the bottom row the pointer goes to row 16, one above the grid, so the shared increment
  // lands on 17 of the next column. In the last column 70 is cut back to 55, and the pointer
  // returns to the top of that same column.
  if (st.pickRow == 21) {
    blanksAt(21, st.pickColumn - 3, 3);
    st.pickRow = 16;
    st.pickColumn += 15;
  }
  if (st.pickColumn > 55) st.pickColumn = 55;
  ++st.pickRow;
  blanksAt(st.pickRow - 1, st.pickColumn - 3, 2);
  writeAt(st.pickRow, st.pickColumn - 3, "=>");
}

void gridPointerUp() {
  AnalysisState& st = analysis();
  // The mirror of gridPointerDown: row 22 lets the shared decrement land on 21 of the column to
  // the left. From row 17 of the first column, -5 is raised to 10, so the pointer drops to the
  // bottom of that column.
  if (st.pickRow == 17) {
    blanksAt(17, st.pickColumn - 3, 3);
    st.pickRow = 22;
    st.pickColumn -= 15;
  }
  if (st.pickColumn < 10) st.pickColumn = 10;
  --st.pickRow;
  blanksAt(st.pickRow + 1, st.pickColumn - 3, 2);
  writeAt(st.pickRow, st.pickColumn - 3, "=>");
}

}  // namespace kaldr2
