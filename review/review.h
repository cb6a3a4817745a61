// The conversation viewer: shows the idea log that vestro leaves in the
// current folder, one numbered record per row inside a box, pages through
// it, prints it, and hands back to the menu.
#pragma once

#include <string>
#include <vector>

namespace review {

inline constexpr int kMaxRecords = 9999;   // a bigger file is shown up to here
inline constexpr int kFirstRecordRow = 4;
inline constexpr int kPageRows = 19;       // records on rows 4 to 22

struct ReviewState {
  std::vector<std::string> records;  // those read, from the first; code page 437, trailing blanks dropped
  int recordCount = 0;               // records in the log, read or not
  int partialLength = 0;             // bytes of a partial last record; 0: none
  bool logFound = false;
  std::string readError;             // why an existing log could not be read
  bool cutShort = false;             // the file holds more than kMaxRecords records
  int topRecord = 1;                 // number of the record on the first row of the page
  std::string statusText;            // a message in place of the key help, until the next key
};

ReviewState& reviewState();

// The entry of the program; never returns: it hands over to `menu`.
[[noreturn]] void startReview();

// Fills the state from the idea log (never through a link): its count and
// its first `records` records.
void readIdeaLog(int records = kMaxRecords);
int recordCount();
// "26 records", or "the first 9999 records of a longer file" when the log
// holds more than was read.
std::string recordsText();
int lastTopRecord();           // the first record of the last page
void drawReviewScreen();       // box, header, page and key help
void drawRecordPage();
void drawFooter();
void pageTo(int top);          // clamps to the first and last page and redraws
std::string recordLine(int n); // "   2* text": number, partial mark, text
std::vector<std::string> conversationLines();  // the print-out
void printConversation();
[[noreturn]] void showLogMissing();
[[noreturn]] void leaveReview();

}  // namespace review
