// The launcher driven through the scripted console: its screen with and
// without an idea log, the pointer, the digits and the ways out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/scripted.h"
#include "menu/menu.h"
#include "tests/menu/idea_folder.h"
#include "tests/support/golden.h"

namespace {

// A row inside the box: the ASCII text padded to the 78 inner columns.
std::string inside(const std::string& text) { return "║" + text + std::string(78 - text.size(), ' ') + "║"; }
// The line is built by appending because the box character takes several bytes in UTF-8, so the
// string constructor that repeats a single char cannot be used. Corners included, it is 80 columns
// wide.
std::string edge(const char* left, const char* right) {
  std::string line = left;
  for (int i = 0; i < 78; ++i) line += "═";
  return line + right;
}

// Builds the 25 rows expected for a freshly drawn menu, with the pointer on the first item: 13
// fixed rows, 3 that depend on the review, 4 blank ones and 5 for the footer. A menu whose pointer
// has moved does not match it.
std::vector<std::string> menuScreen(bool withReview) {
  std::vector<std::string> rows = {
      edge("╔", "╗"),
      inside(""),
      inside("                 DECISION MAKING AND CREATIVE PROBLEM SOLVING"),
      inside("                           Three teaching programs"),
      inside(""),
      edge("╠", "╣"),
      inside(""),
      inside("    =>  1.  AVIORN   The airline business simulation: a year of decisions"),
      inside(""),
      inside("        2.  VESTRO   The idea generator: talk a problem through"),
      inside(""),
      inside("        3.  KALDRO   The morphological analysis: combine attributes to ideas"),
      inside(""),
  };
  // The review takes number 4 and pushes QUIT to 5. Both branches add exactly three rows, so the
  // footer stays on rows 21 to 25 either way.
  if (withReview) {
    rows.push_back(inside("        4.  REVIEW   Review the last conversation with VESTRO"));
    rows.push_back(inside(""));
    rows.push_back(inside("        5.  QUIT     Leave the suite"));
  } else {
    rows.push_back(inside("        4.  QUIT     Leave the suite"));
    rows.push_back(inside(""));
    rows.push_back(inside(""));
  }
  for (int r = 17; r <= 20; ++r) rows.push_back(inside(""));
  rows.push_back(edge("╠", "╣"));
  rows.push_back(inside("                 Up and Down move the pointer, ENTER chooses,"));
  rows.push_back(inside(withReview ? "                  or press a digit 1 to 5.  ESC or Q leaves."
                                   : "                  or press a digit 1 to 4.  ESC or Q leaves."));
  rows.push_back(inside(""));
  rows.push_back(edge("╚", "╝"));
  return rows;
}

// Runs the menu in the empty folder of its base class, so an idea log is there only if the test
// writes one. A test that needs it must do so before runMenu.
class MenuScreen : public IdeaFolder {
 protected:
  con::Outcome runMenu(const con::Script& keys) {
    // The old console is destroyed first; the assignment alone would build the new one while the
    // old one was still alive.
    console_.reset();
    console_ = std::make_unique<con::ScriptedConsole>(keys);
    return console_->run([] { menu::startMenu(); });
  }
  const con::Screen& screen() { return console_->screen(); }
  // Kept after the run so that tests can read the screen and the programs run. It is null until a
  // console has been made, so screen() may only be called after that.
  std::unique_ptr<con::ScriptedConsole> console_;
};

TEST_F(MenuScreen, WithoutIdeaLogOffersThreeProgramsAndLeave) {
  con::Outcome o = runMenu({});
  EXPECT_EQ(o.kind, con::Outcome::ScriptEnded);
  EXPECT_TRUE(golden::screenText(screen(), menuScreen(false)));
  EXPECT_TRUE(golden::screenBg(screen(), std::vector<std::string>(25, "1")));
}

TEST_F(MenuScreen, WithIdeaLogOffersTheReview) {
  writeIdeaLog(record("my problem"));
  runMenu({});
  EXPECT_TRUE(golden::screenText(screen(), menuScreen(true)));
}

TEST_F(MenuScreen, ColoursAreYellowNamesOnWhiteBox) {
  runMenu({});
  // Row 8: box white, pointer, digit and name yellow, purpose white.
  std::string row8(80, 'f');
  // Columns count from 1 and the string from 0, hence c - 1. After the box edge and four blanks
  // the pointer is in columns 6 and 7, the digit with its dot in 10 and 11, the name in 14 to 19.
  for (int c = 6; c <= 7; ++c) row8[c - 1] = 'e';
  for (int c = 10; c <= 11; ++c) row8[c - 1] = 'e';
  for (int c = 14; c <= 19; ++c) row8[c - 1] = 'e';
  EXPECT_EQ(screen().rowFg(8), row8);
  std::string row3(80, 'f');
  // The heading follows the edge and 17 blanks, so its 44 characters fill columns 19 to 62.
  for (int c = 19; c <= 62; ++c) row3[c - 1] = 'e';
  EXPECT_EQ(screen().rowFg(3), row3);
  EXPECT_EQ(screen().rowBlink(8), std::string(80, '.'));
}

TEST_F(MenuScreen, PointerMovesWithoutWrapping) {
  con::Script keys;
  // The Up has no effect on the first item, so two Downs lead from row 8 to row 12. If it wrapped,
  // it would land on QUIT and the Downs would end elsewhere.
  keys.ext(con::kScanUp).ext(con::kScanDown).ext(con::kScanDown);
  runMenu(keys);
  // The length is in bytes: the box character takes three in UTF-8 and the 11 ASCII characters
  // after it make 14.
  EXPECT_EQ(screen().rowText(8).substr(0, 14), "║        1. ");
  EXPECT_EQ(screen().rowText(12).substr(0, 14), "║    =>  3. ");

  con::Script down;
  // Three Downs reach QUIT on row 14; the other six must leave the pointer there.
  for (int i = 0; i < 9; ++i) down.ext(con::kScanDown);
  runMenu(down);
  EXPECT_EQ(screen().rowText(14).substr(0, 14), "║    =>  4. ");  // QUIT stays the last
  EXPECT_EQ(screen().rowText(12).substr(0, 14), "║        3. ");
}

struct Choice {
  const char* what;
  bool ideaLog;
  std::vector<int> keys;  // a negative value is an extended key: -scan
  con::Outcome::Kind kind;
  std::string program;
};
// GoogleTest finds this function by the parameter's type and prints the description in its
// messages; without it the struct would appear as raw bytes.
void PrintTo(const Choice& c, std::ostream* os) { *os << c.what; }

// WithParamInterface adds only GetParam. TestWithParam would bring in a second ::testing::Test
// base beside the one inherited through IdeaFolder.
class MenuChoice : public MenuScreen, public ::testing::WithParamInterface<Choice> {};

// A program chosen runs while the menu waits (here it ends at once), and
// the menu is drawn again after it; the script's end then ends the run.
TEST_P(MenuChoice, RunsTheProgramOrLeaves) {
  const Choice& c = GetParam();
  if (c.ideaLog) writeIdeaLog(record("an idea"));
  con::Script keys;
  // The sign tells the two kinds of key apart: kDown is stored as minus its scan code and turned
  // back here, while '1' or ENTER goes in as a plain key.
  for (int k : c.keys) k < 0 ? keys.ext(-k) : keys.key(k);
  con::Outcome o = runMenu(keys);
  ASSERT_EQ(o.kind, c.kind) << c.what;
  if (o.kind == con::Outcome::ScriptEnded) {
    // The list must hold exactly this one program, so running it twice fails as well as running
    // another.
    EXPECT_EQ(console_->programsRun(), std::vector<std::string>{c.program}) << c.what;
    // The expected screen has the pointer on the first item, so after "Down, ENTER" it also proves
    // that the returning menu does not keep the old position.
    EXPECT_TRUE(golden::screenText(screen(), menuScreen(c.ideaLog))) << c.what;
  }
  if (o.kind == con::Outcome::Exited) {
    EXPECT_EQ(o.status, 0) << c.what;
    EXPECT_TRUE(console_->programsRun().empty()) << c.what;
  }
}

// A script that ends is the sign of a program run: the menu came back and waited for a key that
// was not there. Leaving gives Exited instead.
constexpr auto kRuns = con::Outcome::ScriptEnded;
constexpr int kUp = -con::kScanUp, kDown = -con::kScanDown, kEnter = con::kEnter;

// Cases for ignored keys end with ENTER and expect "aviorn", which shows that those keys neither
// chose anything nor moved the pointer. "pointer on leave" presses Down five times for four items,
// so it relies on the stop at the last one.
INSTANTIATE_TEST_SUITE_P(
    Keys, MenuChoice,
    ::testing::Values(
        Choice{"ENTER on the first item", false, {kEnter}, kRuns, "aviorn"},
        Choice{"Down, ENTER", false, {kDown, kEnter}, kRuns, "vestro"},
        Choice{"Down twice, Up, Down, ENTER", false, {kDown, kDown, kUp, kDown, kEnter}, kRuns,
               "kaldr2"},
        Choice{"Up on the first item, ENTER", false, {kUp, kEnter}, kRuns, "aviorn"},
        Choice{"pointer on the review", true, {kDown, kDown, kDown, kEnter}, kRuns, "review"},
        Choice{"pointer on leave", false, {kDown, kDown, kDown, kDown, kDown, kEnter}, con::Outcome::Exited, ""},
        Choice{"digit 1", false, {'1'}, kRuns, "aviorn"},
        Choice{"digit 2", false, {'2'}, kRuns, "vestro"},
        Choice{"digit 3", false, {'3'}, kRuns, "kaldr2"},
        Choice{"digit 4 without a log leaves", false, {'4'}, con::Outcome::Exited, ""},
        Choice{"digit 4 with a log reviews", true, {'4'}, kRuns, "review"},
        Choice{"digit 5 with a log leaves", true, {'5'}, con::Outcome::Exited, ""},
        Choice{"digits beyond the list are ignored", false, {'5', '0', '9', 'x', kEnter}, kRuns, "aviorn"},
        Choice{"ESCAPE", true, {con::kEscape}, con::Outcome::Exited, ""},
        Choice{"q", false, {'q'}, con::Outcome::Exited, ""},
        Choice{"Q", false, {'Q'}, con::Outcome::Exited, ""},
        Choice{"Left and Right are ignored", false, {-con::kScanRight, -con::kScanLeft, kEnter},
               kRuns, "aviorn"}));

// However a program ends by its own means (0, 1, the user's break) the
// menu comes back and runs the next choice; a failure the program reported
// (2) or another signal ends the suite with that status.
TEST_F(MenuScreen, ComesBackAfterAProgramEndsAndLeavesAfterAFailure) {
  struct Case {
    int status;
    bool comesBack;
  };
  // By shell convention 128 plus a number means ended by that signal: 130 is the interrupt from
  // the keyboard, 143 the termination signal. 127 is the shell's status for a command not found.
  for (Case c : {Case{0, true}, Case{1, true}, Case{128 + 2, true}, Case{2, false}, Case{128 + 15, false},
                 Case{127, false}}) {
    // The console is built here and not through runMenu because the program's end status has to be
    // set between its construction and the run.
    console_.reset();
    con::Script keys;
    // The second key is read only if the menu comes back, so "kaldr2" in the list of programs
    // proves that it did.
    keys.key('1').key('3');
    console_ = std::make_unique<con::ScriptedConsole>(keys);
    console_->nextProgramEndsWith(c.status);
    con::Outcome o = console_->run([] { menu::startMenu(); });
    if (c.comesBack) {
      EXPECT_EQ(o.kind, con::Outcome::ScriptEnded) << c.status;
      EXPECT_EQ(console_->programsRun(), (std::vector<std::string>{"aviorn", "kaldr2"})) << c.status;
      EXPECT_TRUE(golden::screenText(screen(), menuScreen(false))) << c.status;
    } else {
      ASSERT_EQ(o.kind, con::Outcome::Exited) << c.status;
      EXPECT_EQ(o.status, c.status);
      EXPECT_EQ(console_->programsRun(), std::vector<std::string>{"aviorn"}) << c.status;
    }
  }
}

TEST_F(MenuScreen, AFolderNamedIdeaIsNoLog) {
  // The name exists but is not a plain file, so a test for existence alone would wrongly offer the
  // review.
  std::filesystem::create_directory("idea");
  runMenu({});
  EXPECT_TRUE(golden::screenText(screen(), menuScreen(false)));
}

TEST_F(MenuScreen, ALinkNamedIdeaIsNoLogEvenToAPlainFile) {
  writeIdeaLog(record("someone else's file"));
  std::filesystem::rename("idea", "elsewhere");
  // The link leads to a plain file with a valid record, so a check that follows links would accept
  // it; the name itself has to be examined.
  std::filesystem::create_symlink("elsewhere", "idea");
  runMenu({});
  EXPECT_TRUE(golden::screenText(screen(), menuScreen(false)));
}

TEST_F(MenuScreen, AHardLinkNamedIdeaIsNoLog) {
  writeIdeaLog(record("someone else's file"));
  // Both names now belong to one plain file, so its type tells nothing; what differs from an
  // ordinary log is the link count, 2 instead of 1.
  std::filesystem::create_hard_link("idea", "elsewhere");
  runMenu({});
  EXPECT_TRUE(golden::screenText(screen(), menuScreen(false)));
}

}  // namespace
