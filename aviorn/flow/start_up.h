// The start of the game: the title screen and the main menu.
#pragma once

namespace aviorn {

[[noreturn]] void showTitle();
[[noreturn]] void mainMenu();

}  // namespace aviorn
