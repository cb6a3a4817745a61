// The scrolling region a program has set (ESC [ top ; bottom r), which
// libvterm keeps to itself: a redraw in the middle of a program's scrolling
// must hand it on to the fresh terminal.
#pragma once

#include <string>
#include <string_view>

namespace classroom {

class ScrollRegion {
 public:
  explicit ScrollRegion(int rows) : rows_(rows), bottom_(rows) {}
  // The program's output, in chunks cut anywhere.
  void feed(std::string_view bytes);
  int top() const { return top_; }
  int bottom() const { return bottom_; }
  bool whole() const { return top_ == 1 && bottom_ == rows_; }

 private:
  void apply();
  enum class State { Text, Escape, Csi } state_ = State::Text;
  std::string params_;  // of the control sequence being read
  int rows_;
  int top_ = 1;
  int bottom_;
};

}  // namespace classroom
