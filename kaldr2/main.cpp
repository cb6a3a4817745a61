/*
 * Answers an information option, or else runs the analysis in the terminal.
 */
#include "console/console.h"
#include "console/command_line.h"
#include "kaldr2/kaldr2.h"

namespace {

const char* const kUsage =
    "Usage: kaldr2 [--help | --version]\n"
    "The morphological analysis: combine the attributes of four dimensions\n"
    "of a problem into ideas. Needs a terminal of 80x25 or more. See kaldr2(6).\n";

}  // namespace

int main(int argc, char** argv) {
  // The test is for presence, so a status of 0 also returns here.
  if (auto status = con::answerInfoOption("kaldr2", kUsage, argc, argv)) return *status;
  return con::runTerminal([] { kaldr2::startProgram(); });
}
