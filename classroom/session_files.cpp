// The files of a session folder as the server and the teacher's "Collect"
// read them. Every name is opened without following a link: the folder is
// the student's program's working folder, and what a program leaves there
// must never lead the server to another file.
#include "classroom/session_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "classroom/plain_file.h"
#include "console/console.h"

namespace classroom {
namespace {

std::string joined(const con::IdeaLog& log) {
  std::string bytes;
  for (const auto& r : log.records) bytes += r;
  return bytes;
}

// Two copies of the log belong to one conversation when one's first record
// begins the other's: vestro writes record 1 once, at a conversation's start.
bool sameConversation(const con::IdeaLog& a, const con::IdeaLog& b) {
  if (a.records.empty() || b.records.empty()) return true;
  const std::string& x = a.records.front();
  const std::string& y = b.records.front();
  return x.compare(0, y.size(), y) == 0 || y.compare(0, x.size(), x) == 0;
}

std::string earlierCopyName(int n) { return std::string(kSavedIdeaLogName) + "-" + std::to_string(n); }

// The saved copies of earlier conversations: .idea-saved-1, -2, ... in order.
std::vector<std::string> earlierCopies(const std::string& folder) {
  std::vector<std::string> names;
  for (int n = 1;; ++n) {
    struct stat st {};
    if (::lstat((folder + "/" + earlierCopyName(n)).c_str(), &st) != 0) break;
    names.push_back(earlierCopyName(n));
  }
  return names;
}

std::optional<timespec> modified(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return st.st_mtim;
}

bool newerOrSame(const timespec& a, const timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec >= b.tv_nsec;
}

con::IdeaLog readIdeaLog(const std::string& path) { return con::readIdeaLog(path, kMaxIdeaRecords); }

bool holdsRecords(const con::IdeaLog& log) { return log.status == con::IdeaLog::Status::Read && !log.records.empty(); }

}  // namespace

bool saveIdeaLogCopy(const std::string& folder) {
  const con::IdeaLog live = readIdeaLog(folder + "/" + con::kIdeaLogName);
  if (!holdsRecords(live)) return false;
  const std::string savedPath = folder + "/" + kSavedIdeaLogName;
  const con::IdeaLog saved = readIdeaLog(savedPath);
  const std::string bytes = joined(live);
  if (saved.status == con::IdeaLog::Status::Read && joined(saved) == bytes) return true;
  // A log of a new conversation (vestro started again after "quit") keeps
  // the earlier one's copy under a name of its own.
  if (holdsRecords(saved) && !sameConversation(saved, live)) {
    const std::string earlier = folder + "/" + earlierCopyName(static_cast<int>(earlierCopies(folder).size()) + 1);
    if (!writeFileAtomically(earlier, joined(saved))) return false;
  }
  return writeFileAtomically(savedPath, bytes);
}

std::string ideaLogText(const con::IdeaLog& log) {
  std::string out;
  for (const auto& record : log.records) out += con::toUtf8(con::ideaRecordText(record)) + "\n";
  return out;
}

std::vector<std::pair<std::string, std::string>> printouts(const std::string& folder) {
  std::vector<std::pair<std::string, std::string>> out;
  const std::string dirPath = folder + "/" + kPrintoutsFolder;
  const int dirFd = ::open(dirPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dirFd < 0) return out;
  std::vector<std::pair<long, std::string>> names;
  if (DIR* dir = ::fdopendir(::dup(dirFd))) {
    while (const dirent* e = ::readdir(dir)) {
      const long n = printoutNumber(e->d_name);
      if (n > 0) names.emplace_back(n, e->d_name);
    }
    ::closedir(dir);
  }
  std::sort(names.begin(), names.end());
  for (const auto& [n, name] : names)
    if (auto text = readPlainFileAt(dirFd, name, kMaxPrintoutBytes)) out.emplace_back(name, *text);
  ::close(dirFd);
  return out;
}

std::string collectText(const std::vector<StudentFolder>& folders) {
  std::string out;
  for (const auto& f : folders) {
    if (!out.empty()) out += "\n";
    out += "==== " + f.student + " (" + f.program + ") ====\n";
    // The conversations in order: the earlier ones' copies, then the saved
    // copy and the live log, which are one conversation unless vestro began
    // a new one since the copy was made.
    std::vector<con::IdeaLog> logs;
    for (const auto& name : earlierCopies(f.folder)) logs.push_back(readIdeaLog(f.folder + "/" + name));
    const std::string livePath = f.folder + "/" + con::kIdeaLogName;
    const std::string savedPath = f.folder + "/" + kSavedIdeaLogName;
    con::IdeaLog live = readIdeaLog(livePath);
    con::IdeaLog saved = readIdeaLog(savedPath);
    if (!holdsRecords(live) || !holdsRecords(saved) || !sameConversation(saved, live)) {
      logs.push_back(std::move(saved));
      logs.push_back(std::move(live));
    } else {
      const auto liveTime = modified(livePath), savedTime = modified(savedPath);
      const bool liveNewer = liveTime && (!savedTime || newerOrSame(*liveTime, *savedTime));
      logs.push_back(liveNewer ? std::move(live) : std::move(saved));
    }
    std::erase_if(logs, [](const con::IdeaLog& log) { return !holdsRecords(log); });
    for (std::size_t i = 0; i < logs.size(); ++i) {
      out += logs.size() == 1 ? std::string("Idea log:\n") : "Idea log, conversation " + std::to_string(i + 1) + ":\n";
      out += ideaLogText(logs[i]);
    }
    const auto prints = printouts(f.folder);
    for (const auto& [name, text] : prints) {
      out += "Printout " + name + ":\n" + text;
      if (!text.empty() && text.back() != '\n') out += "\n";
    }
    if (logs.empty() && prints.empty()) out += "(no ideas and no printouts)\n";
  }
  return out;
}

std::string standInPrinterFolder(const std::string& exeDir) {
  // The install's folder as the build was configured: relative to the
  // prefix, or absolute when the packager gave it so.
  const std::string installed = CLASSROOM_INSTALL_LIBEXECDIR;
  const std::string candidates[] = {
      exeDir + "/../libexec/classroom",
      (installed.starts_with("/") ? installed : exeDir + "/../" + installed) + "/teaching-suite/classroom",
  };
  for (const auto& folder : candidates) {
    struct stat st {};
    const std::string lp = folder + "/lp";
    if (::stat(lp.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(lp.c_str(), X_OK) != 0) continue;
    if (char* real = ::realpath(folder.c_str(), nullptr)) {
      std::string out(real);
      std::free(real);
      return out;
    }
  }
  return "";
}

}  // namespace classroom
