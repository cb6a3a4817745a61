// Reading the idea log through the console's reader (console/idea_log.h):
// a link or anything but a plain file is refused and never read. Any bytes
// are taken as they are; a short last record is kept and marked partial.
#include "console/idea_log.h"
#include "review/review.h"

namespace review {

ReviewState& reviewState() {
  static ReviewState state;
  return state;
}

void readIdeaLog(int records) {
  ReviewState& r = reviewState();
  r = ReviewState{};
  con::IdeaLog log = con::readIdeaLog(con::kIdeaLogName, kMaxRecords, static_cast<std::size_t>(records));
  if (log.status == con::IdeaLog::Status::Missing) return;
  r.logFound = true;
  if (log.status != con::IdeaLog::Status::Read) {
    r.readError = log.error;
    return;
  }
  r.cutShort = log.cutShort;
  r.recordCount = static_cast<int>(log.recordCount);
  for (const std::string& record : log.records) r.records.push_back(con::ideaRecordText(record));
  if (log.partialLast) r.partialLength = static_cast<int>(log.lastLength);
}

int recordCount() { return reviewState().recordCount; }

int lastTopRecord() { return recordCount() > kPageRows ? recordCount() - kPageRows + 1 : 1; }

std::string recordLine(int n) {
  const ReviewState& r = reviewState();
  std::string number = std::to_string(n);
  std::string line = std::string(4 - number.size(), ' ') + number;
  line += (n == recordCount() && r.partialLength > 0) ? '*' : ' ';
  return line + ' ' + r.records[n - 1];
}

std::string recordsText() {
  int n = recordCount();
  std::string text = n == 0 ? "no records" : n == 1 ? "1 record" : std::to_string(n) + " records";
  if (reviewState().cutShort) text = "the first " + text + " of a longer file";
  return text;
}

}  // namespace review
