/*
 * Passes text to the console and, while a transcript is set, appends the same text to it; input is
 * added once it has been read.
 */
#include "vestro/output.h"

#include "console/console.h"

namespace vestro {
namespace {
std::string* transcript = nullptr;
}

void say(std::string_view text) {
  if (transcript) transcript->append(text);
  con::write(text);
}

void sayLine(std::string_view text) {
  say(text);
  sayLineEnd();
}

void sayLineEnd() {
  if (transcript) transcript->push_back('\n');
  con::lineEnd();
}

std::string hearLine() {
  std::string line = con::readLineAsShown();
  if (transcript) transcript->append(line + "\n");
  return line;
}

std::string hearItem() {
  std::string item = con::readItem();
  if (transcript) transcript->append("? " + item + "\n");
  return item;
}

// Just the pointer is kept: the string must outlive its use, until nullptr or another string is
// set.
void keepTranscript(std::string* t) { transcript = t; }

}  // namespace vestro
