/*
 * Answers an information option and exits with its status, or else runs the conversation on the
 * terminal.
 */
#include "console/console.h"
#include "console/command_line.h"
#include "vestro/vestro.h"

namespace {

const char* const kUsage =
    "Usage: vestro [--help | --version]\n"
    "The idea generator: talk a problem through; the ideas go to the log\n"
    "\"idea\" in the current folder. Needs a terminal of 80x25 or more. See vestro(6).\n";

}  // namespace

int main(int argc, char** argv) {
  if (auto status = con::answerInfoOption("vestro", kUsage, argc, argv)) return *status;
  // startConversation is [[noreturn]], so anything added after it inside the lambda would never
  // run.
  return con::runTerminal([] { vestro::startConversation(); });
}
