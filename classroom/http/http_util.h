// Small pieces of HTTP handling: form bodies, cookies, the Origin check.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace classroom {

// "a=1&b=x%20y" -> {a:1, b:"x y"}; '+' is a blank. Malformed escapes are kept as typed.
std::map<std::string, std::string> parseForm(std::string_view body);

// The value of cookie `name` in a Cookie header, "" when absent.
std::string cookieValue(std::string_view header, std::string_view name);

// Whether a browser's Origin names the same host (and port) as its Host
// header, over http or https. An absent Origin does not match.
bool originMatchesHost(std::string_view origin, std::string_view host);

// "attachment; filename=..." for a plain ASCII file name.
std::string attachment(std::string_view fileName);

}  // namespace classroom
