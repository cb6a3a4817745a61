// What a session leaves in its folder DATA/<name>-<random>/, the program's
// working folder:
//   idea                 the live idea log (written by vestro; deleted by vestro on "quit")
//   .idea-saved          the server's copy of the log, refreshed whenever the log changes
//   printouts/NNNN.txt   kaldr2's printouts, written by the stand-in lp (UTF-8 text as lp got it)
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "console/idea_log.h"

namespace classroom {

inline constexpr const char* kSavedIdeaLogName = ".idea-saved";
inline constexpr std::size_t kMaxIdeaRecords = 10000;

// Copies `folder`/idea to `folder`/.idea-saved (a temporary file, then a
// rename) when the log holds at least one record; never follows a link.
// True when a copy was written.
bool saveIdeaLogCopy(const std::string& folder);

// Each 70-byte code page 437 record as a UTF-8 line, trailing blanks cut.
std::string ideaLogText(const con::IdeaLog& log);

struct StudentFolder {
  std::string student;
  std::string program;
  std::string folder;
};

// One UTF-8 text: per student a heading with the name, their idea log (the
// saved copy, or the live log when it is newer or the only one) and every
// printout.
std::string collectText(const std::vector<StudentFolder>& folders);

// The printouts of a session: (file name, UTF-8 text), in order of number.
std::vector<std::pair<std::string, std::string>> printouts(const std::string& folder);

// The folder of the stand-in lp, found from the server's own folder: the
// build's <exe dir>/../libexec/classroom, or the installed
// <exe dir>/../<libexec dir>/teaching-suite/classroom. "" when neither holds
// an executable lp.
std::string standInPrinterFolder(const std::string& exeDir);

}  // namespace classroom
