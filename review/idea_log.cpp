// Reading the idea log: 70-byte records, blank-filled, no header, no
// separators. Any bytes are taken as they are; a short last record is kept
// and marked partial.
#include <filesystem>
#include <fstream>
#include <system_error>

#include "review/review.h"

namespace review {

ReviewState& reviewState() {
  static ReviewState state;
  return state;
}

namespace {

std::string withoutTrailingBlanks(std::string text) {
  std::size_t end = text.find_last_not_of(' ');
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

}  // namespace

void readIdeaLog() {
  ReviewState& r = reviewState();
  r = ReviewState{};
  std::error_code ec;
  std::filesystem::file_status status = std::filesystem::status(kIdeaLog, ec);
  if (!std::filesystem::exists(status)) return;
  r.logFound = true;
  if (!std::filesystem::is_regular_file(status)) {
    r.readError = "it is not a plain file";
    return;
  }
  std::ifstream in(kIdeaLog, std::ios::binary);
  if (!in) {
    r.readError = "it cannot be opened";
    return;
  }
  const std::size_t limit = static_cast<std::size_t>(kMaxRecords) * kRecordLength;
  std::string bytes(limit + 1, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) {
    r.readError = "reading it failed";
    return;
  }
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  if (bytes.size() > limit) {
    r.cutShort = true;
    bytes.resize(limit);
  }
  for (std::size_t at = 0; at < bytes.size(); at += kRecordLength)
    r.records.push_back(withoutTrailingBlanks(bytes.substr(at, kRecordLength)));
  r.partialLength = static_cast<int>(bytes.size() % kRecordLength);
}

int recordCount() { return static_cast<int>(reviewState().records.size()); }

int lastTopRecord() { return recordCount() > kPageRows ? recordCount() - kPageRows + 1 : 1; }

std::string recordLine(int n) {
  const ReviewState& r = reviewState();
  std::string number = std::to_string(n);
  std::string line = std::string(4 - number.size(), ' ') + number;
  line += (n == recordCount() && r.partialLength > 0) ? '*' : ' ';
  return line + ' ' + r.records[n - 1];
}

}  // namespace review
