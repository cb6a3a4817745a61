// A QR code of a text (libqrencode) as an SVG picture, for the join box.
#pragma once

#include <string>

namespace classroom {

// An <svg> of the code with its quiet zone, black on white, its accessible
// name `label`; "" when the text cannot be encoded.
std::string qrSvg(const std::string& text, const std::string& label);

}  // namespace classroom
