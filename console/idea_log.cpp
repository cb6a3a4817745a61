// Reading the idea log (see idea_log.h).
#include "console/idea_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace con {

IdeaLog readIdeaLog(const std::string& path, std::size_t maxRecords) {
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
  const std::size_t limit = maxRecords * kIdeaRecordLength;
  std::string bytes;
  char chunk[65536];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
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
    if (bytes.size() > limit) {
      log.cutShort = true;
      bytes.resize(limit);
      break;
    }
  }
  ::close(fd);
  log.status = IdeaLog::Status::Read;
  for (std::size_t at = 0; at < bytes.size(); at += kIdeaRecordLength)
    log.records.push_back(bytes.substr(at, kIdeaRecordLength));
  log.partialLast = bytes.size() % kIdeaRecordLength != 0;
  return log;
}

bool ideaLogFound(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ideaRecordText(std::string_view record) {
  std::size_t end = record.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view{} : record.substr(0, end + 1));
}

}  // namespace con
