// The files of a session folder as the server and the teacher's "Collect"
// read them. Every name is opened without following a link: the folder is
// the student's program's working folder, and what a program leaves there
// must never lead the server to another file.
#include "classroom/files/session_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "classroom/files/plain_file.h"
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

struct FileId {
  dev_t dev = 0;
  ino_t ino = 0;
  bool operator==(const FileId&) const = default;
};

// The identity of a plain file (never through a link).
std::optional<FileId> fileId(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileId{st.st_dev, st.st_ino};
}

con::IdeaLog readIdeaLog(const std::string& path) { return con::readIdeaLog(path, kMaxIdeaRecords); }

bool holdsRecords(const con::IdeaLog& log) { return log.status == con::IdeaLog::Status::Read && !log.records.empty(); }

// Puts `log` into .idea-saved. A log of another conversation than the
// copy's first keeps the copy as the next .idea-saved-N; a shorter log of
// the same conversation never replaces the copy.
bool saveLog(const std::string& folder, const con::IdeaLog& log, bool newConversation) {
  const std::string savedPath = folder + "/" + kSavedIdeaLogName;
  const con::IdeaLog saved = readIdeaLog(savedPath);
  const std::string bytes = joined(log);
  if (saved.status == con::IdeaLog::Status::Read && joined(saved) == bytes) return true;
  if (holdsRecords(saved)) {
    if (newConversation || !sameConversation(saved, log)) {
      const std::string earlier = folder + "/" + earlierCopyName(static_cast<int>(earlierCopies(folder).size()) + 1);
      if (!writeFileAtomically(earlier, joined(saved))) return false;
    } else if (bytes.size() < joined(saved).size()) {
      return true;  // the copy holds more of this conversation than the log shows now
    }
  }
  return writeFileAtomically(savedPath, bytes);
}

}  // namespace

bool saveIdeaLogCopy(const std::string& folder) {
  const std::string livePath = folder + "/" + con::kIdeaLogName;
  const std::string heldPath = folder + "/" + kHeldIdeaLogName;
  const auto liveId = fileId(livePath);
  bool newConversation = false;
  // The held log is no longer the live one: vestro deleted it ("quit"),
  // perhaps before its last records reached the copy. They go there first;
  // the held name goes only once they are in.
  if (const auto heldId = fileId(heldPath); heldId && heldId != liveId) {
    const con::IdeaLog held = readIdeaLog(heldPath);
    if (holdsRecords(held) && !saveLog(folder, held, false)) return false;
    ::unlink(heldPath.c_str());
    newConversation = holdsRecords(held);
    if (!liveId) return holdsRecords(held);
  }
  if (!liveId) return false;
  const con::IdeaLog live = readIdeaLog(livePath);
  if (!holdsRecords(live)) return false;
  if (!fileId(heldPath)) {
    // A held name that cannot be made (a full disk) is tried again at the next copy.
    [[maybe_unused]] int linked = ::link(livePath.c_str(), heldPath.c_str());
  }
  return saveLog(folder, live, newConversation);
}

bool ideaLogHeld(const std::string& folder) {
  const auto liveId = fileId(folder + "/" + con::kIdeaLogName);
  return liveId && liveId == fileId(folder + "/" + kHeldIdeaLogName);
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
  std::size_t empty = 0;
  for (const auto& f : folders) {
    std::string section = "==== " + f.student + " (" + f.program + (f.started.empty() ? "" : ", " + f.started) + ") ====\n";
    // The conversations in order: the earlier ones' copies, then the saved
    // copy, a held log that vestro deleted and the live log; two of these
    // in a row that are one conversation are the one that holds more.
    std::vector<con::IdeaLog> logs;
    for (const auto& name : earlierCopies(f.folder)) logs.push_back(readIdeaLog(f.folder + "/" + name));
    const std::string livePath = f.folder + "/" + con::kIdeaLogName;
    const std::string heldPath = f.folder + "/" + kHeldIdeaLogName;
    std::vector<con::IdeaLog> latest;
    latest.push_back(readIdeaLog(f.folder + "/" + kSavedIdeaLogName));
    if (const auto heldId = fileId(heldPath); heldId && heldId != fileId(livePath))
      latest.push_back(readIdeaLog(heldPath));
    latest.push_back(readIdeaLog(livePath));
    std::erase_if(latest, [](const con::IdeaLog& log) { return !holdsRecords(log); });
    const std::size_t earlier = logs.size();
    for (auto& log : latest) {
      if (logs.size() > earlier && sameConversation(logs.back(), log)) {
        if (log.records.size() >= logs.back().records.size()) logs.back() = std::move(log);
        continue;
      }
      logs.push_back(std::move(log));
    }
    std::erase_if(logs, [](const con::IdeaLog& log) { return !holdsRecords(log); });
    for (std::size_t i = 0; i < logs.size(); ++i) {
      section += logs.size() == 1 ? std::string("Idea log:\n") : "Idea log, conversation " + std::to_string(i + 1) + ":\n";
      section += ideaLogText(logs[i]);
    }
    const auto prints = printouts(f.folder);
    for (const auto& [name, text] : prints) {
      section += "Printout " + name + ":\n" + text;
      if (!text.empty() && text.back() != '\n') section += "\n";
    }
    if (logs.empty() && prints.empty()) {
      ++empty;
      continue;
    }
    out += (out.empty() ? "" : "\n") + section;
  }
  if (empty == 0) return out;
  const std::string sessions = std::to_string(empty) + (empty == 1 ? " session" : " sessions");
  if (out.empty()) return sessions + " with nothing to collect (no ideas and no printouts)\n";
  return out + "\nand " + sessions + " with nothing to collect\n";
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
