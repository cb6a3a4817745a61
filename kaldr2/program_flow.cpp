// The frame of the analysis: start-up, the title screen and the options menu,
// and the fresh start that ends every analysis.
#include "console/colours.h"
#include "console/console.h"
#include "kaldr2/kaldr2.h"

namespace kaldr2 {

namespace {

std::uint32_t clockSeed() {
  con::ClockTime t = con::timeOfDay();
  return static_cast<std::uint32_t>(((t.hour * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths);
}

void startUp() {
  resetAnalysis();  // maxKept 20, both flags, every slot "no more"
  AnalysisState& st = analysis();
  con::setManner(con::Manner::Deferred);
  con::hideSoftKeys();
  con::textColor(con::kWhite);
  con::textBackground(con::kBlue);
  st.random.seed(clockSeed());
  con::clearScreen();
}

}  // namespace

void startProgram() {
  for (;;) {
    try {
      startUp();
      showTitleAndMenu();  // never returns
    } catch (const FreshStart&) {
      // the analysis is over: start afresh
    }
  }
}

void restartProgram() { throw FreshStart{}; }

void showTitleAndMenu() {
  AnalysisState& st = analysis();
  drawTitleScreen();
  waitForKey();
  for (;;) {
    con::clearScreen();
    drawOptionsMenu();
    st.menuRow = 18;
    writeAt(18, 6, "=>");
    bool redraw = false;
    while (!redraw) {
      std::string k = waitForKey();
      if (k == extendedKey(con::kScanUp)) {
        menuPointerUp();
      } else if (k == extendedKey(con::kScanDown)) {
        menuPointerDown();
      } else if (k == "\r") {
        switch (st.menuRow - 17) {
          case 1:
            enterDimensions();  // never returns
          case 2:
            showHelp();
            waitForKey();
            redraw = true;
            break;
          default:
            con::endProgram(0);  // never returns
        }
      }
    }
  }
}

void menuPointerUp() {
  AnalysisState& st = analysis();
  if (st.menuRow > 18) {
    writeAt(st.menuRow, 6, "  ");
    --st.menuRow;
    writeAt(st.menuRow, 6, "=>");
  }
}

void menuPointerDown() {
  AnalysisState& st = analysis();
  if (st.menuRow < 20) {
    ++st.menuRow;
    writeAt(st.menuRow - 1, 6, "  ");
  }
  writeAt(st.menuRow, 6, "=>");
}

}  // namespace kaldr2
