#include "classroom/pty/input_queue.h"

namespace classroom {

bool InputQueue::push(std::string_view keys) {
  if (keys.empty()) return true;
  if (queued_ + keys.size() > kMaxQueued) return false;
  // Keys typed while a write is under way go out together.
  if (chunks_.size() > 1)
    chunks_.back().append(keys);
  else
    chunks_.emplace_back(keys);
  queued_ += keys.size();
  return true;
}

void InputQueue::pop() {
  queued_ -= chunks_.front().size();
  chunks_.pop_front();
}

void InputQueue::clear() {
  chunks_.clear();
  queued_ = 0;
}

}  // namespace classroom
