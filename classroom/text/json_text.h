// JSON as the classroom writes it: Boost.JSON values, serialized so that
// the text is also safe inside a page (< > & and DEL written as \u escapes,
// which can only stand inside strings).
#pragma once

#include <boost/json/value.hpp>
#include <string>
#include <string_view>

namespace classroom {

std::string jsonText(const boost::json::value& value);

// {"error": text}: what every refusal of the API says.
std::string jsonError(std::string_view text);

}  // namespace classroom
