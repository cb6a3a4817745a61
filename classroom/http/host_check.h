// Which Host headers the classroom answers: a page under a foreign name
// that happens to resolve to this machine (a rebound name) gets nothing.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace classroom {

// The name in a Host header, lower case, without its port and without the
// brackets of an IPv6 address: "Class.example:8437" -> "class.example",
// "[::1]:8437" -> "::1". "" when the header is malformed.
std::string hostName(std::string_view header);

class HostCheck {
 public:
  // `names`: the address listened on, the names a proxy serves it under,
  // and (with a class code) the machine's own addresses. `localhost` and
  // every loopback address are always answered.
  explicit HostCheck(const std::vector<std::string>& names);
  bool allows(std::string_view header) const;

 private:
  std::set<std::string> names_;
};

}  // namespace classroom
