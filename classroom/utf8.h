// UTF-8 encoding of one code point, for the classroom's texts.
#pragma once

#include <string>

namespace classroom {

void appendUtf8(std::string& out, char32_t u);

}  // namespace classroom
