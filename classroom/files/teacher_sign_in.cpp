/*
 * Settles the two secrets behind the teacher's sign-in and derives the cookie from them.
 * teacherSecrets reads them from the data folder, making and writing whatever is lacking, and
 * teacherCookieValue gives the same text for the same pair, so a cookie outlasts a restart until
 * the code or the key changes. SignInKeys touches no file: make hands out a key held in memory and
 * use spends it once.
 */
#include "classroom/files/teacher_sign_in.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "classroom/files/plain_file.h"
#include "classroom/text/names.h"

namespace classroom {
namespace {

constexpr std::size_t kMinKeptCode = 10;

// The first line of a private file of the folder, or nullopt when there is
// none; `error` set when it is there but cannot be read.
std::optional<std::string> keptLine(const std::string& path, std::string& error) {
  // lstat sees a link as a link, so one in the file's place fails the regular-file test below. A
  // missing file leaves `error` empty, which is how teacherSecrets tells "make one" from "stop".
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) error = "cannot read " + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  const int dir = ::open(path.substr(0, path.rfind('/')).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  auto text = dir < 0 ? std::nullopt : readPlainFileAt(dir, path.substr(path.rfind('/') + 1), 4096);
  if (dir >= 0) ::close(dir);
  if (!S_ISREG(st.st_mode) || !text) {
    error = "cannot read " + path + ": not a plain file";
    return std::nullopt;
  }
  return text->substr(0, text->find('\n'));
}

bool keep(const std::string& path, const std::string& line, std::string& error) {
  if (writeFileAtomically(path, line + "\n")) return true;
  error = "cannot write " + path + ": " + std::strerror(errno);
  return false;
}

}  // namespace

std::optional<TeacherSecrets> teacherSecrets(const std::string& dataFolder, const std::string& fixed, bool makeNew,
                                             const std::function<std::string()>& random, std::string& error) {
  TeacherSecrets s;
  const std::string codePath = dataFolder + "/" + kTeacherCodeFile;
  const std::string keyPath = dataFolder + "/" + kTeacherKeyFile;
  if (!fixed.empty()) {
    s.code = fixed;
    if (::unlink(codePath.c_str()) != 0 && errno != ENOENT) {
      error = "cannot remove the old " + codePath + ": " + std::strerror(errno);
      return std::nullopt;
    }
  } else {
    // `error` must come in empty, since it alone decides here whether reading failed. With makeNew
    // the old file is not read at all, so an unreadable one does not stop a new code. A kept code
    // of under 10 characters counts as none.
    auto kept = makeNew ? std::nullopt : keptLine(codePath, error);
    if (!error.empty()) return std::nullopt;
    if (kept && kept->size() >= kMinKeptCode) {
      s.code = *kept;
    } else {
      s.code = random();
      s.newCode = true;
      if (!keep(codePath, s.code, error)) return std::nullopt;
    }
  }
  auto key = keptLine(keyPath, error);
  if (!error.empty()) return std::nullopt;
  // A kept key of under 32 characters is replaced, and cookies signed with it then no longer
  // match.
  if (key && key->size() >= 32) {
    s.cookieKey = *key;
  } else {
    s.cookieKey = randomToken(43);  // about 222 bits
    if (!keep(keyPath, s.cookieKey, error)) return std::nullopt;
  }
  return s;
}

std::string teacherCookieValue(const std::string& key, const std::string& code) {
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  const std::string message = "teacher sign-in\n" + code;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
       message.size(), mac, &length);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < length; ++i) {
    // High half first: byte 0xa7 becomes "a7", so the 32 bytes of SHA-256 give 64 characters.
    out += kHex[mac[i] >> 4];
    out += kHex[mac[i] & 15];
  }
  return out;
}

std::string SignInKeys::make(Clock::time_point now) {
  // Keys stay for an hour, four lifetimes, so that use can still answer used or expired for them
  // instead of unknown.
  std::erase_if(keys_, [now](const auto& k) { return now - k.second.made > kLifetime * 4; });
  std::string key = randomToken(26);  // about 134 bits
  keys_[key] = Key{now, false};
  return key;
}

SignInKeys::Use SignInKeys::use(const std::string& key, Clock::time_point now) {
  auto it = keys_.find(key);
  if (it == keys_.end()) return Use::unknown;
  // Spent is tested before expired: a key used at minute 3 and tried again at minute 20 is
  // reported as used.
  if (it->second.used) return Use::used;
  if (now - it->second.made > kLifetime) return Use::expired;
  it->second.used = true;
  return Use::signedIn;
}

}  // namespace classroom
