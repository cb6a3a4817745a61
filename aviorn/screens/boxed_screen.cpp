// The frame and the showing of the full-screen help texts.
#include <string>

#include "aviorn/screens/help_screens.h"
#include "aviorn/sim/keys.h"
#include "aviorn/sim/sim_state.h"
#include "console/console.h"

namespace {

constexpr int kLines = 24;
constexpr char kTopLeft = '\xC9', kTopRight = '\xBB', kBottomLeft = '\xC8', kBottomRight = '\xBC';
constexpr char kBar = '\xCD', kSide = '\xBA';

}  // namespace

std::vector<std::string> boxedScreenLines(const std::vector<PlacedText>& texts) {
  std::vector<std::string> lines(kLines, std::string(con::kCols, ' '));
  lines.front() = kTopLeft + std::string(77, kBar) + kTopRight + ' ';
  lines.back() = kBottomLeft + std::string(77, kBar) + kBottomRight + ' ';
  for (int row = 2; row < kLines; ++row) {
    lines[static_cast<std::size_t>(row - 1)][0] = kSide;
    lines[static_cast<std::size_t>(row - 1)][78] = kSide;
  }
  for (const PlacedText& t : texts) {
    std::string& line = lines[static_cast<std::size_t>(t.row - 1)];
    line.replace(static_cast<std::size_t>(t.col - 1), std::char_traits<char>::length(t.text), t.text);
  }
  return lines;
}

void showBoxedScreen(const std::vector<PlacedText>& texts) {
  con::clearScreen();
  for (const std::string& line : boxedScreenLines(texts)) con::write(line);
  sim().commandKey = lowerKey(con::readKey());
  con::clearScreen();
}
