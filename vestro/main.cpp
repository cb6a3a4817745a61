#include "console/console.h"
#include "vestro/vestro.h"

int main() { return con::runTerminal([] { vestro::startConversation(); }); }
