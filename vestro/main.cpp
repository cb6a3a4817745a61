/*
 * Answers an information option and returns its status, or else runs the conversation under the
 * console's terminal runner.
 */
#include "console/console.h"
#include "console/info_options.h"
#include "vestro/vestro.h"

namespace {

const con::ProgramInfo kInfo = {"vestro",
                                "Usage: vestro [--help | --version]\n"
                                "The idea generator: talk a problem through; the ideas go to the log\n"
                                "\"idea\" in the current folder. Needs a terminal of 80x25 or more. See vestro(6).\n"};

}  // namespace

int main(int argc, char** argv) {
  // The test is for a status being present, so a status of 0 ends the program here too.
  if (auto status = con::answerInfoOption(kInfo, argc, argv)) return *status;
  return con::runTerminal([] { vestro::startConversation(); });
}
