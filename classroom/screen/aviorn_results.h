// aviorn's figures for the teacher's debrief, read off the session's screen
// at the places where the game writes them: the date on the route page's
// first row, ROI to date and total profit in the options window, and the
// two endings of the game (fired, or the year completed) with the accounts
// summary below them.
#pragma once

#include <string>

#include "classroom/screen/screen_copy.h"

namespace classroom {

struct AviornResult {
  bool seen = false;     // an aviorn game screen has been recognised at least once
  std::string date;      // the date text as shown, trailing blanks cut ("Monday      1 January")
  int day = 0;           // the day of the year that date is (1 to 365; 0 while there is none), for sorting
  std::string roi;       // ROI to date as shown, blanks cut ("12", "-0")
  std::string profit;    // total profit to date in thousands as shown, blanks cut
  std::string outcome;   // "" before the game, then "playing", "fired", "completed" or "quit"
};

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
