// The conversation viewer driven through the scripted console: logs of 3
// and 40 records, paging, an empty, a missing, a partial and a strange log,
// and the way back to the menu.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console/scripted.h"
#include "review/review.h"
#include "tests/menu/idea_folder.h"
#include "tests/support/golden.h"

namespace {

// The blanks are counted from text.size(), so the text must be plain ASCII of at most 78 bytes: a
// UTF-8 character would count as two or more columns, and a longer text would make the unsigned
// subtraction wrap to a huge length.
std::string inside(const std::string& text) { return "║" + text + std::string(78 - text.size(), ' ') + "║"; }
// The parts are UTF-8 strings because a box character takes several bytes, which std::string(78,
// c) could not repeat. With one character on each side the row is 1 + 78 + 1 = 80 columns.
std::string edge(const char* left, const char* fill, const char* right) {
  std::string line = left;
  for (int i = 0; i < 78; ++i) line += fill;
  return line + right;
}
const std::string kKeyHelp = " Up Down PgUp PgDn Home End: page    P: print    ESC or Q: back to the menu";

// Row 2: the title on the left, the count of records on the right.
std::string headerRow(const std::string& count) {
  // The title is 22 characters and one blank follows the count, so "3 records" (9) gets 77 - 22 -
  // 9 = 46 blanks between and the text fills the 78 columns. A count longer than 55 characters
  // would make the subtraction wrap.
  std::string header = " The last conversation";
  return inside(header + std::string(77 - header.size() - count.size(), ' ') + count + " ");
}

// The whole review screen around the given rows 4 to 22 and header count.
std::vector<std::string> reviewScreen(const std::string& count, std::vector<std::string> records) {
  // Three rows above, 19 of records and three below make the 25 of the screen. The resize fills a
  // short list with empty strings, which become blank rows inside the box, and would drop records
  // beyond the nineteenth.
  std::vector<std::string> rows = {edge("╔", "═", "╗"), headerRow(count), edge("╟", "─", "╢")};
  records.resize(19);
  for (const std::string& r : records) rows.push_back(inside(r));
  rows.push_back(edge("╟", "─", "╢"));
  rows.push_back(inside(kKeyHelp));
  rows.push_back(edge("╚", "═", "╝"));
  return rows;
}

class ReviewScreen : public IdeaFolder {
 protected:
  // Plays the keys into a new console. The old one is destroyed first, since assigning over it
  // would build the new console while the old one still exists. The console outlives the run, so
  // its last screen can be checked afterwards.
  con::Outcome runReview(const con::Script& keys) {
    console_.reset();
    console_ = std::make_unique<con::ScriptedConsole>(keys);
    return console_->run([] { review::startReview(); });
  }
  // Needs an earlier runReview(), as console_ is null until then. The next run destroys the screen
  // this refers to.
  const con::Screen& screen() { return console_->screen(); }
  static void writeNumberedLog(int n) {
    std::string bytes;
    for (int i = 1; i <= n; ++i) bytes += record("idea number " + std::to_string(i));
    writeIdeaLog(bytes);
  }
  std::unique_ptr<con::ScriptedConsole> console_;
};

TEST_F(ReviewScreen, ThreeRecordsNumberedInABox) {
  writeIdeaLog(record("my problem is the car") + record("paint it, \"red\"") + record("review"));
  con::Outcome o = runReview({});
  EXPECT_EQ(o.kind, con::Outcome::ScriptEnded);
  EXPECT_TRUE(golden::screenText(
      screen(), reviewScreen("3 records", {"    1  my problem is the car", "    2  paint it, \"red\"", "    3  review"})));
  // One "1" per row stands for 80 columns of blue, so this covers the frame and the blank rows as
  // well as the records.
  EXPECT_TRUE(golden::screenBg(screen(), std::vector<std::string>(25, "1")));
  EXPECT_EQ(screen().rowFg(4), std::string(80, 'f'));
}

TEST_F(ReviewScreen, ARecordOfSeventyCharactersFillsItsRow) {
  // Different first and last characters would show a text that is shifted or cut at either end.
  // The number takes 7 columns and the record 70, which leaves one blank before the right edge.
  std::string full(70, 'x');
  full[0] = 'a';
  full[69] = 'z';
  writeIdeaLog(record(full));
  runReview({});
  EXPECT_EQ(screen().rowText(4), inside("    1  " + full + " "));
  // The length is in bytes: 3 for the box character and 22 for the title.
  EXPECT_EQ(screen().rowText(2).substr(0, 25), "║ The last conversation");
}

struct Paging {
  const char* what;
  std::vector<int> scans;
  int firstShown;  // the record on row 4
};
// Googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Paging; it names the case in the test output.
void PrintTo(const Paging& p, std::ostream* os) { *os << p.what; }

class ReviewPaging : public ReviewScreen, public ::testing::WithParamInterface<Paging> {};

TEST_P(ReviewPaging, FortyRecords) {
  writeNumberedLog(40);
  con::Script keys;
  for (int scan : GetParam().scans) keys.ext(scan);
  runReview(keys);
  int first = GetParam().firstShown;
  std::vector<std::string> rows;
  // The cases start at record 22 at the latest, so the 19 rows end at record 40 at the latest and
  // no blank row has to be expected.
  for (int n = first; n < first + 19; ++n) {
    std::string number = std::to_string(n);
    rows.push_back(std::string(5 - number.size(), ' ') + number + "  idea number " + number);
  }
  EXPECT_TRUE(golden::screenText(screen(), reviewScreen("40 records", rows))) << GetParam().what;
}

// A page is 19 records, so PgDn goes from 1 to 20 and a second one would reach 39, but the last
// full page starts at 40 - 19 + 1 = 22. From there PgUp gives 22 - 19 = 3.
INSTANTIATE_TEST_SUITE_P(
    Keys, ReviewPaging,
    ::testing::Values(Paging{"first page", {}, 1}, Paging{"PgDn", {con::kScanPgDn}, 20},
                      Paging{"PgDn twice stops at the last page", {con::kScanPgDn, con::kScanPgDn}, 22},
                      Paging{"End", {con::kScanEnd}, 22}, Paging{"End, PgUp", {con::kScanEnd, con::kScanPgUp}, 3},
                      Paging{"End, Home", {con::kScanEnd, con::kScanHome}, 1},
                      Paging{"End, Down stays", {con::kScanEnd, con::kScanDown}, 22},
                      Paging{"Up on the first page stays", {con::kScanUp, con::kScanPgUp}, 1},
                      Paging{"Down twice, Up", {con::kScanDown, con::kScanDown, con::kScanDown, con::kScanUp}, 3},
                      Paging{"Left, Right and F1 do nothing", {con::kScanLeft, con::kScanRight, con::kScanF1}, 1}));

TEST_F(ReviewScreen, EmptyLogSaysSo) {
  writeIdeaLog("");
  con::Script keys;
  // Paging keys with nothing to page through must leave the message where it is, and the viewer
  // open.
  keys.ext(con::kScanPgDn).ext(con::kScanEnd);
  EXPECT_EQ(runReview(keys).kind, con::Outcome::ScriptEnded);
  EXPECT_TRUE(golden::screenText(screen(), reviewScreen("no records", {"       The idea log is empty."})));
}

TEST_F(ReviewScreen, MissingLogExplainsAndReturnsToTheMenuAfterAKey) {
  EXPECT_EQ(runReview({}).kind, con::Outcome::ScriptEnded);  // waits for the key
  std::vector<std::string> rows = {edge("╔", "═", "╗"), inside(" The last conversation"), edge("╟", "─", "╢")};
  for (int r = 4; r <= 22; ++r) rows.push_back(inside(""));
  rows.push_back(edge("╟", "─", "╢"));
  rows.push_back(inside(""));
  rows.push_back(edge("╚", "═", "╝"));
  // Indexes count from 0, so these three texts stand on screen rows 10, 12 and 15. The header has
  // no record count here, and the row of the key help is blank.
  rows[9] = inside("                     There is no conversation to review.");
  rows[11] = inside("          The idea log, the file idea in this folder, was not found.");
  rows[14] = inside("                     Press any key to return to the menu.");
  EXPECT_TRUE(golden::screenText(screen(), rows));

  con::Script key;
  key.key('x');
  con::Outcome o = runReview(key);
  ASSERT_EQ(o.kind, con::Outcome::HandedOver);
  EXPECT_EQ(o.program, "menu");
}

TEST_F(ReviewScreen, AFolderNamedIdeaCannotBeRead) {
  std::filesystem::create_directory("idea");
  con::Script key;
  key.ext(con::kScanDown);  // an extended key is one key press
  con::Outcome o = runReview(key);
  EXPECT_EQ(screen().rowText(12), inside("         The idea log, the file idea in this folder, cannot be read:"));
  EXPECT_EQ(screen().rowText(13), inside("                           it is not a plain file."));
  ASSERT_EQ(o.kind, con::Outcome::HandedOver);
  EXPECT_EQ(o.program, "menu");
}

TEST_F(ReviewScreen, LogOfSeventyFiveBytesMarksItsPartialRecord) {
  writeIdeaLog(record("first") + "abcde");
  runReview({});
  EXPECT_TRUE(golden::screenText(
      screen(), reviewScreen("2 records (* no. 2 partial: 5 of 70 bytes)", {"    1  first", "    2* abcde"})));
  EXPECT_EQ(screen().cell(5, 7).fg, 14);  // the mark stands out in yellow
}

TEST_F(ReviewScreen, EveryByteValueShowsAsItsCharacter) {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  writeIdeaLog(bytes);
  con::Outcome o = runReview({});
  ASSERT_EQ(o.kind, con::Outcome::ScriptEnded);
  for (int b = 0; b < 256; ++b) {
    // Text starts in column 9, after the edge and the 7 columns of the number. Byte 200 is at 200
    // / 70 = 2 rows below row 4 and 200 % 70 = 60 columns on: row 6, column 69. Comparing cells
    // checks the character code itself, before any conversion to UTF-8.
    const con::Cell& cell = screen().cell(4 + b / 70, 9 + b % 70);
    EXPECT_EQ(cell.ch, b) << "byte " << b;
    EXPECT_EQ(cell.bg, 1) << "byte " << b;
  }
  EXPECT_EQ(screen().rowText(7).substr(0, 10), "║    4* ");  // 256 = 3 x 70 + 46
  EXPECT_EQ(screen().rowText(8), inside(""));                // the line feed of record 1 broke no row
  EXPECT_EQ(screen().rowText(24), inside(kKeyHelp));
}

TEST_F(ReviewScreen, AVeryLongLogIsShownUpToItsLimit) {
  writeNumberedLog(review::kMaxRecords + 1);
  con::Script keys;
  keys.ext(con::kScanEnd);
  runReview(keys);
  // The expected texts spell out 9999, so a change of review::kMaxRecords means changing them too.
  // The one record beyond the limit is enough to make the file count as longer.
  EXPECT_EQ(screen().rowText(2), headerRow("the first 9999 records of a longer file"));
  EXPECT_EQ(screen().rowText(22), inside(" 9999  idea number 9999"));
}

class ReviewLeave : public ReviewScreen, public ::testing::WithParamInterface<int> {};

TEST_P(ReviewLeave, HandsOverToTheMenu) {
  writeNumberedLog(3);
  con::Script keys;
  // The key under test comes last. If it did not leave, the script would run out and the outcome
  // would be ScriptEnded.
  keys.key('x').key(con::kEnter).key(' ').key(GetParam());
  con::Outcome o = runReview(keys);
  ASSERT_EQ(o.kind, con::Outcome::HandedOver);
  EXPECT_EQ(o.program, "menu");
}

INSTANTIATE_TEST_SUITE_P(Keys, ReviewLeave, ::testing::Values(con::kEscape, 'q', 'Q'));

}  // namespace
