/*
 * Answers an information option and exits with its status, or else runs the viewer in the
 * terminal.
 */
#include "console/console.h"
#include "console/command_line.h"
#include "review/review.h"

namespace {

const char* const kUsage =
    "Usage: review [--help | --version]\n"
    "Shows the last conversation with vestro, from the idea log \"idea\" in\n"
    "the current folder. Needs a terminal of 80x25 or more. See review(6).\n";

}  // namespace

int main(int argc, char** argv) {
  // Tests whether a status exists, not its value: 0 also returns here.
  if (auto status = con::answerInfoOption("review", kUsage, argc, argv)) return *status;
  return con::runTerminal([] { review::startReview(); });
}
