// The fixed banner of rows 1 to 23: the title box, the shade that frames
// the conversation area, the ruler under it, the advice box with the
// blinking name, and the box that tells about `review' and `quit'.
#include <string>

#include "console/colours.h"
#include "console/console.h"
#include "console/frame.h"
#include "vestro/vestro.h"

namespace vestro {
namespace {

using con::box::kDown, con::box::kShade;
using con::repeated;

// A row is written as one text of exactly 80 characters; the next row's
// text then starts at column 1 of the next row.
void row(const std::string& text) { con::write(text); }

std::string topRow() { return con::boxTop(78) + "  "; }
std::string bottomRow() { return con::boxBottom(78) + "  "; }
std::string shadeRow() { return repeated(78, kShade) + "  "; }
std::string boxRow(const std::string& text) {
  std::string inside = text;
  inside.resize(76, ' ');
  return kDown + inside + kDown + "  ";
}

void red() {
  con::textColor(con::kWhite);
  con::textBackground(con::kRed);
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

  row(repeated(2, kShade));
  con::textBackground(con::kGreen);
  row(" <-  REMEMBER TO KEEP YOUR REPLIES TO NO LONGER THAN THIS LENGTH  -> ");
  con::textBackground(con::kRed);
  row(repeated(7, kShade) + "  ");

  row(shadeRow());
  row(topRow());
  row(boxRow(" Remember I am looking for you to generate ideas . If we don't seem to"));
  row(boxRow(" be really getting anywhere in our conversation - try stimulating the"));
  row(boxRow(" conversation with a  wild  idea . KEEP YOUR REPLIES TO A SINGLE LINE."));
  row(boxRow(""));

  row(kDown + repeated(18, ' '));
  con::textColor(con::kYellow + con::kBlink);
  con::textBackground(con::kBlue);
  row("V    E    S    T     R     O");
  red();
  row(repeated(30, ' ') + kDown + "  ");

  row(boxRow(""));
  row(boxRow(" Entering `review' will move us onto reviewing the conversation. You"));
  row(boxRow(" cannot however return. Entering `quit' will return you to the menu."));
  row(bottomRow());

  con::textColor(con::kWhite);
  con::textBackground(con::kBlue);
}

}  // namespace vestro
