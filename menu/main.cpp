/*
 * Answers an information option, or else runs the suite's launcher in the terminal.
 */
#include "console/console.h"
#include "console/command_line.h"
#include "menu/menu.h"

namespace {

const char* const kUsage =
    "Usage: menu [--help | --version]\n"
    "The launcher of the teaching suite: starts aviorn, vestro, kaldr2 and\n"
    "review. Needs a terminal of 80x25 or more. See menu(6).\n";

}  // namespace

int main(int argc, char** argv) {
  if (auto status = con::answerInfoOption("menu", kUsage, argc, argv)) return *status;
  // startMenu never returns; its key loop leaves through con::endProgram.
  return con::runTerminal([] { menu::startMenu(); });
}
