// The one answer of every route: status, type, body and the headers beyond
// those every answer has (the connection adds those).
#pragma once

#include <boost/json/value.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace classroom {

struct Reply {
  // 101 (Switching Protocols) only as the answer to an upgrade: the
  // connection hands its socket on to a WebSocket.
  int status = 200;
  std::string type;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;

  // The value of header `name` (as set here), "" when absent.
  std::string header(std::string_view name) const;
  Reply& with(std::string name, std::string value);
  // The connection ends after this answer.
  bool closes() const { return header("Connection") == "close"; }
};

Reply jsonReply(const boost::json::value& value, int status = 200);
// {"error": text}
Reply errorReply(int status, std::string_view text);
Reply textReply(int status, std::string text);
// A file offered for download under `fileName` (plain ASCII).
Reply download(std::string type, std::string body, std::string_view fileName);

}  // namespace classroom
