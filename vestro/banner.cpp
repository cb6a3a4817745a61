// The fixed banner of rows 1 to 23: the title box, the shade that frames
// the conversation area, the ruler under it, the advice box with the
// blinking name, and the box that tells about `review' and `quit'.
#include <string>

#include "console/console.h"
#include "vestro/vestro.h"

namespace vestro {
namespace {

constexpr char kTopLeft = '\xC9', kTopRight = '\xBB', kBottomLeft = '\xC8', kBottomRight = '\xBC';
constexpr char kDouble = '\xCD', kVertical = '\xBA', kShade = '\xB1';

std::string rep(int n, char c) { return std::string(static_cast<std::size_t>(n), c); }

// A row is written as one text of exactly 80 characters; the next row's
// text then starts at column 1 of the next row.
void row(const std::string& text) { con::write(text); }

std::string topRow() { return kTopLeft + rep(76, kDouble) + kTopRight + "  "; }
std::string bottomRow() { return kBottomLeft + rep(76, kDouble) + kBottomRight + "  "; }
std::string shadeRow() { return rep(78, kShade) + "  "; }
std::string boxRow(const std::string& text) {
  std::string inside = text;
  inside.resize(76, ' ');
  return kVertical + inside + kVertical + "  ";
}

void red() {
  con::textColor(15);
  con::textBackground(4);
}

}  // namespace

void drawBanner() {
  const std::string symbols = "\xE5\xE6\xED\xEC\xE1\xEA\xE4";  // the title's Greek letters
  const std::string tail = "-\xE5\xE5\xE6\xED\xE6\xE1";
  red();
  row(topRow());
  row(boxRow(" " + symbols + "  I am the vestro : I can help you with your ideas " + symbols + " " + tail));
  row(bottomRow());
  for (int r = 4; r <= 11; ++r) row(shadeRow());

  row(rep(2, kShade));
  con::textBackground(2);
  row(" <-  REMEMBER TO KEEP YOUR REPLIES TO NO LONGER THAN THIS LENGTH  -> ");
  con::textBackground(4);
  row(rep(7, kShade) + "  ");

  row(shadeRow());
  row(topRow());
  row(boxRow(" Remember I am looking for you to generate ideas . If we don't seem to"));
  row(boxRow(" be really getting anywhere in our conversation - try stimulating the"));
  row(boxRow(" conversation with a  wild  idea . KEEP YOUR REPLIES TO A SINGLE LINE."));
  row(boxRow(""));

  row(kVertical + rep(18, ' '));
  con::textColor(30);
  con::textBackground(1);
  row("V    E    S    T     R     O");
  red();
  row(rep(30, ' ') + kVertical + "  ");

  row(boxRow(""));
  row(boxRow(" Entering `review' will move us onto reviewing the conversation. You"));
  row(boxRow(" cannot however return. Entering `quit' will return you to the menu."));
  row(bottomRow());

  con::textColor(15);
  con::textBackground(1);
}

}  // namespace vestro
