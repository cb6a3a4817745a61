/*
 * Looks up single values in a request, leaving cookies, query fields and the Origin check to the
 * helpers of http_util.
 */
#include "classroom/http/request.h"

#include "classroom/http/http_util.h"

namespace classroom {

std::string Request::header(std::string_view name) const {
  auto it = headers.find(std::string(name));
  return it == headers.end() ? "" : it->second;
}

std::string Request::cookie(std::string_view name) const { return cookieValue(header("cookie"), name); }

// Parses the whole query anew at each call; nothing is kept between calls.
std::string Request::param(std::string_view name) const {
  auto form = parseForm(query);
  auto it = form.find(std::string(name));
  return it == form.end() ? "" : it->second;
}

bool Request::sameOrigin() const { return originMatchesHost(header("origin"), header("host")); }

}  // namespace classroom
