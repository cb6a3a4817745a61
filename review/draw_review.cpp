// The review screen: a bright white double-line box on blue; row 2 the
// header with the number of records, rows 4 to 22 one record each, row 24
// the key help or a message.
#include <string>

#include "console/colours.h"
#include "console/console.h"
#include "console/frame.h"
#include "console/idea_log.h"
#include "review/review.h"

namespace review {

namespace {

using namespace con::box;
using con::drawCentred, con::drawText, con::kBlue, con::kWhite, con::kYellow;
constexpr int kHeaderRow = 2, kFooterRow = 24;
constexpr int kTextCol = 9;  // the record's 70 characters take columns 9 to 78

void drawBoxRow(int row, char left, char fill, char right) { con::drawBoxRow(row, left, fill, right, kWhite); }

// Blanks columns 2 to 79 of a row inside the box.
void blankInside(int row) { drawText(row, 2, std::string(con::kCols - 2, ' '), kWhite); }

// Record bytes go straight into the cells, so that every byte value, line
// feed included, shows as its code page 437 character.
void putBytes(int row, int col, const std::string& bytes, int fg) {
  con::Screen& s = con::screen();
  for (std::size_t i = 0; i < bytes.size() && col + static_cast<int>(i) < con::kCols; ++i)
    s.cell(row, col + static_cast<int>(i)) =
        con::Cell{static_cast<std::uint8_t>(bytes[i]), static_cast<std::uint8_t>(fg), false, kBlue};
}

std::string countText() {
  const ReviewState& r = reviewState();
  int n = recordCount();
  std::string text = recordsText();
  if (r.partialLength > 0)
    text += " (* no. " + std::to_string(n) + " partial: " + std::to_string(r.partialLength) + " of " +
            std::to_string(con::kIdeaRecordLength) + " bytes)";
  return text;
}

void drawFrame() {
  con::setManner(con::Manner::Deferred);
  con::setWindow(1, con::kRows);
  con::textBackground(kBlue);
  con::textColor(kWhite);
  con::clearScreen();
  drawBoxRow(1, kTopLeft, kAcross, kTopRight);
  for (int row = 2; row < con::kRows; ++row) drawBoxRow(row, kDown, ' ', kDown);
  drawBoxRow(3, kThinTeeLeft, kThinAcross, kThinTeeRight);
  drawBoxRow(23, kThinTeeLeft, kThinAcross, kThinTeeRight);
  drawBoxRow(con::kRows, kBottomLeft, kAcross, kBottomRight);
  drawText(kHeaderRow, 3, "The last conversation", kYellow);
}

}  // namespace

void drawReviewScreen() {
  drawFrame();
  std::string count = countText();
  drawText(kHeaderRow, 79 - static_cast<int>(count.size()), count, kWhite);
  drawRecordPage();
  drawFooter();
}

void drawRecordPage() {
  const ReviewState& r = reviewState();
  for (int i = 0; i < kPageRows; ++i) {
    int row = kFirstRecordRow + i;
    int n = r.topRecord + i;
    blankInside(row);
    if (n > recordCount()) continue;
    std::string line = recordLine(n);
    drawText(row, 3, line.substr(0, 4), kWhite);
    drawText(row, 7, line.substr(4, 1), line[4] == '*' ? kYellow : kWhite);
    putBytes(row, kTextCol, line.substr(6), kWhite);
  }
  if (recordCount() == 0) drawText(kFirstRecordRow, kTextCol, "The idea log is empty.", kWhite);
}

void drawFooter() {
  const ReviewState& r = reviewState();
  blankInside(kFooterRow);
  if (!r.statusText.empty()) {
    drawText(kFooterRow, 3, r.statusText.substr(0, con::kCols - 4), kYellow);
  } else {
    drawText(kFooterRow, 3, "Up Down PgUp PgDn Home End: page    P: print    ESC or Q: back to the menu",
             kWhite);
  }
  con::textColor(kWhite);
}

void showLogMissing() {
  const ReviewState& r = reviewState();
  const std::string theLog = "The idea log, the file " + std::string(con::kIdeaLogName) + " in this folder, ";
  drawFrame();
  drawCentred(10, "There is no conversation to review.", kYellow);
  if (r.readError.empty()) {
    drawCentred(12, theLog + "was not found.", kWhite);
  } else {
    drawCentred(12, theLog + "cannot be read:", kWhite);
    drawCentred(13, r.readError + ".", kWhite);
  }
  drawCentred(15, "Press any key to return to the menu.", kWhite);
  con::readKey();
  leaveReview();  // never returns
}

}  // namespace review
