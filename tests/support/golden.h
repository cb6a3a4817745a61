// Golden screens: compare a whole screen with the rows it should show and,
// on failure, print only the rows that differ.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"

namespace golden {

// `expected` holds up to 25 rows of UTF-8 text; a short row is padded with
// blanks to 80 columns and missing rows count as blank.
::testing::AssertionResult screenText(const con::Screen& s, const std::vector<std::string>& expected);
// Rows of 80 hex digits (text colour), digits 0-7 (background) or '*'/'.'
// (blink); a row given as one character stands for 80 of it.
::testing::AssertionResult screenFg(const con::Screen& s, const std::vector<std::string>& expected);
::testing::AssertionResult screenBg(const con::Screen& s, const std::vector<std::string>& expected);
::testing::AssertionResult screenBlink(const con::Screen& s, const std::vector<std::string>& expected);

}  // namespace golden
