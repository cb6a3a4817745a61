/*
 * Copies the text byte by byte and replaces only five ASCII characters, so UTF-8 sequences pass
 * through unchanged.
 */
#include "classroom/text/html_text.h"

namespace classroom {

void appendHtmlEscaped(std::string& out, std::string_view text) {
  for (char ch : text) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += ch;
    }
  }
}

}  // namespace classroom
