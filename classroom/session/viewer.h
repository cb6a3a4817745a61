// A browser looking at a program session: the student's terminal or a
// teacher's live view. The session sends it the terminal's bytes and its
// control messages (JSON text); a viewer further behind than kMaxBacklog
// stops the session reading its program (the student) or is dropped (a
// live view).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace classroom {

class Viewer {
 public:
  static constexpr std::size_t kMaxBacklog = 1024 * 1024;
  virtual ~Viewer() = default;
  virtual void sendBytes(std::string_view bytes) = 0;
  virtual void sendText(std::string text) = 0;
  virtual void closeNormally() = 0;  // after what is queued
  // Bytes queued and not yet written.
  virtual std::size_t backlog() const = 0;
};

}  // namespace classroom
