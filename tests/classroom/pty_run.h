// Running programs for the tests: one of the suite's programs in a
// pseudo-terminal of 80x25, as the classroom runs it (TERM=xterm-256color,
// LANG=C.UTF-8), with its output fed to a ScreenCopy and kept as it came;
// a command with pipes; and the bytes that paint a screen.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "classroom/screen/screen_copy.h"

namespace classroom::test {

class PtyRun {
 public:
  // Starts `program` (a path) in the folder `cwd`.
  PtyRun(const std::string& program, const std::string& cwd);
  // Starts argv[0] (a path) with these arguments; the environment as above,
  // with `pathFirst` (a folder) first on PATH when given.
  PtyRun(const std::vector<std::string>& argv, const std::string& cwd, const std::string& pathFirst = "");
  ~PtyRun();  // ends the program (SIGHUP, then SIGKILL) if it still runs
  PtyRun(const PtyRun&) = delete;
  PtyRun& operator=(const PtyRun&) = delete;

  void send(std::string_view keys);
  // Reads the program's output until `done` holds for the screen, the
  // program ends or `limit` passes; whether `done` held.
  bool waitFor(const std::function<bool(const ScreenCopy&)>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(30));
  bool waitForText(int row, std::string_view text, std::chrono::milliseconds limit = std::chrono::seconds(30));
  bool waitForTextAnywhere(std::string_view text, std::chrono::milliseconds limit = std::chrono::seconds(30));
  // Lets the program read what came so far, as a typist's pause would
  // (ESCAPE followed at once by a letter would be one key).
  void pause(std::chrono::milliseconds length = std::chrono::milliseconds(150));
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

// The path of one of the suite's programs in this build.
std::string suiteProgram(const std::string& name);

// The bytes that write `text` at row, col (1-based), as a program would.
inline std::string at(int row, int col, const std::string& text) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H" + text;
}
inline const std::string kClearScreen = "\x1b[H\x1b[2J";

// A program run to its end with `input` on its standard input, in `cwd`:
// its exit status and what it wrote on standard output and error.
struct ChildRun {
  int status = -1;
  std::string output;
};
ChildRun runChild(const std::vector<std::string>& argv, const std::string& cwd = ".", const std::string& input = "");

}  // namespace classroom::test
