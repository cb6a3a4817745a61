/*
 * Serializes first and then escapes the finished text in one pass over its bytes; an error message
 * takes the same path.
 */
#include "classroom/text/json_text.h"

#include <boost/json/serialize.hpp>

namespace classroom {

std::string jsonText(const boost::json::value& value) {
  const std::string plain = boost::json::serialize(value);
  std::string out;
  // A lower bound only: each escape turns one byte into six.
  out.reserve(plain.size());
  for (char c : plain) {
    switch (c) {
      case '<': out += "\\u003c"; break;
      case '>': out += "\\u003e"; break;
      case '&': out += "\\u0026"; break;
      case '\x7f': out += "\\u007f"; break;
      default: out += c;
    }
  }
  return out;
}

std::string jsonError(std::string_view text) { return jsonText({{"error", text}}); }

}  // namespace classroom
