// A scratch session folder for the tests, removed at the end.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace classroom::test {

class SessionFolder {
 public:
  SessionFolder() {
    char dir[] = "/tmp/classroom-session-XXXXXX";
    if (!::mkdtemp(dir)) throw std::runtime_error("mkdtemp failed");
    path_ = dir;
  }
  ~SessionFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  SessionFolder(const SessionFolder&) = delete;
  SessionFolder& operator=(const SessionFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ + "/" + name, std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) const {
    // A file that cannot be opened reads as empty text.
    std::ifstream in(path_ + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool exists(const std::string& name) const {
    struct stat st {};
    // lstat does not follow links, so a dangling link still counts as existing.
    return ::lstat((path_ + "/" + name).c_str(), &st) == 0;
  }

 private:
  std::string path_;
};

// The names in a folder, sorted, without "." and "..".
inline std::vector<std::string> names(const std::string& folder) {
  // Stays empty if the folder cannot be opened.
  std::vector<std::string> out;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(dir))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") out.push_back(e->d_name);
    ::closedir(dir);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// A record of the idea log: the text filled with blanks to 70 bytes.
inline std::string ideaRecord(const std::string& cp437) {
  std::string r = cp437;
  // Longer text is cut to 70 bytes.
  r.resize(70, ' ');
  return r;
}

}  // namespace classroom::test
