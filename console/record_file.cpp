// Files of fixed-length records. Each write goes straight to the file, and
// close() forces it to the disk, so that what was written survives a crash
// or a power cut.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/console.h"
#include "console/idea_log.h"

namespace con {
namespace {

[[noreturn]] void fileError(const std::string& path) {
  fatalError(std::strerror(errno), path);  // never returns
}

// A file made just now must also be in its folder on disk, or a power cut
// could lose it whole.
void syncFolderOf(const std::string& path) {
  auto slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

RecordFile::RecordFile(std::string path, int recordLength) : path_(std::move(path)), length_(recordLength) {
  // O_NOFOLLOW: a link planted under the name is refused, and the file it
  // points at is never opened, let alone written; a hard link is refused
  // after the open, before a byte is written. O_NONBLOCK: a FIFO under
  // the name does not hang the open; it is refused below.
  const int flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  fd_ = ::open(path_.c_str(), flags);
  if (fd_ < 0 && errno == ENOENT) {
    // O_EXCL: made here and now, never through a link that appeared meanwhile.
    fd_ = ::open(path_.c_str(), flags | O_CREAT | O_EXCL, 0644);
    created_ = fd_ >= 0;
    if (fd_ < 0 && errno == EEXIST) fd_ = ::open(path_.c_str(), flags);
  }
  if (fd_ < 0 && errno == ELOOP) fatalError("Is a symbolic link, not a plain file", path_);  // never returns
  if (fd_ < 0) fileError(path_);  // never returns
  struct stat st {};
  int statErrno = ::fstat(fd_, &st) == 0 ? 0 : errno;
  if (statErrno != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd_);  // a constructor that throws gets no destructor
    fd_ = -1;
    if (statErrno != 0) fatalError(std::strerror(statErrno), path_);  // never returns
    fatalError("Is not a plain file", path_);  // never returns
  }
  // A second name of a file elsewhere: writing would change that file.
  if (hasNameElsewhere(path_, st)) {
    ::close(fd_);
    fd_ = -1;
    fatalError("Is a hard link, a second name of another file", path_);  // never returns
  }
}

RecordFile::~RecordFile() {
  if (fd_ >= 0) ::close(fd_);
}

void RecordFile::write(int n, std::string_view text) {
  std::string rec(text.substr(0, static_cast<std::size_t>(length_)));
  rec.resize(static_cast<std::size_t>(length_), ' ');
  off_t at = static_cast<off_t>(n - 1) * length_;
  // A write that fails part way (a full disk) must not leave a torn record
  // at the end: the file is cut back to the length it had before.
  struct stat st {};
  if (::fstat(fd_, &st) != 0) fileError(path_);  // never returns
  std::size_t done = 0;
  while (done < rec.size()) {
    ssize_t w = ::pwrite(fd_, rec.data() + done, rec.size() - done, at + static_cast<off_t>(done));
    if (w < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      while (::ftruncate(fd_, st.st_size) != 0 && errno == EINTR) {
      }
      errno = e;  // the report names the write's error
      fileError(path_);  // never returns
    }
    done += static_cast<std::size_t>(w);
  }
}

void RecordFile::truncate(int records) {
  if (::ftruncate(fd_, static_cast<off_t>(records) * length_) != 0) fileError(path_);  // never returns
}

void RecordFile::close() {
  if (fd_ < 0) return;
  int fd = fd_;
  fd_ = -1;
  if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
    int e = errno;
    ::close(fd);
    errno = e;
    fileError(path_);  // never returns
  }
  if (::close(fd) != 0 && errno != EINTR) fileError(path_);  // never returns
  if (created_) {
    created_ = false;
    syncFolderOf(path_);
  }
}

void deleteFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) fileError(path);  // never returns
}

}  // namespace con
