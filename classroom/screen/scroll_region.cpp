#include "classroom/screen/scroll_region.h"

namespace classroom {

void ScrollRegion::feed(std::string_view bytes) {
  for (char ch : bytes) {
    switch (state_) {
      case State::Text:
        if (ch == '\x1b') state_ = State::Escape;
        break;
      case State::Escape:
        if (ch == '[') {
          state_ = State::Csi;
          params_.clear();
        } else if (ch == 'c') {  // a full reset
          top_ = 1, bottom_ = rows_;
          state_ = State::Text;
        } else {
          state_ = ch == '\x1b' ? State::Escape : State::Text;
        }
        break;
      case State::Csi:
        if (ch >= 0x40 && ch <= 0x7E) {  // the final byte
          if (ch == 'r') apply();
          state_ = State::Text;
        } else if (ch == '\x1b') {
          state_ = State::Escape;
        } else if (params_.size() < 32) {
          params_ += ch;
        }
        break;
    }
  }
}

// "top;bottom", either left out for the screen's edge; anything else (a
// private marker, more numbers) is not a scrolling region.
void ScrollRegion::apply() {
  int values[2] = {0, 0};
  int n = 0;
  for (char ch : params_) {
    if (ch == ';') {
      if (++n > 1) return;
    } else if (ch >= '0' && ch <= '9') {
      values[n] = values[n] * 10 + (ch - '0');
      if (values[n] > 9999) return;
    } else {
      return;
    }
  }
  const int top = values[0] == 0 ? 1 : values[0];
  const int bottom = values[1] == 0 || values[1] > rows_ ? rows_ : values[1];
  if (top < bottom) top_ = top, bottom_ = bottom;  // otherwise the terminal ignores it
}

}  // namespace classroom
