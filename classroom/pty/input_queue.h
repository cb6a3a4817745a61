// The keys on their way to a program, in order, with a cap: a program that
// reads nothing is not flooded (what goes over the cap is dropped).
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace classroom {

class InputQueue {
 public:
  static constexpr std::size_t kMaxQueued = 64 * 1024;
  bool push(std::string_view keys);  // false: over the cap, nothing queued
  bool empty() const { return chunks_.empty(); }
  const std::string& front() const { return chunks_.front(); }
  void pop();
  void clear();
  std::size_t queued() const { return queued_; }

 private:
  std::deque<std::string> chunks_;
  std::size_t queued_ = 0;
};

}  // namespace classroom
