// The title screen and the options menu, each written as 24 whole rows from
// the top left so that nothing scrolls.
#include <vector>

#include "console/console.h"
#include "kaldr2/kaldr2.h"
#include "kaldr2/screen_text.h"

namespace kaldr2 {

namespace {

// Rows 1 to 23 of the title: two boxes side by side in each half, columns 79 and 80 blank.
std::vector<std::string> titleRows() {
  auto pair = [](std::string left, std::string right) { return left + right + "  "; };
  std::vector<std::string> rows(24);
  for (int r = 1; r <= 23; ++r) {
    bool top = r == 1 || r == 12;
    bool bottom = r == 11 || r == 23;
    if (top) rows[r] = pair(boxTop(37), boxTop(41));
    else if (bottom) rows[r] = pair(boxBottom(37), boxBottom(41));
    else rows[r] = pair(boxMiddle(37), boxMiddle(41));
  }
  place(rows[3], 6, "version 1.2");
  place(rows[6], 6, "KALDRO   is a creative");
  place(rows[8], 6, "problem solving program");
  place(rows[6], 45, "Kaldro   is an analytical");
  place(rows[8], 49, "Tool");
  place(rows[20], 10, "1989");
  place(rows[22], 4, "Press any key to start");

  // The picture in the lower right box.
  using namespace cp;
  place(rows[15], 52, repeated(12, kLowerHalf));
  place(rows[16], 43, repeated(4, kLeftAngle) + repeated(5, kRightAngle) + kUpperHalf + repeated(10, kRightAngle) +
                          kUpperHalf + repeated(10, kRightAngle));
  place(rows[17], 52, std::string(1, kUpperHalf));
  place(rows[17], 56, std::string(1, kLeftAngle));
  place(rows[17], 63, std::string(1, kUpperHalf));
  place(rows[18], 52, std::string(1, kUpperHalf));
  place(rows[18], 56, std::string(1, kLeftAngle));
  place(rows[18], 63, std::string(1, kLowerHalf));
  place(rows[19], 52, kUpperHalf + repeated(11, kLowerHalf));
  for (int r = 20; r <= 22; ++r) {
    place(rows[r], 52, std::string(1, kUpperHalf));
    place(rows[r], 56, std::string(1, kLeftAngle));
  }
  return rows;
}

}  // namespace

void drawTitleScreen() {
  con::setPosition(1, 1);
  std::vector<std::string> rows = titleRows();
  for (int r = 1; r <= 23; ++r) con::write(rows[r]);
  con::write(repeated(79, ' '));  // row 24; the cursor stays on it
}

void drawOptionsMenu() {
  con::setPosition(1, 1);
  con::write(boxTop(79));
  for (int r = 2; r <= 23; ++r) con::write(boxMiddle(79));
  con::write(boxBottom(79));

  const std::string group = "\xEC\xE8\xE4\xE2\xE4\xE8";  // 236 232 228 226 228 232
  std::string band;
  for (int i = 0; i < 6; ++i) band += group;
  band += "\xEC\xE8\xE8\xE4\xE2\xE4\xE8\xEC\xE8\xE4\xE2\xE4\xE8\xE8\xEC\xEC\xE8\xE4\xE2\xEC\xE8\xE4\xE2\xEC\xE8\xE4\xE2\xEC\xE4";
  writeAt(2, 7, band);
  writeAt(5, 25, "Version       1.2");
  writeAt(10, 6, repeated(69, '*'));
  writeAt(13, 30, "K A L D R O");
  writeAt(16, 9, "********************** OPTIONS *********************");
  writeAt(18, 8, "1. Generate New Insights");
  writeAt(19, 8, "2. Help / Overview");
  writeAt(20, 8, "3. Terminate");
  writeAt(23, 8, "Use arrow keys to select and press ENTER");
}

}  // namespace kaldr2
