// The airline game: a real-time simulation of a small airline over one year.
#include "aviorn/flow/start_up.h"
#include "console/console.h"
#include "console/command_line.h"

namespace {

const char* const kUsage =
    "Usage: aviorn [--help | --version]\n"
    "The airline business simulation: a year of fares, promotion and flights\n"
    "on 60 routes, on a terminal of 80x25 or more. See aviorn(6).\n";

}  // namespace

int main(int argc, char** argv) {
  if (auto status = con::answerInfoOption("aviorn", kUsage, argc, argv)) return *status;
  return con::runTerminal([] { aviorn::showTitle(); });
}
