#include "classroom/files/cast_recorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <boost/json/string.hpp>
#include <cstdio>

#include "classroom/text/json_text.h"

namespace classroom {
namespace {

constexpr const char* kReplacement = "\xef\xbf\xbd";

// The length of the UTF-8 character that `lead` begins, 0 for a byte that
// begins none.
int sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xc2 && lead <= 0xdf) return 2;
  if (lead >= 0xe0 && lead <= 0xef) return 3;
  if (lead >= 0xf0 && lead <= 0xf4) return 4;
  return 0;
}

// Whether bytes[at..at+n) is one well-formed character (no overlong form,
// no surrogate, nothing above U+10FFFF); only as far as `have` bytes when
// fewer are there.
bool wellFormed(std::string_view bytes, std::size_t at, int n, std::size_t have) {
  auto b = [&](std::size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
  for (std::size_t i = 1; i < static_cast<std::size_t>(n) && i < have; ++i) {
    unsigned char lo = 0x80, hi = 0xbf;
    if (i == 1) {
      if (b(0) == 0xe0) lo = 0xa0;
      if (b(0) == 0xed) hi = 0x9f;
      if (b(0) == 0xf0) lo = 0x90;
      if (b(0) == 0xf4) hi = 0x8f;
    }
    if (b(i) < lo || b(i) > hi) return false;
  }
  return true;
}

// JSON string content: the text's literal without its quotes.
std::string jsonContent(const std::string& text) {
  std::string literal = jsonText(boost::json::string(text));
  return literal.substr(1, literal.size() - 2);
}

}  // namespace

std::string castHeader(std::time_t started, const std::string& title) {
  return "{\"version\": 2, \"width\": 80, \"height\": 25, \"timestamp\": " + std::to_string(started) +
         ", \"env\": {\"TERM\": \"xterm-256color\"}, \"title\": " + jsonText(boost::json::string(title)) + "}\n";
}

std::string castText(std::string& carry, std::string_view more) {
  std::string joined;
  std::string_view bytes = more;
  if (!carry.empty()) {
    joined = carry;
    joined.append(more);
    bytes = joined;
    carry.clear();
  }
  std::string out;  // valid UTF-8
  out.reserve(bytes.size());
  std::size_t at = 0;
  while (at < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    const int n = sequenceLength(lead);
    if (n == 1) {
      out += static_cast<char>(lead);
      ++at;
      continue;
    }
    const std::size_t have = bytes.size() - at;
    if (n == 0 || !wellFormed(bytes, at, n, have)) {
      out += kReplacement;
      ++at;
      continue;
    }
    if (have < static_cast<std::size_t>(n)) {
      carry.assign(bytes.substr(at));  // the rest of the character comes with the next read
      break;
    }
    out.append(bytes.substr(at, static_cast<std::size_t>(n)));
    at += static_cast<std::size_t>(n);
  }
  return jsonContent(out);
}

namespace {

// [time, "code", "content"]: the time to the microsecond.
std::string eventLine(double seconds, const char* code, const std::string& content) {
  char time[32];
  std::snprintf(time, sizeof time, "%.6f", seconds);
  return std::string("[") + time + ", \"" + code + "\", \"" + content + "\"]\n";
}

}  // namespace

std::string castEvent(double seconds, const std::string& content) { return eventLine(seconds, "o", content); }

std::string castMarker(double seconds, const std::string& label) { return eventLine(seconds, "m", jsonContent(label)); }

CastRecorder::CastRecorder(const std::string& path, const std::string& title, Clock::time_point start,
                           std::time_t wallStart, ScreenNow screenNow)
    : start_(start), last_(start), screenNow_(std::move(screenNow)) {
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_APPEND, 0600);
  if (fd_ >= 0 && !write(castHeader(wallStart, title))) close();  // no room even for the header
}

CastRecorder::~CastRecorder() { close(); }

void CastRecorder::output(std::string_view bytes, Clock::time_point at, bool streaming) {
  if (fd_ < 0) return;
  std::string text = castText(carry_, bytes);
  if (text.empty() && !gapSince_) return;
  if (at < last_) at = last_;  // the times of a recording never go back
  last_ = at;
  if (gapSince_) {
    if (at < nextTry_) return;
    nextTry_ = at + std::chrono::seconds(1);
    char label[96];
    std::snprintf(label, sizeof label, "%.1f s of the recording lost: the disk was full",
                  std::chrono::duration<double>(at - *gapSince_).count());
    std::string lines = castMarker(seconds(at), label);
    if (screenNow_) {
      std::string carry;
      text = castText(carry, "\x1b[0m\x1b[H\x1b[2J" + screenNow_());
    }
    if (!text.empty()) lines += castEvent(seconds(at), text);
    if (write(lines)) gapSince_.reset();
    return;
  }
  if (held_.empty()) {
    heldSince_ = Clock::now();
    heldFrom_ = at;
  }
  held_ += castEvent(seconds(at), text);
  if (!streaming || held_.size() >= kBlock || Clock::now() - heldSince_ >= kHeldAtMost) flush();
}

void CastRecorder::flush() {
  if (fd_ < 0 || held_.empty()) return;
  if (!write(held_)) {
    // No room: what was held is lost, the gap begins with it.
    gapSince_ = heldFrom_;
    nextTry_ = last_ + std::chrono::seconds(1);
  }
  held_.clear();
  if (held_.capacity() > kBlock * 2) std::string().swap(held_);
}

void CastRecorder::close() {
  if (fd_ < 0) return;
  if (!carry_.empty() && !gapSince_) held_ += castEvent(seconds(last_), kReplacement);
  carry_.clear();
  flush();
  ::close(fd_);
  fd_ = -1;
  std::string().swap(held_);
}

bool CastRecorder::write(const std::string& lines) {
  std::size_t done = 0;
  while (done < lines.size()) {
    ssize_t n = ::write(fd_, lines.data() + done, lines.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // No room: what went out of these lines is taken back, so that the
      // file ends with a whole line.
      if (done > 0) (void)!::ftruncate(fd_, whole_);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  whole_ += static_cast<off_t>(lines.size());
  return true;
}

std::string recordingsList(const std::vector<StudentFolder>& folders) {
  std::string lines;
  for (const auto& f : folders) {
    struct stat st {};
    const std::string path = f.folder + "/" + kCastFileName;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    const std::string folder = f.folder.substr(f.folder.rfind('/') + 1);
    lines += f.student + " (" + f.program + "): " + folder + "/" + kCastFileName + "\n";
  }
  if (lines.empty()) return "";
  return "==== Recordings (asciicast, on the teacher's page: Replay) ====\n" + lines;
}

}  // namespace classroom
