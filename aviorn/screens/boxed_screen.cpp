// The frame and the showing of the full-screen help texts.
#include <string>

#include "aviorn/screens/help_screens.h"
#include "aviorn/screens/keys.h"
#include "aviorn/sim/sim_state.h"
#include "console/console.h"
#include "console/frame.h"

namespace aviorn {

namespace {

constexpr int kLines = 24;

}  // namespace

std::vector<std::string> boxedScreenLines(const std::vector<PlacedText>& texts) {
  std::vector<std::string> lines(kLines, std::string(con::kCols, ' '));
  // The frame is 79 wide and a blank fills column 80. The lines are written without line breaks,
  // so each must keep its full width.
  lines.front() = con::boxTop(79) + ' ';
  lines.back() = con::boxBottom(79) + ' ';
  for (int row = 2; row < kLines; ++row) lines[static_cast<std::size_t>(row - 1)] = con::boxMiddle(79) + ' ';
  // Texts go in last because the frame assigns whole lines.
  for (const PlacedText& t : texts) con::place(lines[static_cast<std::size_t>(t.row - 1)], t.col, t.text);
  return lines;
}

void showBoxedScreen(const std::vector<PlacedText>& texts) {
  con::clearScreen();
  for (const std::string& line : boxedScreenLines(texts)) con::write(line);
  // If this key is a digit from 1 to 6, the loop's next redrawPass also draws that page.
  sim().commandKey = lowerKey(con::readKey());
  con::clearScreen();
}

}  // namespace aviorn
