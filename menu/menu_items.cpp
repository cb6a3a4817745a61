// The fixed list of the menu. The review item is offered only while an idea
// log from an earlier conversation lies in the current folder.
#include "console/idea_log.h"
#include "menu/menu.h"

namespace menu {

MenuState& menuState() {
  static MenuState state;
  return state;
}

namespace {

const MenuItem kPrograms[] = {
    {"AVIORN", "The airline business simulation: a year of decisions", "aviorn"},
    {"VESTRO", "The idea generator: talk a problem through", "vestro"},
    {"KALDRO", "The morphological analysis: combine attributes to ideas", "kaldr2"},
};
const MenuItem kReview = {"REVIEW", "Review the last conversation with VESTRO", "review"};
const MenuItem kLeave = {"QUIT", "Leave the suite", ""};

}  // namespace

void buildMenuItems() {
  MenuState& m = menuState();
  m.ideaLogFound = con::ideaLogFound(con::kIdeaLogName);  // a link to a file is no log
  m.itemCount = 0;
  for (const MenuItem& item : kPrograms) m.items[m.itemCount++] = item;
  if (m.ideaLogFound) m.items[m.itemCount++] = kReview;
  m.items[m.itemCount++] = kLeave;
  m.pointer = 1;
}

int itemRow(int n) { return kFirstItemRow + 2 * (n - 1); }

}  // namespace menu
