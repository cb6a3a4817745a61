// What the other servers of a shared record show of this server's sessions
// but cannot read from its data folder: each session's text for Collect and
// its recording, copied into the record as they grow (every few seconds,
// and once more at the session's end), so that any server's Collect, Replay
// and Download have them, also while this server is down.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "classroom/files/session_files.h"

namespace classroom {

class ClassRecord;

class SharedFiles {
 public:
  explicit SharedFiles(ClassRecord& record) : record_(record) {}
  // Copies what is new of the session's folder since the last call.
  void share(const std::string& id, const StudentFolder& folder);
  // The session ended (after a last share()): nothing more of it is kept here.
  void forget(const std::string& id) { shared_.erase(id); }

 private:
  struct Shared {
    std::string collect;           // the text last kept
    std::int64_t recordingEnd = 0;  // the recording's bytes kept so far
  };
  ClassRecord& record_;
  std::map<std::string, Shared> shared_;
};

}  // namespace classroom
