// aviorn's figures for the teacher's debrief, read off the session's screen
// at the places where the game writes them: the date on the route page's
// first row, ROI to date and total profit in the options window, and the
// two endings of the game (fired, or the year completed) with the accounts
// summary below them.
#pragma once

#include <optional>
#include <string>

#include "classroom/screen/screen_copy.h"

namespace classroom {

struct AviornResult {
  bool seen = false;     // an aviorn game screen has been recognised at least once
  std::string date;      // the date text as shown, trailing blanks cut ("Monday      1 January")
  int day = 0;           // the day of the year that date is (1 to 365; 0 while there is none), for sorting
  // ROI to date in per cent with one decimal ("-0.4"), computed from the
  // day and the accounts shown as the game computes it; as shown ("-0")
  // when the sales cannot be read.
  std::string roi;
  std::string profit;    // total profit to date in thousands as shown, blanks cut
  std::string outcome;   // "" before the game, then "playing", "fired", "completed" or "quit"
};

// Whether the screen may show one of the game's endings (its last "press
// any key" under the accounts): a test of a few cells, cheap enough for
// every piece of output.
bool mayShowEnding(const ScreenCopy& screen);

// ROI to date in per cent with one decimal, as the game computes it from
// the total sales and total profit to date (in thousands, as shown) after
// `days` days: the profit over the costs to date and a notional investment
// of 200,000 a route a day. nullopt when a figure is not a number.
std::optional<std::string> roiOfAccounts(int days, const std::string& sales, const std::string& profit);

class AviornReader {
 public:
  // Called after output and at every snapshot; keeps the last values seen,
  // and the outcome once it is decided ("fired" and "completed" for good;
  // after "quit" a new game of the same session is read afresh).
  void update(const ScreenCopy& screen);
  const AviornResult& result() const { return result_; }

 private:
  AviornResult result_;
};

}  // namespace classroom
