// Typed entries of the analysis: each one read where its field stands on the
// screen, never longer than the field holds; a refused entry is read again at
// the same place, with "Redo from start" where it breaks no frame.
#include "console/console.h"
#include "kaldr2/kaldr2.h"

namespace kaldr2 {

namespace {

con::ItemOptions fieldOptions(bool number, std::size_t limit, RefusalNote note, bool& refused) {
  return {.question = number, .keepRow = !number, .limit = limit, .refusedInPlace = [note, &refused] {
            blanksAt(note.row, note.col, note.width);
            writeAt(note.row, note.col, "Redo from start");
            refused = true;
          }};
}

}  // namespace

std::string readField(std::string_view prompt, std::size_t limit, RefusalNote note) {
  bool refused = false;
  std::string item = con::readItem(prompt, fieldOptions(false, limit, note, refused));
  if (refused) blanksAt(note.row, note.col, note.width);
  return item;
}

double readNumberField(std::size_t limit, RefusalNote note) {
  bool refused = false;
  double n = con::readNumberItem("", fieldOptions(true, limit, note, refused));
  if (refused) blanksAt(note.row, note.col, note.width);
  return n;
}

}  // namespace kaldr2
