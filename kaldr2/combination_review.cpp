// The review of combinations: one attribute of each dimension on show, moved
// back or forth one slot at a time, kept as it is or rephrased, until Review
// or the 20th kept idea.
#include <algorithm>

#include "console/console.h"
#include "kaldr2/kaldr2.h"
#include "console/frame.h"
#include "kaldr2/slot_choice.h"

namespace kaldr2 {

namespace {

// A rephrase fills at most the rest of row 21 after its prompt and row 22;
// a refused one says so on row 24. Both rows are blanked after every step.
constexpr std::size_t kRephraseLength = 65 + 80;
constexpr RefusalNote kRefusalNote{24, 5, 15};
// The lines of the combination stay inside the box: columns 5 to 45.
constexpr std::size_t kComboLineLength = 41;

// The attribute of dimension d on show.
std::string shownAttribute(int d) {
  const AnalysisState& st = analysis();
  if (st.nothingToShow[d]) return "";
  return st.attributeLists[d][st.comboIndex[d]];
}

void drawChoicePanel() {
  writeAt(6, 50, "           Move");
  writeAt(7, 50, "     Forward   Backward");
  writeAt(8, 50, "     <-     *     ->   ");
  writeAt(9, 50, "     <-     *     ->   ");
  writeAt(10, 50, "     <-     *     ->  ");
  writeAt(11, 50, "     <-     *     ->  ");
  writeAt(12, 50, "     Keep             ");
  writeAt(13, 50, "     Rephrase         ");
  writeAt(14, 50, "     Review           ");
}

// Waits until a key chooses something: a move on rows 8 to 11, or ENTER on rows 12 to 14.
void waitForChoice() {
  AnalysisState& st = analysis();
  for (;;) {
    std::string k = waitForKey();
    bool onMove = st.choiceRow >= 8 && st.choiceRow <= 11;
    if (k == extendedKey(con::kScanUp)) {
      choicePointerUp();
    } else if (k == extendedKey(con::kScanDown)) {
      choicePointerDown();
    } else if (k == extendedKey(con::kScanLeft) && onMove) {
      st.moveStep = 7 - st.choiceRow;
      return;
    } else if (k == extendedKey(con::kScanRight) && onMove) {
      st.moveStep = st.choiceRow - 7;
      return;
    } else if (k == "\r" && !onMove) {
      return;
    }
  }
}

void reviewStep() {
  AnalysisState& st = analysis();
  // Dimension 4 never shows "no more", nor a slot that cannot be shown.
  if (!st.nothingToShow[4]) {
    if (st.attributeLists[4][st.comboIndex[4]] == kNoMore && st.comboIndex[4] > 1) --st.comboIndex[4];
    st.comboIndex[4] = slotToShow(st.attributeLists[4], st.comboIndex[4], st.lastMove4);
  }
  st.combinationText = shownAttribute(1);
  for (int d = 2; d <= kDimensions; ++d) st.combinationText += " " + shownAttribute(d);

  for (int r = 8; r <= 11; ++r) blanksAt(r, 5, 41);
  for (int d = 1; d <= kDimensions; ++d)
    if (!st.dimensionNames[d].empty())
      writeAt(7 + d, 5, (st.dimensionNames[d] + " : " + shownAttribute(d)).substr(0, kComboLineLength));
  drawChoicePanel();
  blanksAt(23, 10, 3);
  writeAt(23, 10, "Enter choice ");
  con::lineEnd();
  writeAt(st.choiceRow, 74, "<=");

  waitForChoice();
  int c = st.choiceRow - 7;
  if (c == 5) {
    st.keptIdeas[st.keptCount] = st.combinationText;
    ++st.keptCount;
    con::beep();
    writeAt(20, 5, " ideas kept now ");
    con::writeNumber(st.keptCount - 1);
    con::lineEnd();
  } else if (c == 6) {
    blanksAt(21, 5, 63);
    con::setPosition(21, 5);
    st.combinationText = readField("Rephrase : ", kRephraseLength, kRefusalNote);
    st.keptIdeas[st.keptCount] = st.combinationText;
    ++st.keptCount;
  } else if (c == 7) {
    st.keptCount = kKeptSlots + 1;
  } else {
    st.comboIndex[c] += st.moveStep / c;
    if (c == 4) st.lastMove4 = st.moveStep < 0 ? -1 : 1;
  }
  if (c != 7)
    for (int d = 1; d <= kDimensions; ++d) st.comboIndex[d] = std::clamp(st.comboIndex[d], 1, kSlots);
  blanksAt(21, 5, 76);  // to the end of both rows, where a long rephrase reaches
  blanksAt(22, 1, 80);
}

}  // namespace

void reviewCombinations() {
  AnalysisState& st = analysis();
  con::clearScreen();
  writeAt(3, 1, "    The dimensions you entered were:");
  std::string names = st.dimensionNames[1];
  for (int d = 2; d <= kDimensions; ++d) names += " " + st.dimensionNames[d];
  writeAt(4, 5, names);
  writeAt(6, 1, con::boxTop(49));
  for (int r = 7; r <= 13; ++r) writeAt(r, 1, con::boxMiddle(49));
  writeAt(14, 1, con::boxBottom(49));
  for (int r = 7; r <= 10; ++r) blanksAt(r, 3, 42);

  st.keptCount = 1;
  st.choiceRow = 8;
  for (int d = 1; d <= kDimensions; ++d) st.comboIndex[d] = 1;
  if (st.attributeLists[1][1] == kEndMarker) outputKeptIdeas();  // never returns; nothing to review

  // A first slot that cannot be shown gives way to the first usable one.
  st.lastMove4 = 1;
  for (int d = 1; d <= kDimensions; ++d) {
    int s = slotToShow(st.attributeLists[d], 1, 1);
    st.nothingToShow[d] = s == 0;
    if (s != 0) st.comboIndex[d] = s;
  }

  for (;;) {
    reviewStep();
    if (st.keptCount > st.maxKept) outputKeptIdeas();  // never returns
  }
}

void choicePointerUp() {
  AnalysisState& st = analysis();
  if (st.choiceRow > 8) {
    blanksAt(st.choiceRow, 74, 3);
    --st.choiceRow;
    writeAt(st.choiceRow, 74, "<=");
  }
}

void choicePointerDown() {
  AnalysisState& st = analysis();
  if (st.choiceRow < 14) {
    ++st.choiceRow;
    blanksAt(st.choiceRow - 1, 74, 3);
    writeAt(st.choiceRow, 74, "<=");
  }
}

}  // namespace kaldr2
