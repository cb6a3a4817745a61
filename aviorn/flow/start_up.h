// The start of the game: the title screen and the main menu.
#pragma once

[[noreturn]] void showTitle();
[[noreturn]] void mainMenu();
