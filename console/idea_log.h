// The idea log: the file `idea` in the current folder, written by vestro and
// read by review, the menu and the classroom. It is a plain file of 70-byte
// records of code page 437 text, filled with blanks; no header, no
// separators. A short last record (a run cut off while writing) is kept and
// marked partial.
//
// The log is opened without following a symbolic link, and a file with a
// name outside its folder (a hard link) is refused: in a shared folder a
// planted link must never lead a reader or a writer to another file. The one
// second name a log may have is the classroom's held name beside it.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace con {

inline constexpr const char* kIdeaLogName = "idea";
inline constexpr int kIdeaRecordLength = 70;
// The second name (a hard link) the classroom keeps beside a session's log,
// so that vestro's "quit", which deletes the log, never takes records the
// classroom's saved copy has not received.
inline constexpr const char* kHeldIdeaLogName = ".idea-held";

// Whether the file opened as `path`, whose fstat is `st`, has a name other
// than `path` and, beside it, the pair's other name (`idea` and
// `.idea-held`): a hard link of a file elsewhere, which must never be read
// as a log or written.
bool hasNameElsewhere(const std::string& path, const struct ::stat& st);

struct IdeaLog {
  enum class Status {
    Missing,    // nothing of that name
    Read,       // records holds what the file holds (up to the limit)
    Refused,    // a link, a folder or anything but a plain file
    Unreadable, // a plain file that could not be opened or read
  };
  Status status = Status::Missing;
  std::string error;                 // for Refused and Unreadable: why, for the user
  std::vector<std::string> records;  // as stored, those read; the log's last one may be shorter
  std::size_t recordCount = 0;       // records in the log (up to the limit), read or not
  std::size_t lastLength = 0;        // bytes of the log's last record
  bool partialLast = false;          // the log's last record is shorter than 70 bytes
  bool cutShort = false;             // the file holds more than the limit
};

// Reads the log at `path` (normally kIdeaLogName), at most maxRecords records;
// with readRecords, only that many of its first records, the count and the
// length of the last taken from the file's size: a reader can show its
// first page without reading a long log.
IdeaLog readIdeaLog(const std::string& path, std::size_t maxRecords, std::size_t readRecords = SIZE_MAX);

// Whether a log lies at `path`: a plain file of that name, not a link to one
// (of either kind) and not a folder. Reads nothing.
bool ideaLogFound(const std::string& path);

// A record as a reader shows it: trailing blanks cut.
std::string ideaRecordText(std::string_view record);

}  // namespace con
