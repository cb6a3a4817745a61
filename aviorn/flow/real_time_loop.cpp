// The real-time loop. Each pass is one tick: the counter at the top right,
// a pending redraw, the day end when the day's ticks are used up, and at most
// one key. Dialogs block the loop, so no simulated time passes while the
// player decides.
#include "aviorn/flow/real_time_loop.h"

#include <charconv>
#include <cmath>
#include <string>

#include "aviorn/flow/game_end.h"
#include "aviorn/screens/accounts_summary.h"
#include "aviorn/screens/dialogs.h"
#include "aviorn/screens/keys.h"
#include "aviorn/screens/options_window.h"
#include "aviorn/screens/route_page.h"
#include "aviorn/sim/calendar.h"
#include "aviorn/sim/day_step.h"
#include "aviorn/sim/sim_state.h"
#include "console/console.h"

namespace aviorn {

namespace {

LoopObserver g_observer = nullptr;

void observe() {
  if (g_observer) g_observer();
}

std::int64_t ticksPerDay() { return std::llround(1000.0 * double(sim().speed)); }

// Redraws every page named by the last command key or by pageToRedraw, the
// lower number first.
void redrawPass() {
  SimState& s = sim();
  for (int n = 1; n <= kPageCount; ++n) {
    if (s.commandKey == '0' + n || s.pageToRedraw == n) {
      s.currentPage = static_cast<std::int16_t>(n);
      setPageBounds(n);
      drawRoutePage();
      drawOptionsWindow();
    }
  }
}

// The tick counter as "%10.0f" writes a whole number, without the cost of
// floating-point formatting on every tick.
std::string counterText(std::int64_t ticks) {
  char digits[24];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, ticks);
  std::size_t n = static_cast<std::size_t>(end - digits);
  std::string out(n < 10 ? 10 - n : 0, ' ');
  out.append(digits, n);
  return out;
}

void redrawCurrentPageNextTick() {
  SimState& s = sim();
  s.redrawRequest = RedrawRequest::Page;
  s.pageToRedraw = s.currentPage;
}

// A dialog in the lower window, with the options window drawn again after it.
void lowerWindowDialog(void (*dialog)()) {
  clearLowerWindow();
  dialog();
  clearLowerWindow();
  drawOptionsWindow();
  redrawCurrentPageNextTick();
}

void endDay() {
  SimState& s = sim();
  s.redrawRequest = RedrawRequest::None;
  s.ticksLeft = ticksPerDay();
  s.tickCount = 1;
  con::flush();  // the day's last count reaches the terminal before WAIT covers it
  con::setPosition(1, 64);
  con::write(" WAIT         ");
  con::flush();  // brief: it must reach the terminal before the day step
  updateDateText();
  switch (runDayStep(s)) {
    case DayOutcome::Fired:
      endFired();  // never returns
    case DayOutcome::YearCompleted:
      endYearCompleted();  // never returns
    case DayOutcome::Continues:
      break;
  }
  redrawPass();
  observe();
}

// Pause, browsing the pages with "b"; any other key resumes.
void pauseAndBrowse() {
  SimState& s = sim();
  for (;;) {
    con::setPosition(23, 5);
    con::write(" Pause - Press B to browse any other to continue         ");
    s.answerKey = lowerKey(con::readKey());
    con::setPosition(23, 5);
    con::write(std::string(57, ' '));
    if (s.answerKey != 'b') break;
    s.redrawRequest = RedrawRequest::Page;
    s.currentPage = static_cast<std::int16_t>(s.currentPage + 1);
    if (s.currentPage == kPageCount + 1) s.currentPage = 1;
    s.pageToRedraw = s.currentPage;
    setPageBounds(s.currentPage);
    drawRoutePage();
    drawOptionsWindow();
  }
  redrawCurrentPageNextTick();
}

void actOnKey(int key) {
  SimState& s = sim();
  switch (key) {
    case '1': case '2': case '3': case '4': case '5': case '6':
      s.redrawRequest = RedrawRequest::Page;
      break;
    case '7': lowerWindowDialog(changePrice); break;
    case '8': lowerWindowDialog(changePromotion); break;
    case '9': lowerWindowDialog(reviewPreviousData); break;
    case 'a': lowerWindowDialog(showAccountsSummary); break;
    case 's': lowerWindowDialog(switchAircraft); break;
    case 'e':
      lowerWindowDialog(changeSpeed);
      s.ticksLeft = 1;
      break;
    case 'h':
      con::clearScreen();
      showHelpScreens();
      drawOptionsWindow();
      redrawCurrentPageNextTick();
      break;
    case 'i':
      con::clearScreen();
      showAbbreviationsScreen();
      con::clearScreen();
      redrawCurrentPageNextTick();
      break;
    case 'q':
      con::clearScreen();
      showAccountsSummary();
      con::endProgram(1);  // never returns
    case 'x': pauseAndBrowse(); break;
    default: redrawCurrentPageNextTick(); break;
  }
}

}  // namespace

void setLoopObserver(LoopObserver observer) { g_observer = observer; }

void runSimulation() {
  SimState& s = sim();
  s.tickCount = 0;
  s.ticksLeft = ticksPerDay();
  for (;;) {
    s.ticksLeft -= 1;
    s.tickCount += 1;
    con::setPosition(1, 64);
    con::write(counterText(s.tickCount));
    if (s.redrawRequest == RedrawRequest::Page) {
      s.redrawRequest = RedrawRequest::None;
      redrawPass();
    }
    if (s.ticksLeft <= 0 || s.redrawRequest == RedrawRequest::EndDay) endDay();
    if (con::keyPressed()) {
      s.commandKey = lowerKey(con::readKey());
      s.pageToRedraw = 0;
      actOnKey(s.commandKey);
      observe();
    }
    con::tickPause();
  }
}

}  // namespace aviorn
