// Naming the four dimensions, with the chance to correct any of them.
#include <array>
#include <cmath>

#include "console/console.h"
#include "kaldr2/kaldr2.h"

namespace kaldr2 {

namespace {

// A name fills at most the 14 letters the prompt offers, so it stays in its
// cell; the number of a dimension fits within the prompt rows' blanks.
constexpr std::size_t kNameLength = 14;
constexpr std::size_t kNumberLength = 4;
// A refused entry says so under the prompt, inside the box of messages.
constexpr RefusalNote kRefusalNote{22, 5, 15};

struct DimensionPrompt {
  const char* prompt;
  int col, width;
};

const std::array<DimensionPrompt, kDimensions + 1> kDimensionPrompts = {{
    {"", 0, 0},
    {"   Enter first dimension -  upto 14 letters   ", 3, 15},
    {"   Enter second dimension - upto 14 letters   ", 20, 15},
    {"   Enter third dimension - upto 14 letters    ", 37, 15},
    {"   Enter fourth dimension - upto 14 letters   ", 54, 16},
}};

void enterDimensionName(int d) {
  const DimensionPrompt& p = kDimensionPrompts[static_cast<std::size_t>(d)];
  writeAt(21, 5, p.prompt);
  blanksAt(7, p.col, p.width);
  con::setPosition(7, p.col);
  analysis().dimensionNames[d] = readField("", kNameLength, kRefusalNote);
}

// "Which dimension ?" until the answer is 1 to 5; returns it rounded.
int askWhichDimension() {
  AnalysisState& st = analysis();
  for (;;) {
    clearPromptRows();
    writeAt(21, 5, "Which dimension ? - type in the number :");
    double n = readNumberField(kNumberLength, kRefusalNote);
    st.changingOneDimension = 1;
    if (n > 5 || n < 1) continue;
    return static_cast<int>(std::nearbyint(n));  // a half goes to the even neighbour
  }
}

}  // namespace

void enterDimensions() {
  AnalysisState& st = analysis();
  drawWorkScreen();
  writeAt(12, 5, " Example dimensions - material, size, colour, end user ");
  int from = 1;
  for (bool done = false; !done;) {
    for (int d = from; d <= kDimensions; ++d) {
      enterDimensionName(d);
      if (st.changingOneDimension == 1) break;
    }
    writeAt(21, 5, "Do you want to change any of these dimensions? Y/N ");
    con::lineEnd();
    for (;;) {
      std::string k = waitForKey();
      if (k == "N" || k == "n") {
        blanksAt(21, 5, 53);
        done = true;
        break;
      }
      if (k == "Y" || k == "y") {
        from = askWhichDimension();
        done = from == 5;
        break;
      }
    }
  }
  writeAt(12, 5, " Example attributes - size : large, end user : adults  ");
  for (int d = 1; d <= kDimensions; ++d) st.nextSlot[d] = 1;
  enterAttributes();  // never returns
}

}  // namespace kaldr2
