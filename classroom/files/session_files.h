// What a session leaves in its folder DATA/<name>-<random>/, the program's
// working folder:
//   idea                 the live idea log (written by vestro; deleted by vestro on "quit")
//   .idea-saved          the server's copy of the log, refreshed whenever the log changes
//   .idea-saved-1, -2 .. copies of earlier conversations of the session (vestro begun
//                        again after "quit"), kept when a new one's log replaces the copy
//   .idea-held           a second name (a hard link) of the live log, so that vestro's
//                        "quit", which deletes `idea`, never takes records the copy has
//                        not received (a full disk, or a record written just before it)
//   printouts/NNNN.txt   kaldr2's printouts, written by the stand-in lp (UTF-8 text as lp got it)
//
// Every name there is read and written without following a link.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "console/idea_log.h"

namespace classroom {

inline constexpr const char* kSavedIdeaLogName = ".idea-saved";
using con::kHeldIdeaLogName;  // a second name of the live log, kept by the server
inline constexpr std::size_t kMaxIdeaRecords = 10000;

// Copies `folder`/idea to `folder`/.idea-saved (a temporary file, then a
// rename) when the log holds at least one record; never follows a link.
// When the log is that of a new conversation (a new file after "quit", or
// its first record is not the copy's), the copy is first kept as the next
// .idea-saved-N. A copy is never replaced by a shorter log of the same
// conversation, and never deleted. The live log is held under a second
// name until its records are in a copy: a log that vestro deleted is
// copied from there. True when .idea-saved now holds the log (written now,
// or already the same); false when there is no log with a record to copy,
// or writing failed (a full disk: the held log then keeps the records).
bool saveIdeaLogCopy(const std::string& folder);
// Whether the live idea log is held under the second name already: then a
// later copy of it loses nothing, whatever vestro does meanwhile.
bool ideaLogHeld(const std::string& folder);

// Each 70-byte code page 437 record as a UTF-8 line, trailing blanks cut.
std::string ideaLogText(const con::IdeaLog& log);

struct StudentFolder {
  std::string student;
  std::string program;
  std::string folder;
  std::string started = "";  // when the session began, as its heading shows it ("11:35"); "" for none
};

// One UTF-8 text: per session with something to collect a heading
// "==== name (program, started) ====", its
// idea logs (the copies of earlier conversations, then the saved copy or
// the live log, whichever holds more, or both when they are two
// conversations; a held log vestro deleted before its copy was made) and
// every printout. Sessions without either are left out and counted at
// the end ("and 3 sessions with nothing to collect").
std::string collectText(const std::vector<StudentFolder>& folders);

// The printouts of a session: (file name, UTF-8 text), in order of number.
std::vector<std::pair<std::string, std::string>> printouts(const std::string& folder);

// The folder of the stand-in lp, found from the server's own folder: the
// build's <exe dir>/../libexec/classroom, or the installed
// <exe dir>/../<libexec dir>/teaching-suite/classroom. "" when neither holds
// an executable lp.
std::string standInPrinterFolder(const std::string& exeDir);

}  // namespace classroom
