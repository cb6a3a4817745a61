// aviorn's figures read off the screen: on screens painted at the game's
// own positions, and on the screens of the real game run to its end.
#include "classroom/screen/aviorn_results.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/classroom/pty_run.h"

namespace classroom {
namespace {

using test::at;
using test::PtyRun;
using test::suiteProgram;

// Bytes that place text at fixed rows and columns are fed to a ScreenCopy, and an AviornReader is
// updated from that copy after each screen, so its result depends on the order of the screens as
// well as on the last one. The painted cases compare the final result field by field. The last
// test drives the real program through a pseudo-terminal, where the wait conditions themselves
// keep the reader up to date, and then checks the result against the text still on the screen.
const std::string& kClear = test::kClearScreen;
const std::string kRule = "-------------------   Cumulative Figures -------------------------------------";
const std::string kHeading = "Route   Price  Profit ROS ROI  Flt Csales  MShare  Seats %Used Cost    Adv. Canc";

// Doesn't clear the screen: a second page is painted over the first, as the later cases need. The
// date must therefore fill its 22 columns, blanks included, or the end of a longer earlier date
// would stay visible.
std::string routePage(const std::string& date, int page = 1) {
  return at(1, 1, "List" + std::to_string(page)) + at(1, 10, date) + at(1, 40, "Speed       1") + at(1, 64, "   334") +
         at(2, 1, kRule) + at(3, 1, kHeading) + at(5, 1, "Abrdn   95     -14   -12    -3  5   121");
}

// The ROI goes to row 16 and the profit to row 17, both at column 65. The accounts summary puts
// other figures in these same places, so position alone doesn't tell a reader what it has found.
std::string optionsWindow(const std::string& roi, const std::string& profit) {
  return at(15, 1, std::string(78, '-')) + at(16, 1, " ROS to date      ") + at(16, 40, " ROI to date     ") +
         at(16, 25, " 27") + at(16, 65, roi) + at(17, 1, " Total.  Sales '000 ") +
         at(17, 40, " Total.   Profit '000 ") + at(17, 25, " 11874") + at(17, 65, profit) +
         at(19, 1, "         1..A to D");
}

// Here row 16, column 65 holds the total profit and row 17 a cumulative profit fixed at -1605,
// while the ROI moves to row 18. A reader that took this for the options window would report -1605
// as the profit, which no case expects.
std::string accountsSummary(const std::string& roi, const std::string& profit) {
  return at(15, 1, std::string(78, '-')) + at(16, 1, " Total Sales '000 ") + at(16, 40, " Total Profit '000 ") +
         at(16, 25, " 11874") + at(16, 65, profit) + at(17, 1, " Cumlat. Sales '000 ") +
         at(17, 40, " Cumulat. Profit '000 ") + at(17, 25, "  5937") + at(17, 65, " -1605") +
         at(18, 1, " ROI  " + roi) + at(18, 40, " ROS  -9") + at(19, 1, "  press any key to continue");
}

// Clears first, so nothing of the route page is left beside the message. A date padded with a
// trailing blank gives two blanks before "was", and an empty one leaves two blanks between "at"
// and "was".
std::string ending(const std::string& message, const std::string& date) {
  return kClear + at(10, 1, message) + at(11, 1, "The position you achieved at " + date + " was ");
}

const std::string kFired = "You have been fired because of the heavy losses.";
const std::string kCompleted = "You have completed a year's trading. Well done.";

// Screens one after another, each fed to one copy that the reader reads
// after every screen; the result after the last.
struct Case {
  const char* what;
  std::vector<std::string> screens;
  // In order: seen, date, day, ROI, profit, outcome. Day 0 with an empty date stands for a game
  // before its first day.
  AviornResult expected;
};

TEST(AviornReader, ReadsTheFiguresWhereTheGameWritesThem) {
  // Both dates are padded to 22 characters. The expected dates lose the trailing blank but keep
  // the run of blanks inside.
  const std::string day2 = "Tuesday     2 January ";
  const std::string day40 = "Friday      9 February";
  // The expected ROI isn't the painted one: 10 on the screen is expected as 9.8. It depends on the
  // day too, since a painted 12 with profit 52011 gives 1.2 on day 364 but 1.8 on day 244. Day
  // numbers follow a year of 365 days: 9 February is 31 + 9 = 40. On day 0 a profit of 0 gives "0"
  // and a loss of 3 gives "-0.0", so a missing date must not upset the calculation.
  const Case cases[] = {
      {"nothing of the game yet: its title, a blank screen",
       {kClear + at(3, 7, "AVIORN") + at(22, 4, "Press any key to start")},
       {false, "", 0, "", "", ""}},
      {"another program's screen with the words in other places",
       {kClear + at(2, 3, kRule) + at(16, 1, " ROI to date      10") + at(10, 1, kFired) + accountsSummary("-5", "12")},
       {false, "", 0, "", "", ""}},
      {"the route page before the first day: no date yet",
       {kClear + routePage(std::string(22, ' ')) + optionsWindow("  0", "     0")},
       {true, "", 0, "0", "0", "playing"}},
      {"a day passed",
       {kClear + routePage(day2) + optionsWindow(" 10", "  3211")},
       {true, "Tuesday     2 January", 2, "9.8", "3211", "playing"}},
      {"another page, later figures",
       {kClear + routePage(day2) + optionsWindow(" 10", "  3211"), routePage(day40, 3) + optionsWindow("  4", "-12345")},
       {true, "Friday      9 February", 40, "-2.4", "-12345", "playing"}},
      {"a dialog blanks the options window: the last figures stay",
       {kClear + routePage(day2) + optionsWindow(" 10", "  3211"), at(16, 1, std::string(80, ' ')) +
                                                                        at(17, 1, std::string(80, ' ')) +
                                                                        at(18, 1, " Which price do you wish to change? ")},
       {true, "Tuesday     2 January", 2, "9.8", "3211", "playing"}},
      {"the accounts summary (key A) under the route page",
       {kClear + routePage(day2) + optionsWindow(" 10", "  3211"), routePage(day40) + accountsSummary("  3", "  2999")},
       {true, "Friday      9 February", 40, "0.6", "2999", "playing"}},
      {"fired: the message's date and the summary's figures, the ROI a -0 on the screen",
       {kClear + routePage(day40) + optionsWindow("  0", "    12"),
        ending(kFired, "Thursday    8 February") + accountsSummary(" -0", " -2100")},
       {true, "Thursday    8 February", 39, "-0.4", "-2100", "fired"}},
      {"the year completed, with two blanks before \"was\"",
       {kClear + routePage("Sunday    30 December ") + optionsWindow(" 12", " 52000"),
        ending(kCompleted, "Sunday    30 December ") + accountsSummary(" 12", " 52011")},
       {true, "Sunday    30 December", 364, "1.2", "52011", "completed"}},
      {"fired on the first day: the date is still empty",
       {kClear + routePage(std::string(22, ' ')) + optionsWindow("  0", "     0"),
        ending(kFired, "") + accountsSummary(" -0", "    -3")},
       {true, "", 0, "-0.0", "-3", "fired"}},
      {"quit with Q: the summary alone on a cleared screen",
       {kClear + routePage(day2) + optionsWindow(" 10", "  3211"), kClear + accountsSummary(" 10", "  3211")},
       {true, "Tuesday     2 January", 2, "9.8", "3211", "quit"}},
      {"the last day of the year, and September's full name",
       {kClear + routePage("Monday    31 December ") + optionsWindow(" 12", " 52011"),
        routePage("Saturday   1 September") + optionsWindow(" 12", " 52011")},
       {true, "Saturday   1 September", 244, "1.8", "52011", "playing"}},
      {"a new game after a quit is read afresh",
       {kClear + routePage(day2) + optionsWindow(" 10", "  3211"), kClear + accountsSummary(" 10", "  3211"),
        kClear + routePage(std::string(22, ' ')) + optionsWindow("  0", "     0")},
       {true, "", 0, "0", "0", "playing"}},
      {"an ending without a game seen before is not believed",
       {ending(kFired, "Thursday    8 February") + accountsSummary(" -1", "   -21")},
       {false, "", 0, "", "", ""}},
      {"the outcome, once decided, stays whatever comes after",
       {kClear + routePage(day40) + optionsWindow("  0", "    12"),
        ending(kFired, "Thursday    8 February") + accountsSummary(" -0", " -2100"),
        kClear + routePage(day2) + optionsWindow(" 10", "  3211"), kClear},
       {true, "Thursday    8 February", 39, "-0.4", "-2100", "fired"}},
  };
  for (const Case& c : cases) {
    // Fresh for each case, because the reader remembers a game it has seen and an outcome it has
    // decided.
    ScreenCopy screen;
    AviornReader reader;
    for (const auto& bytes : c.screens) {
      screen.feed(bytes);
      // Updating after each screen matters: the dialog case expects figures that the last screen
      // no longer shows, and an ending counts only when a game was seen before it.
      reader.update(screen);
    }
    const AviornResult& r = reader.result();
    EXPECT_EQ(r.seen, c.expected.seen) << c.what;
    EXPECT_EQ(r.date, c.expected.date) << c.what;
    EXPECT_EQ(r.day, c.expected.day) << c.what;
    EXPECT_EQ(r.roi, c.expected.roi) << c.what;
    EXPECT_EQ(r.profit, c.expected.profit) << c.what;
    EXPECT_EQ(r.outcome, c.expected.outcome) << c.what;
  }
}

// The real game: every fare lowered to the least (60 price dialogs while no
// time passes), so that the next days' losses get the player fired.
TEST(AviornReader, FollowsARealGameToTheFiring) {
  // A writable array, because mkdtemp replaces the X's in place; the string below is made only
  // after that.
  char dir[] = "/tmp/classroom-aviorn-XXXXXX";
  ASSERT_NE(::mkdtemp(dir), nullptr);
  const std::string folder = dir;
  {
    // The inner block ends the run before the folder is removed at the bottom.
    PtyRun run(suiteProgram("aviorn"), folder);
    AviornReader reader;
    // Makes a wait condition that first updates the reader with the screen it is given, then asks
    // about the result. The inner lambda copies the wanted function, since it outlives this call's
    // argument, but shares the one reader so that its memory runs through the whole game.
    auto readerSees = [&reader](const std::function<bool(const AviornResult&)>& wanted) {
      return [&reader, wanted](const ScreenCopy& s) {
        reader.update(s);
        return wanted(reader.result());
      };
    };
    ASSERT_TRUE(run.waitForText(22, "Press any key to start"));
    reader.update(run.screen());
    EXPECT_FALSE(reader.result().seen) << "the title is not the game";
    run.send("x");
    ASSERT_TRUE(run.waitForText(14, "Main menu"));
    run.send("1");
    // Both fields are awaited, because the date and the figures can arrive in separate pieces of
    // output.
    ASSERT_TRUE(run.waitFor(readerSees([](const AviornResult& r) { return !r.date.empty() && !r.roi.empty(); }),
                            std::chrono::seconds(60)))
        << run.screen().rowText(1);
    EXPECT_EQ(reader.result().outcome, "playing");
    EXPECT_NE(reader.result().date.find("January"), std::string::npos) << reader.result().date;

    std::string keys;
    for (int route = 0; route < 60; ++route) {
      keys += "7";
      // A tab for each five routes and a blank for each one left over: route 13 takes two tabs and
      // three blanks, and route 59 eleven tabs and four blanks.
      keys += std::string(route / 5, '\t') + std::string(route % 5, ' ') + "\r";
      keys += "30\rz";
    }
    run.send(keys);
    ASSERT_TRUE(run.waitFor(readerSees([](const AviornResult& r) { return r.outcome != "playing"; }),
                            std::chrono::seconds(120)))
        << run.screen().rowText(10);
    // A copy, so the later checks compare one fixed result with the screen.
    const AviornResult r = reader.result();
    EXPECT_EQ(r.outcome, "fired");
    // 48 is the length of the whole message.
    EXPECT_EQ(run.screen().rowText(10).substr(0, 48), "You have been fired because of the heavy losses.");
    // The figures the ending shows: a negative ROI, and the date of the
    // message, which is the last page's.
    EXPECT_EQ(r.roi.substr(0, 1), "-") << r.roi;
    EXPECT_NE(r.date.find("January"), std::string::npos) << r.date;
    EXPECT_GE(r.day, 1);
    EXPECT_LE(r.day, 31);
    EXPECT_NE(run.screen().rowText(11).find(r.date), std::string::npos);
    // Row 16 is where the accounts summary shows the total profit; the cumulative one is a row
    // lower.
    EXPECT_NE(run.screen().rowText(16).find(r.profit), std::string::npos);
    run.send("z");
    EXPECT_EQ(run.waitForExit(), 1);
  }
  // With an error code the removal doesn't throw, so a failed cleanup doesn't fail the test.
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace
}  // namespace classroom
