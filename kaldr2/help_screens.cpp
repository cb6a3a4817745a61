// The three help screens of the options menu: what morphological analysis
// is, how the program helps, and what to remember at the review stage.
#include <vector>

#include "console/console.h"
#include "kaldr2/kaldr2.h"
#include "console/frame.h"

namespace kaldr2 {

namespace {

// Row and column count from 1, as on the screen. The text is a pointer to a string literal, which
// lives as long as the program, so nothing has to be freed or copied.
struct HelpLine {
  int row, col;
  const char* text;
};

// Clears the screen and draws one help screen in a box from row 1 to `bottomRow`.
void drawHelpScreen(const char* heading, int bottomRow, const std::vector<HelpLine>& lines) {
  // The whole box goes up before any text: each middle row is blank inside and would wipe a
  // heading or line already standing in it.
  con::clearScreen();
  writeAt(1, 1, con::boxTop(78));
  // Stops one short of `bottomRow`, which gets the closing edge; with 22, the middles are rows 2
  // to 21.
  for (int r = 2; r < bottomRow; ++r) writeAt(r, 1, con::boxMiddle(78));
  writeAt(bottomRow, 1, con::boxBottom(78));
  writeAt(2, 27, heading);
  // Nothing here wraps or checks a line. Text starting in column 6 has 72 columns, 6 to 77, before
  // it reaches the right edge in column 78.
  for (const HelpLine& l : lines) writeAt(l.row, l.col, l.text);
  // The prompt takes the last row inside the box, so help text must end above it: with `bottomRow`
  // 22 it stands in row 21, and the last line of that screen in row 19.
  writeAt(bottomRow - 1, 23, "Press any key to continue");
}

const std::vector<HelpLine> kHelp1 = {
    {4, 6, "KALDRO starts by asking you for four dimensions of the new concept you"},
    {5, 6, "want to develop - the headings under which its features can be listed."},
    {6, 6, "If the concept is a product, the four dimensions could be:"},
    {7, 8, "(1) Material involved  (2) Shape  (3) Size     (4) Users"},
    {9, 6, "The first step of morphological analysis is to find the most important"},
    {10, 6, "dimensions of the problem and to list attributes for each of them."},
    {11, 6, "Take a new carton for toothpaste as an example:"},
    {13, 9, "Material :  cardboard, plastic, metal ..."},
    {14, 9, "Shape    :  long and narrow, short and fat, pyramid ..."},
    {15, 9, "Size     :  large, medium, huge ..."},
    {16, 9, "Users    :  children, adults, tooth decay conscious ..."},
    {18, 6, "The list of attributes for each dimension can be as long as you like."},
};

// The last sentence breaks off at "but they" and goes on in the first line of `kHelp3`, so these
// two screens must follow each other in this order.
const std::vector<HelpLine> kHelp2 = {
    {4, 6, "The next step is to take combinations of attributes, one from each"},
    {5, 6, "dimension, and to examine whether a combination is a new idea or an"},
    {6, 6, "insight - for a product, perhaps a market opportunity that has not"},
    {7, 6, "yet been exploited.  For example:"},
    {9, 9, "Material       Shape         Size       User"},
    {10, 9, "Metal          Pyramid      Huge      Children"},
    {12, 6, "There are no right and wrong answers, only ideas."},
    {14, 6, "The program helps you in two ways.  It records the attributes you"},
    {15, 6, "enter and makes it easy to examine and record the combinations that"},
    {16, 6, "interest you.  It also suggests attributes for you to choose from -"},
    {17, 6, "twenty words drawn at random each time, which you may take or leave"},
    {18, 6, "for words of your own."},
    {19, 6, "Kaldro's suggestions for attributes can be off-beat, but they"},
};

// Opens in the middle of the sentence that ends `kHelp2`; a change to either half has to fit the
// other.
const std::vector<HelpLine> kHelp3 = {
    {4, 6, "can lead to very novel and stunning ideas - eg;  Sleepy shape."},
    {6, 6, "Most options are chosen with the arrow keys: move the pointer to the"},
    {7, 6, "option you want and press ENTER.  You can also type in suggestions of"},
    {8, 6, "your own, and at the review stage you can re-enter a selected"},
    {9, 6, "combination in your own words before you keep it."},
    {11, 6, "Do remember at the review stage that once you have selected the ideas"},
    {12, 6, "for printing out to the screen or paper - ALL THE ATTRIBUTES you"},
    {13, 6, "previously selected will be lost. You cannot return to re-examine"},
    {14, 6, "the attributes."},
};

}  // namespace

// Returns while the third screen is still showing. The caller, showTitleAndMenu, waits for the key
// that leaves it and then redraws the menu; a full wait here as well would ask for two presses. An
// arrow key arrives as two codes, but waitForKey takes both in one call, so it turns one page and
// not two.
void showHelp() {
  drawHelpScreen("Help (1)", 23, kHelp1);
  waitForKey();
  drawHelpScreen("Help (2)", 22, kHelp2);
  waitForKey();
  drawHelpScreen("Help (3)", 23, kHelp3);
  con::pollKey();  // only a key that is already waiting; the menu waits for the next
}

}  // namespace kaldr2
