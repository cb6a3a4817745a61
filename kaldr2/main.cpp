#include "console/console.h"
#include "kaldr2/kaldr2.h"

int main() { return con::runTerminal([] { kaldr2::startProgram(); }); }
