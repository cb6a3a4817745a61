/*
 * Supplies the shared steps of a route dialog in the order they run: the question and route
 * choice, the present value, the typed entry, and the closing key that puts the text colour back
 * to white.
 */
#include "aviorn/screens/dialog_frame.h"

#include <algorithm>

#include "aviorn/screens/keys.h"
#include "aviorn/screens/number_format.h"
#include "aviorn/screens/route_picker.h"
#include "aviorn/sim/sim_state.h"
#include "console/colours.h"
#include "console/console.h"

namespace aviorn {

int openRouteDialog(const char* question, int codeCol) {
  con::setPosition(15, 1);
  con::write(std::string(78, '-'));
  con::textColor(con::kYellow);
  con::write("\n");
  con::write(question);
  const int route = pickRoute();
  con::setPosition(16, codeCol);
  con::write(sim().routes[static_cast<std::size_t>(route)].code);
  return route;
}

void writePresentValue(const char* label, float value) {
  con::setPosition(17, 1);
  con::write(label);
  con::write(formatText("%4.0f", double(value)));
  con::write("\n");
}

// The cursor position is saved before reading, because the echo has to start where the typing did.
std::string readEntry() {
  const int row = con::cursorRow();
  const int col = con::cursorCol();
  std::string typed = con::readLineWithTabs();
  // Tabs are blanked in a copy; the returned text keeps them, since closeDialog searches it for a
  // tab.
  std::string shown = typed;
  std::replace(shown.begin(), shown.end(), '\t', ' ');
  con::setPosition(row, col);
  con::write(shown);
  return typed;
}

void closeDialog(const char* prompt, const std::string& typed, bool tabRule) {
  con::write(prompt);
  sim().answerKey = lowerKey(con::readKey());
  if (tabRule && typed.find('\t') != std::string::npos) con::clearScreen();
  con::textColor(con::kWhite);
}

}  // namespace aviorn
