// The viewer's key loop: the cursor keys page, "p" prints, ESCAPE or "q"
// hands back to the menu; other keys are ignored.
#include <algorithm>

#include "console/console.h"
#include "review/review.h"

namespace review {

void pageTo(int top) {
  ReviewState& r = reviewState();
  top = std::clamp(top, 1, lastTopRecord());
  if (top == r.topRecord) return;
  r.topRecord = top;
  drawRecordPage();
}

void leaveReview() { con::handOver("menu"); }

void startReview() {
  ReviewState& r = reviewState();
  // The first screen needs only the first page of a long log: it is shown
  // before the rest is read.
  readIdeaLog(kPageRows);
  if (!r.logFound || !r.readError.empty()) showLogMissing();  // never returns
  drawReviewScreen();
  con::flush();
  readIdeaLog();
  if (!r.logFound || !r.readError.empty()) showLogMissing();  // gone meanwhile
  drawReviewScreen();  // sends nothing unless the log changed meanwhile
  for (;;) {
    int key = con::readKey();
    if (!r.statusText.empty()) {
      r.statusText.clear();
      drawFooter();
    }
    if (key == 0) {
      switch (con::readKey()) {
        case con::kScanUp: pageTo(r.topRecord - 1); break;
        case con::kScanDown: pageTo(r.topRecord + 1); break;
        case con::kScanPgUp: pageTo(r.topRecord - kPageRows); break;
        case con::kScanPgDn: pageTo(r.topRecord + kPageRows); break;
        case con::kScanHome: pageTo(1); break;
        case con::kScanEnd: pageTo(lastTopRecord()); break;
        default: break;
      }
    } else if (key == 'p' || key == 'P') {
      printConversation();
    } else if (key == con::kEscape || key == 'q' || key == 'Q') {
      leaveReview();  // never returns
    }
  }
}

}  // namespace review
