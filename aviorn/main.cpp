// The airline game: a real-time simulation of a small airline over one year.
#include "aviorn/flow/start_up.h"
#include "console/console.h"

int main() {
  return con::runTerminal([] { showTitle(); });
}
