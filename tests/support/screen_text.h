// Reading parts of a screen in tests, and building expected rows. Slices go
// by cells, never by the bytes of a UTF-8 row, so a box or shade character
// counts as one column.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"

namespace golden {

// Columns from..to (from 1, both included) of a row, as UTF-8.
std::string columns(const con::Screen& s, int row, int from, int to);
// A row as UTF-8 without its trailing blanks.
std::string trimmedRow(const con::Screen& s, int row);
// A text n times over.
std::string repeat(int n, std::string_view text);

}  // namespace golden
