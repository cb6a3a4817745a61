// The print-out of the whole conversation, one record a line, through the
// console's printer. While it goes, and afterwards its outcome, a message
// stands in the key-help row; a failure leaves the screen and the log as
// they are.
#include "console/console.h"
#include "console/idea_log.h"
#include "review/review.h"

namespace review {

std::vector<std::string> conversationLines() {
  const ReviewState& r = reviewState();
  int n = recordCount();
  std::vector<std::string> lines;
  // A log too long to read whole is printed as far as it was read, and says so.
  lines.push_back("The last conversation with VESTRO, " + recordsText());
  lines.push_back("");
  for (int i = 1; i <= n; ++i) lines.push_back(recordLine(i));
  if (r.partialLength > 0)
    lines.push_back("* record " + std::to_string(n) + " is partial: " + std::to_string(r.partialLength) +
                    " of " + std::to_string(con::kIdeaRecordLength) + " bytes");
  return lines;
}

void printConversation() {
  ReviewState& r = reviewState();
  r.statusText = "Printing, please wait ...";
  drawFooter();
  con::PrintResult result = con::printLines(conversationLines());
  con::dropTypedKeys();  // typed while the print went: not meant for what comes next
  r.statusText = result.ok ? "The conversation went to the printer."
                           : "Not printed, nothing is lost. " + result.error;
  drawFooter();
}

}  // namespace review
