// One of the suite's programs run in a pseudo-terminal of 80x25, as the
// classroom runs it (TERM=xterm-256color, LANG=C.UTF-8), with its output fed
// to a ScreenCopy and kept as it came.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "classroom/screen_copy.h"

namespace classroom::test {

class PtyRun {
 public:
  // Starts `program` (a path) in the folder `cwd`.
  PtyRun(const std::string& program, const std::string& cwd);
  ~PtyRun();  // ends the program (SIGHUP, then SIGKILL) if it still runs
  PtyRun(const PtyRun&) = delete;
  PtyRun& operator=(const PtyRun&) = delete;

  void send(std::string_view keys);
  // Reads the program's output until `done` holds for the screen, the
  // program ends or `limit` passes; whether `done` held.
  bool waitFor(const std::function<bool(const ScreenCopy&)>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(30));
  bool waitForText(int row, std::string_view text, std::chrono::milliseconds limit = std::chrono::seconds(30));
  // Waits for the program's end; its exit status, or -1 if it did not end.
  int waitForExit(std::chrono::milliseconds limit = std::chrono::seconds(30));

  const ScreenCopy& screen() const { return screen_; }
  const std::string& output() const { return output_; }  // every byte the program sent

 private:
  bool readSome(std::chrono::milliseconds wait);
  pid_t pid_ = -1;
  int master_ = -1;
  bool ended_ = false;
  int status_ = -1;
  ScreenCopy screen_;
  std::string output_;
};

// The folder of the suite's programs in this build.
std::string suiteProgram(const std::string& name);

}  // namespace classroom::test
