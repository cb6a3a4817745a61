// The title screen and the options menu, each written as 24 whole rows from
// the top left so that nothing scrolls.
#include <vector>

#include "console/console.h"
#include "kaldr2/kaldr2.h"
#include "console/frame.h"

namespace kaldr2 {

namespace {

// Rows 1 to 23 of the title: two boxes side by side in each half, columns 79 and 80 blank.
std::vector<std::string> titleRows() {
  // A pair is 37 + 41 + 2 = 80 columns, a full screen row, so it leaves nothing of an earlier
  // screen beside the boxes.
  auto pair = [](std::string left, std::string right) { return left + right + "  "; };
  // Entry 0 stays unused so that the index is the screen row.
  std::vector<std::string> rows(24);
  for (int r = 1; r <= 23; ++r) {
    // The upper boxes run from row 1 to 11, the lower ones from row 12 to 23.
    bool top = r == 1 || r == 12;
    bool bottom = r == 11 || r == 23;
    if (top) rows[r] = pair(con::boxTop(37), con::boxTop(41));
    else if (bottom) rows[r] = pair(con::boxBottom(37), con::boxBottom(41));
    else rows[r] = pair(con::boxMiddle(37), con::boxMiddle(41));
  }
  // Text is laid over finished rows, so it has to come after the loop, which assigns each row
  // whole. The right box begins in column 38, hence columns such as 45 for its text.
  con::place(rows[3], 6, "version 1.2");
  con::place(rows[6], 6, "KALDRO   is a creative");
  con::place(rows[8], 6, "problem solving program");
  con::place(rows[6], 45, "Kaldro   is an analytical");
  con::place(rows[8], 49, "Tool");
  con::place(rows[20], 10, "1989");
  con::place(rows[22], 4, "Press any key to start");

  // The picture in the lower right box.
  using namespace con::box;
  con::place(rows[15], 52, con::repeated(12, kLowerHalf));
  // The widest row of the picture: 4 + 5 + 1 + 10 + 1 + 10 = 31 characters, columns 43 to 73,
  // inside the right box, which ends in column 78.
  con::place(rows[16], 43, con::repeated(4, kLeftAngle) + con::repeated(5, kRightAngle) + kUpperHalf + con::repeated(10, kRightAngle) +
                          kUpperHalf + con::repeated(10, kRightAngle));
  con::place(rows[17], 52, std::string(1, kUpperHalf));
  con::place(rows[17], 56, std::string(1, kLeftAngle));
  con::place(rows[17], 63, std::string(1, kUpperHalf));
  con::place(rows[18], 52, std::string(1, kUpperHalf));
  con::place(rows[18], 56, std::string(1, kLeftAngle));
  con::place(rows[18], 63, std::string(1, kLowerHalf));
  con::place(rows[19], 52, kUpperHalf + con::repeated(11, kLowerHalf));
  for (int r = 20; r <= 22; ++r) {
    con::place(rows[r], 52, std::string(1, kUpperHalf));
    con::place(rows[r], 56, std::string(1, kLeftAngle));
  }
  return rows;
}

}  // namespace

void drawTitleScreen() {
  con::setPosition(1, 1);
  std::vector<std::string> rows = titleRows();
  for (int r = 1; r <= 23; ++r) con::write(rows[r]);
  con::write(con::repeated(79, ' '));  // row 24; the cursor stays on it
}

// Draws no pointer: showTitleAndMenu writes it afterwards, as the box rows drawn here would blank
// it.
void drawOptionsMenu() {
  con::setPosition(1, 1);
  con::write(con::boxTop(79));
  for (int r = 2; r <= 23; ++r) con::write(con::boxMiddle(79));
  con::write(con::boxBottom(79));

  const std::string group = "\xEC\xE8\xE4\xE2\xE4\xE8";  // 236 232 228 226 228 232
  std::string band;
  // Six groups make 36 characters and the tail adds 29, so the band fills columns 7 to 71, within
  // the box.
  for (int i = 0; i < 6; ++i) band += group;
  band += "\xEC\xE8\xE8\xE4\xE2\xE4\xE8\xEC\xE8\xE4\xE2\xE4\xE8\xE8\xEC\xEC\xE8\xE4\xE2\xEC\xE8\xE4\xE2\xEC\xE8\xE4\xE2\xEC\xE4";
  writeAt(2, 7, band);
  writeAt(5, 25, "Version       1.2");
  writeAt(10, 6, con::repeated(69, '*'));
  writeAt(13, 30, "K A L D R O");
  writeAt(16, 9, "********************** OPTIONS *********************");
  // The rows of the three options are tied to showTitleAndMenu, which takes `menuRow` - 17 as the
  // choice: row 18 is 1, row 20 is 3. Moving or reordering them needs the same change there and in
  // the limits of the pointer procedures. The text starts in column 8 because "=>" fills columns 6
  // and 7.
  writeAt(18, 8, "1. Generate New Insights");
  writeAt(19, 8, "2. Help / Overview");
  writeAt(20, 8, "3. Terminate");
  writeAt(23, 8, "Use arrow keys to select and press ENTER");
}

}  // namespace kaldr2
