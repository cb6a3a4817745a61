// The classroom's stand-in for the printer command: what kaldr2 prints goes
// to printouts/NNNN.txt in the session's folder (the current folder), for
// the student's page to offer as a download. lp's own options are accepted
// and ignored. Exit 0 when the printout is written, or when there was
// nothing to print (no input: no printout is made); otherwise one line on
// standard error and exit 1.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "classroom/files/plain_file.h"

namespace {

int fail(const std::string& what, int error) {
  std::fprintf(stderr, "lp: %s: %s\n", what.c_str(), std::strerror(error));
  return 1;
}

long highestNumber(int dirFd) {
  long highest = 0;
  if (DIR* dir = ::fdopendir(::dup(dirFd))) {
    while (const dirent* e = ::readdir(dir)) highest = std::max(highest, classroom::printoutNumber(e->d_name));
    ::closedir(dir);
  }
  return highest;
}

}  // namespace

int main() {
  std::string text;
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail("cannot read the text to print", errno);
    if (n == 0) break;
    text.append(chunk, static_cast<std::size_t>(n));
    if (text.size() > classroom::kMaxPrintoutBytes) return fail("the printout is too long", EFBIG);
  }

  // An empty job (kaldr2 with no kept ideas) leaves no empty printout behind.
  if (text.empty()) return 0;

  if (::mkdir(classroom::kPrintoutsFolder, 0700) != 0 && errno != EEXIST)
    return fail(std::string("cannot make the folder ") + classroom::kPrintoutsFolder, errno);
  // O_NOFOLLOW: a link in place of the folder is refused, not followed.
  const int dirFd = ::open(classroom::kPrintoutsFolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dirFd < 0) return fail(std::string("cannot open the folder ") + classroom::kPrintoutsFolder, errno);

  // The next number after the highest; a name already taken (even by a
  // link that leads nowhere) is passed over, never opened.
  long number = highestNumber(dirFd) + 1;
  int fd = -1;
  std::string name;
  for (int tries = 0; tries < 1000; ++tries, ++number) {
    name = classroom::printoutName(number);
    fd = ::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) break;
  }
  if (fd < 0) return fail("cannot make a printout file", errno);

  const std::string path = std::string(classroom::kPrintoutsFolder) + "/" + name;
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int e = n < 0 ? errno : EIO;
      ::close(fd);
      ::unlinkat(dirFd, name.c_str(), 0);
      return fail("cannot write " + path, e);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) {
    const int e = errno;
    ::unlinkat(dirFd, name.c_str(), 0);
    return fail("cannot write " + path, e);
  }
  ::close(dirFd);
  return 0;
}
