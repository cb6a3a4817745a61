// Starting one program of the suite in a pseudo-terminal of its own.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace classroom {

// What is started: the program, its arguments, environment and folder.
struct Launch {
  std::string path;                                      // absolute path of what is executed
  std::vector<std::string> argv;                         // argv[0] first
  std::vector<std::pair<std::string, std::string>> env;  // the whole environment
  std::string folder;                                    // the working folder
  int passFd = -1;                                       // when not -1, its descriptor 3 (bubblewrap's filter)
  bool ignoreHangUp = false;                             // started with SIGHUP ignored (bubblewrap)
};

struct Child {
  pid_t pid = -1;   // also its process group and session
  int master = -1;  // the pseudo-terminal's master side, non-blocking, close-on-exec
};

// The program runs 80 by 25 with default signal dispositions, an empty signal
// mask, no other open files (but `passFd`) and umask 077, so that what it
// writes is its user's alone; {-1, -1} with errno set when it cannot start.
Child startChild(const Launch& launch);

// The fixed environment of every program: TERM, LANG, PATH (the stand-in
// printer's folder first), HOME (its session folder).
std::vector<std::pair<std::string, std::string>> programEnvironment(const std::string& printerFolder,
                                                                    const std::string& home);

}  // namespace classroom
