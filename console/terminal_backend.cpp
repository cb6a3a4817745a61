// placeholder until the ncurses backend lands
#include "console/internal.h"
namespace con {
int runTerminal(const std::function<void()>& body) { (void)body; return 2; }
}
