// A browser's request as the routes see it: a plain value, no socket.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace classroom {

struct Request {
  std::string method;  // "GET", "HEAD", "POST", ...
  std::string path;    // without the query
  std::string query;   // the text after '?', "" when none
  std::map<std::string, std::string> headers;  // names in lower case
  std::string address;  // the client's, as clientAddress() gives it
  std::string body;
  bool upgrade = false;  // the opening of a WebSocket

  // "" when absent; `name` in lower case.
  std::string header(std::string_view name) const;
  std::string cookie(std::string_view name) const;
  // A field of the query ("" when absent).
  std::string param(std::string_view name) const;
  // Whether it comes from a page of this server: its Origin names the Host
  // it was sent to.
  bool sameOrigin() const;
};

}  // namespace classroom
