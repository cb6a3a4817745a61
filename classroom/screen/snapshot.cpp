/*
 * Turns a screen copy into HTML row by row, opening a new span only where a cell's colours or
 * blinking differ from the cell before.
 */
#include "classroom/screen/snapshot.h"

#include "classroom/text/html_text.h"
#include "classroom/screen/pc_colours.h"

namespace classroom {
namespace {

void openSpan(std::string& out, const ScreenCell& c) {
  out += "<span";
  if (c.blink) out += " class=\"blink\"";
  out += " style=\"color:";
  out += pcColour(c.fg);
  out += ";background:";
  out += pcColour(c.bg);
  out += "\">";
}

}  // namespace

std::string snapshotHtml(const ScreenCopy& screen) {
  std::string out = "<pre class=\"snap\">";
  for (int row = 1; row <= kScreenRows; ++row) {
    if (row > 1) out += '\n';
    ScreenCell look;
    bool open = false;
    for (int col = 1; col <= kScreenCols; ++col) {
      ScreenCell c = screen.cell(row, col);
      // With open false, the first cell of each row opens a span whatever its look, so the closing
      // tag after the loop has one to close.
      if (!open || c.fg != look.fg || c.bg != look.bg || c.blink != look.blink) {
        if (open) out += "</span>";
        openSpan(out, c);
        look = c;
        open = true;
      }
      appendHtmlEscaped(out, c.text);
    }
    out += "</span>";
  }
  out += "</pre>";
  return out;
}

}  // namespace classroom
