#include "classroom/server/shared_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "classroom/files/cast_recorder.h"
#include "classroom/files/session_files.h"
#include "classroom/record/class_record.h"

namespace classroom {
namespace {

// The recording's whole lines from `offset` on ("" when none is new); never through a link.
std::string linesFrom(const std::string& path, std::int64_t offset) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return "";
  struct stat st {};
  std::string out;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > offset) {
    out.resize(static_cast<std::size_t>(st.st_size - offset));
    const ssize_t n = ::pread(fd, out.data(), out.size(), offset);
    out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  }
  ::close(fd);
  const auto end = out.rfind('\n');
  out.resize(end == std::string::npos ? 0 : end + 1);
  return out;
}

}  // namespace

void SharedFiles::share(const std::string& id, const StudentFolder& folder) {
  if (!record_.shared()) return;
  Shared& s = shared_[id];
  std::string text = classroom::collectText({folder});
  if (text != s.collect) {
    record_.keepCollectText(id, text);
    s.collect = std::move(text);
  }
  const std::string part = linesFrom(folder.folder + "/" + kCastFileName, s.recordingEnd);
  if (!part.empty()) {
    record_.keepRecordingPart(id, s.recordingEnd, part);
    s.recordingEnd += static_cast<std::int64_t>(part.size());
  }
}

}  // namespace classroom
