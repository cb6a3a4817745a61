/*
 * Reads and writes whole files by system calls and converts between printout numbers and file
 * names. Failures come back as false, an empty optional or 0, and descriptors opened here are
 * closed before returning.
 */
#include "classroom/files/plain_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace classroom {
namespace {

bool writeAll(int fd, std::string_view bytes) {
  // write() may take only part: of 10000 bytes with 4096 taken, the next call starts at offset
  // 4096.
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool writeFileAtomically(const std::string& path, std::string_view bytes) {
  std::string temp = path + ".tmp-XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);  // O_EXCL: never an existing name, nor a link
  if (fd < 0) return false;
  // The sync comes before the rename, so the name is not moved onto data still unwritten.
  bool ok = ::fchmod(fd, 0600) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
  // close() stands first so that it runs even when ok is already false.
  ok = ::close(fd) == 0 && ok;
  if (ok && ::rename(temp.c_str(), path.c_str()) == 0) return true;
  ::unlink(temp.c_str());
  return false;
}

std::optional<std::string> readPlainFileAt(int dirFd, const std::string& name, std::size_t maxBytes) {
  // O_NONBLOCK keeps the open from waiting on a FIFO without a writer; the type is then checked on
  // the descriptor itself.
  const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string out;
  char chunk[65536];
  while (out.size() < maxBytes) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    out.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  // The last chunk can overshoot: with a limit of 100000, two full reads give 131072 bytes, cut
  // here.
  if (out.size() > maxBytes) out.resize(maxBytes);
  return out;
}

long printoutNumber(std::string_view name) {
  constexpr std::string_view kSuffix = ".txt";
  // Four to nine digits, so the number fits even a 32-bit long.
  if (name.size() < 4 + kSuffix.size() || name.size() > 9 + kSuffix.size()) return 0;
  if (name.substr(name.size() - kSuffix.size()) != kSuffix) return 0;
  long n = 0;
  for (char ch : name.substr(0, name.size() - kSuffix.size())) {
    if (ch < '0' || ch > '9') return 0;
    n = n * 10 + (ch - '0');
  }
  return n;
}

std::string printoutName(long number) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04ld.txt", number);
  return buf;
}

}  // namespace classroom
