// The print-out of the whole conversation, one record a line, through the
// console's printer. A failure is shown in the key-help row; the screen and
// the log stay as they are.
#include "console/console.h"
#include "console/idea_log.h"
#include "review/review.h"

namespace review {

std::vector<std::string> conversationLines() {
  const ReviewState& r = reviewState();
  int n = recordCount();
  std::vector<std::string> lines;
  lines.push_back("The last conversation with VESTRO, " +
                  (n == 1 ? std::string("1 record") : std::to_string(n) + " records"));
  lines.push_back("");
  for (int i = 1; i <= n; ++i) lines.push_back(recordLine(i));
  if (r.partialLength > 0)
    lines.push_back("* record " + std::to_string(n) + " is partial: " + std::to_string(r.partialLength) +
                    " of " + std::to_string(con::kIdeaRecordLength) + " bytes");
  return lines;
}

void printConversation() {
  ReviewState& r = reviewState();
  con::PrintResult result = con::printLines(conversationLines());
  r.statusText = result.ok ? "The conversation went to the printer."
                           : "Not printed, nothing is lost. " + result.error;
  drawFooter();
}

}  // namespace review
