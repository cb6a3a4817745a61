/*
 * Builds the answers the routes return: the free functions fill in status, type and body, and
 * with() adds headers one by one.
 */
#include "classroom/http/reply.h"

#include "classroom/http/http_util.h"
#include "classroom/text/json_text.h"

namespace classroom {

// Names are compared exactly, case included, and the first match wins.
std::string Reply::header(std::string_view name) const {
  for (const auto& [n, v] : headers)
    if (n == name) return v;
  return "";
}

// Appends without replacing: a name added twice stays twice in the list, and header() finds the
// first.
Reply& Reply::with(std::string name, std::string value) {
  headers.emplace_back(std::move(name), std::move(value));
  return *this;
}

Reply jsonReply(const boost::json::value& value, int status) { return {status, "application/json", jsonText(value), {}}; }

Reply errorReply(int status, std::string_view text) { return {status, "application/json", jsonError(text), {}}; }

Reply textReply(int status, std::string text) { return {status, "text/plain; charset=utf-8", std::move(text), {}}; }

Reply download(std::string type, std::string body, std::string_view fileName) {
  Reply r{200, std::move(type), std::move(body), {}};
  r.with("Content-Disposition", attachment(fileName));
  return r;
}

}  // namespace classroom
