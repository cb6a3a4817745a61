/*
 * Redraws the lower window from the shared state: a rule, two rows of company totals, then the
 * list of keys. It reads the state without changing it and waits for no key, so the loop can call
 * it after each page or dialog. The totals are placed by position, while the key rows follow one
 * another through the line breaks in their texts.
 */
#include "aviorn/screens/options_window.h"

#include <string>

#include "aviorn/screens/number_format.h"
#include "aviorn/sim/sim_state.h"
#include "console/colours.h"
#include "console/console.h"

namespace aviorn {

namespace {

using con::writeAt;

// Writes the texts in turn, the first in colour 15 (a key), the next in
// colour 14 (its meaning), and so on.
void keyRow(std::initializer_list<const char*> texts) {
  // Each call starts again with white, so a row must begin with a key and alternate from there; a
  // missing text would swap the colours of the rest.
  bool key = true;
  for (const char* t : texts) {
    con::textColor(key ? con::kWhite : con::kYellow);
    con::write(t);
    key = !key;
  }
}

}  // namespace

void drawOptionsWindow() {
  const SimState& s = sim();
  con::textColor(con::kYellow);
  con::setPosition(15, 1);
  con::write(std::string(78, '-') + "\n");
  writeAt(16, 1, " ROS to date      ");
  writeAt(16, 40, " ROI to date     ");
  writeAt(16, 25, formatText("%3.0f", double(s.overallRosPct)));
  writeAt(16, 65, formatText("%3.0f", double(s.overallRoiPct)));
  writeAt(17, 1, " Total.  Sales '000 ");
  writeAt(17, 40, " Total.   Profit '000 ");
  writeAt(17, 25, formatText("%6.0f", double(s.cumSalesTotal) / 1000));
  writeAt(17, 65, formatText("%6.0f", double(s.cumProfitTotal) / 1000));
  con::textColor(con::kWhite);
  // The leading line break moves from row 17 to row 18, and the last one leaves the cursor on row
  // 19 for the first keyRow.
  con::write("\n                       1-6 Other destinations                                 \n");
  keyRow({"         1", "..A to D               ", "2", "..  D to I              ", "3", ".. I to L  \n"});
  keyRow({"         4", "..L to N               ", "5", "..  N to S              ", "6", ".. T to Z  \n"});
  keyRow({"         7", ". Change Price  ", "8", "..  Change Advertising  ", "9", "..Previous Data          \n"});
  keyRow({"          A.", "Accounts  ", "S.", "Switch Aircraft  ", "E.", "Change speed  ", "Q.", "Quit  ", "H.",
          "Help       \n"});
  // This is row 23 and has no line break, so the cursor does not move on to row 24.
  keyRow({"                       X.", "Pause  ", "I.", "Abbrev./seats                     "});
  con::textColor(con::kWhite);
}

}  // namespace aviorn
