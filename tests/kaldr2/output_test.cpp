// The output of the kept ideas: to the screen with its pause and closing
// message, to the printer through a stand-in `lp`, a printer that fails, and
// empty ideas in the list.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "kaldr2_fixture.h"
#include "tests/support/golden.h"

namespace kaldr2_test {
namespace {

const std::string kStars(77, '*');
const std::string kClosing = "press any key to start again - you may exit at the menu screen.";

class OutputTest : public Kaldr2Test {
 protected:
  void SetUp() override {
    oldPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    job_ = (std::filesystem::temp_directory_path() / ("kaldr2-lp-" + std::to_string(::getpid()))).string();
    std::filesystem::remove(job_);
    ::setenv("KALDR2_LP_OUT", job_.c_str(), 1);
    usePrinter(KALDR2_PRINTER_STAND_INS);
    kept({});
  }
  void TearDown() override {
    con::setPrintTimeLimit(con::kPrintTimeLimit);
    ::setenv("PATH", oldPath_.c_str(), 1);
    ::unsetenv("KALDR2_LP_OUT");
    std::filesystem::remove(job_);
  }
  void usePrinter(const std::string& folder) { ::setenv("PATH", (folder + ":" + oldPath_).c_str(), 1); }
  void noPrinterAtAll() { ::setenv("PATH", "/nonexistent", 1); }
  void kept(const std::vector<std::string>& ideas) {
    prepare({"a", "b", "c", "d"}, {{"x"}, {"y"}, {"z"}, {"w"}});
    for (std::size_t i = 0; i < ideas.size(); ++i) kaldr2::analysis().keptIdeas[i + 1] = ideas[i];
  }
  con::Outcome output(const con::Script& keys) { return call([] { kaldr2::outputKeptIdeas(); }, keys); }
  bool printed() const { return std::filesystem::exists(job_); }
  std::string job() const {
    std::ifstream in(job_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // The screen at each key the screen output waits for, until the restart.
  std::vector<std::vector<std::string>> screensUntilRestart() {
    std::vector<std::vector<std::string>> screens;
    con::Script s;
    enter(s);
    for (int keys = 0; keys < 10; ++keys) {
      output(s);
      if (restarted) break;
      screens.push_back(screen().lines());
      EXPECT_EQ(screen().scrollCount, 0);
      s.key(' ');
    }
    return screens;
  }
  static con::Script toPrinter() {
    con::Script s;
    down(s);
    enter(s);
    return s;
  }

 private:
  std::string oldPath_, job_;
};

TEST_F(OutputTest, ThePointerChoosesScreenOrPrinter) {
  con::Script s;
  up(s);
  down(s);
  down(s);
  output(s);
  EXPECT_EQ(at(22, 10, 13), "screen       ");
  EXPECT_EQ(at(23, 10, 13), "printer   <= ");
  up(s);
  up(s);
  output(s);
  EXPECT_EQ(at(22, 10, 13), "screen    <= ");
  EXPECT_EQ(at(23, 10, 13), "printer      ");
}

TEST_F(OutputTest, ScreenListThenARestartAfterAKey) {
  kept({"metal pyramid huge children", "a carton that sings"});
  con::Script s;
  enter(s);
  con::Outcome o = output(s);
  EXPECT_EQ(o.kind, con::Outcome::ScriptEnded);
  EXPECT_TRUE(golden::screenText(screen(), {kStars, "", "metal pyramid huge children", "a carton that sings", "", kClosing}));
  EXPECT_FALSE(restarted);
  s.key('x');
  output(s);
  EXPECT_TRUE(restarted);
  EXPECT_FALSE(printed());
}

TEST_F(OutputTest, NoKeptIdeas) {
  con::Script s;
  enter(s);
  output(s);
  EXPECT_TRUE(golden::screenText(screen(), {kStars, "", "", kClosing}));

  output(toPrinter());
  EXPECT_TRUE(restarted);
  EXPECT_FALSE(printed());  // no empty job
}

TEST_F(OutputTest, AnEmptyIdeaIsAnEmptyRowAndTheListGoesOn) {
  kept({"first", "", "third", "", ""});
  con::Script s;
  enter(s);
  output(s);
  EXPECT_TRUE(golden::screenText(screen(), {kStars, "", "first", "", "third", "", kClosing}));

  output(toPrinter());
  EXPECT_TRUE(restarted);
  EXPECT_EQ(job(), "first\n\nthird\n");
}

TEST_F(OutputTest, TwentyIdeasPauseBeforeTheClosingMessage) {
  std::vector<std::string> ideas;
  for (int i = 1; i <= 20; ++i) ideas.push_back("idea " + std::to_string(i));
  kept(ideas);
  con::Script s;
  enter(s);
  output(s);
  EXPECT_EQ(row(22), "idea 20");
  EXPECT_EQ(row(24), "    Press any key to continue");
  EXPECT_EQ(row(1), kStars);
  s.key(' ');
  output(s);
  EXPECT_FALSE(restarted);
  EXPECT_EQ(row(24), kClosing);  // in place of the pause: the list stays where it is
  EXPECT_EQ(row(1), kStars);
  EXPECT_EQ(row(3), "idea 1");
  EXPECT_EQ(row(22), "idea 20");
  EXPECT_EQ(row(23), "");
  EXPECT_EQ(screen().scrollCount, 0);
  s.key(' ');
  output(s);
  EXPECT_TRUE(restarted);
}

// Paging by rows: every kept idea is whole on the screen at some pause, a
// long idea on the rows it wraps onto, and the pause is never written into
// an idea.
TEST_F(OutputTest, EveryIdeaIsOnTheScreenAtSomePause) {
  struct Case {
    const char* name;
    std::vector<int> lengths;  // of the ideas, in order
    std::size_t pauses;        // keys waited for before the restart
  };
  const std::vector<Case> cases = {
      {"20 rephrases of two rows", std::vector<int>(20, 145), 3},
      {"one row, exactly 80, 81, 160", {10, 80, 81, 160, 10}, 1},
      {"11 of two rows fill a page and one more", std::vector<int>(11, 150), 2},
      {"ten of two rows, a page break, ten of one",
       {150, 150, 150, 150, 150, 150, 150, 150, 150, 150, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5},
       3},
  };
  for (const Case& c : cases) {
    std::vector<std::string> ideas;
    for (std::size_t i = 0; i < c.lengths.size(); ++i) {
      std::string idea = "idea " + std::to_string(i + 1) + " ";
      while (static_cast<int>(idea.size()) < c.lengths[i]) idea += static_cast<char>('a' + idea.size() % 26);
      ideas.push_back(idea.substr(0, static_cast<std::size_t>(c.lengths[i])));
    }
    kept(ideas);
    const auto screens = screensUntilRestart();
    EXPECT_EQ(screens.size(), c.pauses) << c.name;
    for (const std::string& idea : ideas) {
      bool seen = false;
      for (const auto& rows : screens) {
        std::string ideaRows;  // rows 3 to 22 as one text
        for (int r = 3; r <= 22; ++r) ideaRows += rows[static_cast<std::size_t>(r - 1)];
        for (std::size_t at = 0; at < ideaRows.size(); at += 80)
          if (ideaRows.compare(at, idea.size(), idea) == 0) seen = true;
      }
      EXPECT_TRUE(seen) << c.name << ": never seen: " << idea.substr(0, 8);
    }
    for (const auto& rows : screens) {
      EXPECT_EQ(rows[0], kStars + "   ") << c.name;
      for (int r = 3; r <= 22; ++r)
        EXPECT_EQ(rows[static_cast<std::size_t>(r - 1)].find("Press any key"), std::string::npos) << c.name;
    }
    EXPECT_TRUE(std::any_of(screens.back().begin(), screens.back().end(),
                            [](const std::string& r) { return r.rfind(kClosing, 0) == 0; }))
        << c.name << ": the closing message";
  }
}

TEST_F(OutputTest, PrinterGetsTheIdeasAsKeptAndRestartsAtOnce) {
  kept({"metal pyramid huge children", "  spaced,  as typed  ", con::fromUtf8("£ for kids")});
  con::Outcome o = output(toPrinter());
  EXPECT_EQ(o.kind, con::Outcome::Returned);
  EXPECT_TRUE(restarted);
  EXPECT_EQ(job(), "metal pyramid huge children\n  spaced,  as typed  \n\xC2\xA3 for kids\n");
}

TEST_F(OutputTest, AFailingPrinterIsReportedAndTheChoiceComesBack) {
  kept({"metal pyramid huge children"});
  usePrinter(std::string(KALDR2_PRINTER_STAND_INS) + "/failing");
  con::Outcome o = output(toPrinter());
  EXPECT_EQ(o.kind, con::Outcome::ScriptEnded);
  EXPECT_FALSE(restarted);
  EXPECT_EQ(row(24), "    Not printed: Printer error (lp exit 1): lp: Error - No default destination.");
  EXPECT_EQ(at(22, 10, 13), "screen    <= ");
  EXPECT_EQ(at(23, 10, 13), "printer      ");
  EXPECT_EQ(kaldr2::analysis().choiceRow, 22);

  // Nothing lost: the ideas can still be shown (a key after the print ended).
  con::Script s = toPrinter();
  s.idle(1);
  enter(s);
  output(s);
  EXPECT_EQ(row(3), "metal pyramid huge children");
}

// A printer command that never ends: after the time limit the failure is
// reported as any other and the choice comes back; the keys typed while the
// print hung are dropped, and the ideas are still there.
TEST_F(OutputTest, AHangingPrinterIsStoppedInTimeAndTheChoiceComesBack) {
  kept({"metal pyramid huge children"});
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("kaldr2-hanging-lp-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "lp") << "#!/bin/sh\nsleep 600\n";
  std::filesystem::permissions(folder / "lp", std::filesystem::perms::owner_all);
  usePrinter(folder.string());
  con::setPrintTimeLimit(std::chrono::milliseconds(500));
  con::Script s = toPrinter();
  enter(s);  // typed while the print hangs: it must not choose the screen
  s.idle(1);
  con::Outcome o = output(s);
  std::filesystem::remove_all(folder);
  EXPECT_EQ(o.kind, con::Outcome::ScriptEnded);
  EXPECT_FALSE(restarted);
  EXPECT_EQ(row(24), "    Not printed: Printer did not answer in 0.5 seconds");
  EXPECT_EQ(at(22, 10, 13), "screen    <= ");
  EXPECT_NE(row(1), kStars);

  con::Script show;
  enter(show);
  output(show);
  EXPECT_EQ(row(3), "metal pyramid huge children");
}

TEST_F(OutputTest, NoPrinterCommandAtAll) {
  kept({"metal pyramid huge children"});
  noPrinterAtAll();
  output(toPrinter());
  EXPECT_FALSE(restarted);
  EXPECT_EQ(row(24), "    Not printed: Printer not found (no lp command)");

  // A second try that works clears the message and restarts.
  usePrinter(KALDR2_PRINTER_STAND_INS);
  con::Script s = toPrinter();
  down(s);
  enter(s);
  output(s);
  EXPECT_TRUE(restarted);
  EXPECT_EQ(job(), "metal pyramid huge children\n");
}

}  // namespace
}  // namespace kaldr2_test
