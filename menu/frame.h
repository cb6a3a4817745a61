// Box drawing shared by the menu's and the conversation viewer's screens: whole rows of 80 cells written
// straight into the screen model in the colour given.
#pragma once

#include <string_view>

namespace menu {

void drawBoxRow(int row, unsigned char left, unsigned char fill, unsigned char right, int fg);
void drawText(int row, int col, std::string_view cp437, int fg);
void drawCentred(int row, std::string_view cp437, int fg);

}  // namespace menu
