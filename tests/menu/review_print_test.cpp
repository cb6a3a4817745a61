// Printing from the conversation viewer, with a stand-in `lp` first on PATH
// that keeps what it is sent, or fails as a printer does.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "console/scripted.h"
#include "review/review.h"
#include "tests/menu/idea_folder.h"

namespace {

class ReviewPrint : public IdeaFolder {
 protected:
  void TearDown() override {
    con::setPrintTimeLimit(con::kPrintTimeLimit);
    IdeaFolder::TearDown();
  }
  void fakePrinter(const std::string& body) { addProgram("lp", body); }
  std::string printed() {
    std::ifstream in(folder_ / "printed");
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  con::Outcome runReview(const con::Script& keys) {
    console_.reset();
    console_ = std::make_unique<con::ScriptedConsole>(keys);
    return console_->run([] { review::startReview(); });
  }
  std::unique_ptr<con::ScriptedConsole> console_;
};

std::string inside(const std::string& text) { return "║" + text + std::string(78 - text.size(), ' ') + "║"; }

TEST_F(ReviewPrint, PrintsTheWholeConversation) {
  std::string bytes;
  for (int i = 1; i <= 25; ++i) bytes += record("idea " + std::to_string(i));
  writeIdeaLog(bytes + "the end");
  fakePrinter("cat > \"" + (folder_ / "printed").string() + "\"");
  con::Script keys;
  keys.key('p');
  runReview(keys);
  std::string want = "The last conversation with VESTRO, 26 records\n\n";
  for (int i = 1; i <= 25; ++i) want += (i < 10 ? "   " : "  ") + std::to_string(i) + "  idea " + std::to_string(i) + "\n";
  want += "  26* the end\n* record 26 is partial: 7 of 70 bytes\n";
  EXPECT_EQ(printed(), want);
  EXPECT_EQ(console_->screen().rowText(24), inside(" The conversation went to the printer."));

  con::Script again;
  again.key('P').idle(1).key('x');  // any key after the message brings the key help back
  runReview(again);
  EXPECT_EQ(console_->screen().rowText(24),
            inside(" Up Down PgUp PgDn Home End: page    P: print    ESC or Q: back to the menu"));
}

TEST_F(ReviewPrint, AFailingPrinterIsReportedAndNothingIsLost) {
  writeIdeaLog(record("first idea") + record("second idea"));
  fakePrinter("cat > /dev/null; echo 'out of paper' >&2; exit 3");
  con::Script keys;
  keys.key('p');
  EXPECT_EQ(runReview(keys).kind, con::Outcome::ScriptEnded);
  const con::Screen& s = console_->screen();
  EXPECT_EQ(s.rowText(24), inside(" Not printed, nothing is lost. Printer error (lp exit 3): out of paper"));
  EXPECT_EQ(s.rowText(4), inside("    1  first idea"));
  EXPECT_EQ(s.rowText(5), inside("    2  second idea"));
  EXPECT_TRUE(std::filesystem::exists("idea"));

  con::Script leave;
  leave.key('p').idle(1).key(con::kEscape);
  con::Outcome o = runReview(leave);
  ASSERT_EQ(o.kind, con::Outcome::HandedOver);
  EXPECT_EQ(o.program, "menu");
}

// A printer command that reads too slowly for a long conversation is
// stopped at the time limit; the keys typed meanwhile (here a "q" that
// would leave) are dropped, and the conversation stays on the screen.
TEST_F(ReviewPrint, ASlowPrinterIsStoppedInTimeAndTheKeysTypedMeanwhileAreDropped) {
  std::string bytes;
  for (int i = 1; i <= 3000; ++i) bytes += record("idea " + std::to_string(i));
  writeIdeaLog(bytes);
  fakePrinter("while read -r line; do sleep 1; done");
  con::setPrintTimeLimit(std::chrono::milliseconds(500));
  con::Script keys;
  keys.key('p').key('q').idle(1);
  EXPECT_EQ(runReview(keys).kind, con::Outcome::ScriptEnded);
  const con::Screen& s = console_->screen();
  EXPECT_EQ(s.rowText(24), inside(" Not printed, nothing is lost. Printer did not answer in 0.5 seconds"));
  EXPECT_EQ(s.rowText(4), inside("    1  idea 1"));
  EXPECT_EQ(std::filesystem::file_size("idea"), bytes.size());
}

// A log longer than the review reads is printed as far as it was read, and
// the printout says so, as the screen does.
TEST_F(ReviewPrint, ALogCutShortSaysSoOnPaper) {
  std::string bytes;
  for (int i = 1; i <= review::kMaxRecords + 5; ++i) bytes += record("idea " + std::to_string(i));
  writeIdeaLog(bytes);
  fakePrinter("cat > \"" + (folder_ / "printed").string() + "\"");
  con::Script keys;
  keys.key('p');
  runReview(keys);
  std::istringstream lines(printed());
  std::string first, line, last;
  std::getline(lines, first);
  int count = 0;
  while (std::getline(lines, line))
    if (!line.empty()) ++count, last = line;
  EXPECT_EQ(first, "The last conversation with VESTRO, the first 9999 records of a longer file");
  EXPECT_EQ(count, review::kMaxRecords);
  EXPECT_EQ(last, "9999  idea 9999");
}

// A link planted as `idea` is refused: what it points at is neither shown
// nor printed, and the key that would print leads back to the menu.
TEST_F(ReviewPrint, APlantedLinkIsRefusedAndItsTargetNeverShownOrPrinted) {
  for (bool hard : {false, true}) {
    SCOPED_TRACE(hard ? "a hard link" : "a symbolic link");
    std::filesystem::remove("idea");
    std::filesystem::remove("secret");
    writeIdeaLog(record("the secret of someone else"));
    std::filesystem::rename("idea", "secret");
    if (hard) {
      std::filesystem::create_hard_link("secret", "idea");
    } else {
      std::filesystem::create_symlink("secret", "idea");
    }
    fakePrinter("cat > \"" + (folder_ / "printed").string() + "\"");
    con::Script keys;
    keys.key('p');
    con::Outcome o = runReview(keys);
    ASSERT_EQ(o.kind, con::Outcome::HandedOver);
    EXPECT_EQ(o.program, "menu");
    const con::Screen& s = console_->screen();
    EXPECT_EQ(s.rowText(12), inside("         The idea log, the file idea in this folder, cannot be read:"));
    EXPECT_EQ(s.rowText(13), inside("                      it is a link, not the log itself."));
    EXPECT_EQ(s.dump().find("secret"), std::string::npos) << s.dump();
    EXPECT_FALSE(std::filesystem::exists(folder_ / "printed"));
    EXPECT_EQ(std::filesystem::is_symlink("idea"), !hard);
    EXPECT_EQ(std::filesystem::hard_link_count("secret"), hard ? 2u : 1u);
  }
}

}  // namespace
