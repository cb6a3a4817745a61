// The idea log: every text the user offers is written at once as a record
// of 70 bytes, and the file is closed (and so on disk) before the next text
// is asked for. The first record of a run also cuts off whatever an earlier,
// longer conversation left behind it, so that the log holds this
// conversation only.
#include "console/console.h"
#include "console/idea_log.h"
#include "vestro/output.h"
#include "vestro/vestro.h"

namespace vestro {

void logRecord() {
  ConversationState& st = conversation();
  ++st.recordCount;
  con::RecordFile log(con::kIdeaLogName, con::kIdeaRecordLength);
  if (st.loggedText.empty()) st.loggedText = "no response";
  log.write(st.recordCount, st.loggedText);
  if (st.recordCount == 1) log.truncate(1);
  log.close();
  checkLeaveCommand(st.loggedText);
}

void checkLeaveCommand(const std::string& text) {
  if (text == "review") {
    sayLine(" OK ! Wait a mo...");
    con::handOver("review");  // never returns; the log stays for the review
  }
  if (text == "quit") {
    sayLine(" OK ! ");
    con::deleteFile(con::kIdeaLogName);
    con::handOver("menu");  // never returns
  }
}

}  // namespace vestro
