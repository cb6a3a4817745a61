/*
 * Encodes the text with libqrencode and draws the dark modules as one SVG path over a white
 * square. The view box counts modules, so the picture scales to whatever size the page gives it.
 */
#include "classroom/text/qr_svg.h"

#include <qrencode.h>

#include <memory>

#include "classroom/text/html_text.h"

namespace classroom {
namespace {

constexpr int kQuietZone = 4;  // modules of white round the code, as readers want

}  // namespace

std::string qrSvg(const std::string& text, const std::string& label) {
  // Version 0 lets the library choose the smallest code that holds the text at this correction
  // level.
  std::unique_ptr<QRcode, void (*)(QRcode*)> code(QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M),
                                                  QRcode_free);
  if (!code) return "";
  const int width = code->width;
  const int size = width + 2 * kQuietZone;
  std::string path;
  // The lowest bit of a module's byte marks it dark; the one at (0, 0) becomes "M4 4h1v1h-1z".
  for (int y = 0; y < width; ++y)
    for (int x = 0; x < width; ++x)
      if (code->data[y * width + x] & 1)
        path += "M" + std::to_string(x + kQuietZone) + " " + std::to_string(y + kQuietZone) + "h1v1h-1z";
  const std::string box = std::to_string(size);
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"qr\" role=\"img\" viewBox=\"0 0 " + box +
                    " " + box + "\" shape-rendering=\"crispEdges\" aria-label=\"";
  appendHtmlEscaped(svg, label);
  return svg + "\"><rect width=\"" + box + "\" height=\"" + box + "\" fill=\"#fff\"/><path fill=\"#000\" d=\"" + path +
         "\"/></svg>";
}

}  // namespace classroom
