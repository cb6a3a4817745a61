// Reading the idea log (see idea_log.h).
#include "console/idea_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace con {

IdeaLog readIdeaLog(const std::string& path, std::size_t maxRecords, std::size_t readRecords) {
  IdeaLog log;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) {
      log.status = IdeaLog::Status::Unreadable;
      log.error = std::strerror(errno);
    }
    return log;
  }
  if (S_ISLNK(st.st_mode)) {
    log.status = IdeaLog::Status::Refused;
    log.error = "it is a link, not the log itself";
    return log;
  }
  if (!S_ISREG(st.st_mode)) {
    log.status = IdeaLog::Status::Refused;
    log.error = "it is not a plain file";
    return log;
  }
  // O_NONBLOCK: should the name become a FIFO between the check and the open,
  // the open does not hang; O_NOFOLLOW: nor does it become a link.
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    log.status = errno == ELOOP ? IdeaLog::Status::Refused : IdeaLog::Status::Unreadable;
    log.error = errno == ELOOP ? "it is a link, not the log itself" : std::strerror(errno);
    return log;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    log.status = IdeaLog::Status::Refused;
    log.error = "it is not a plain file";
    return log;
  }
  if (hasNameElsewhere(path, st)) {
    ::close(fd);
    log.status = IdeaLog::Status::Refused;
    log.error = "it is a link, not the log itself";
    return log;
  }
  const std::size_t limit = maxRecords * kIdeaRecordLength;
  const std::size_t wanted = std::min(maxRecords, readRecords) * kIdeaRecordLength;
  std::string bytes;
  char chunk[65536];
  for (;;) {  // up to one byte past what is wanted: enough to know there is more
    ssize_t n = ::read(fd, chunk, std::min(sizeof chunk, wanted + 1 - bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int e = errno;
      ::close(fd);
      log.status = IdeaLog::Status::Unreadable;
      log.error = std::strerror(e);
      return log;
    }
    if (n == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
    if (bytes.size() > wanted) break;
  }
  ::close(fd);
  // The log's length: all of it when it was read to its end, otherwise the
  // file's size (or what was read, should it have grown since).
  std::size_t total = bytes.size();
  if (bytes.size() > wanted) total = std::max(total, static_cast<std::size_t>(st.st_size));
  log.cutShort = total > limit;
  total = std::min(total, limit);
  bytes.resize(std::min(bytes.size(), wanted));
  log.status = IdeaLog::Status::Read;
  for (std::size_t at = 0; at < bytes.size(); at += kIdeaRecordLength)
    log.records.push_back(bytes.substr(at, kIdeaRecordLength));
  log.recordCount = (total + kIdeaRecordLength - 1) / kIdeaRecordLength;
  log.lastLength = total - (log.recordCount > 0 ? (log.recordCount - 1) * kIdeaRecordLength : 0);
  log.partialLast = total % kIdeaRecordLength != 0;
  return log;
}

bool ideaLogFound(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !hasNameElsewhere(path, st);
}

bool hasNameElsewhere(const std::string& path, const struct ::stat& st) {
  if (st.st_nlink <= 1) return false;
  if (st.st_nlink > 2) return true;
  // Two names: the other must be the pair's other name in the same folder.
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const char* other = name == kIdeaLogName ? kHeldIdeaLogName : name == kHeldIdeaLogName ? kIdeaLogName : nullptr;
  if (!other) return true;
  struct stat o {};
  return ::lstat((folder + other).c_str(), &o) != 0 || !S_ISREG(o.st_mode) || o.st_dev != st.st_dev ||
         o.st_ino != st.st_ino;
}

std::string ideaRecordText(std::string_view record) {
  std::size_t end = record.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view{} : record.substr(0, end + 1));
}

}  // namespace con
