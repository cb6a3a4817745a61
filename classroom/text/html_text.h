// Text put into HTML or SVG markup: & < > " ' as character references.
#pragma once

#include <string>
#include <string_view>

namespace classroom {

void appendHtmlEscaped(std::string& out, std::string_view text);

}  // namespace classroom
