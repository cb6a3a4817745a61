// Keys and line entry through the scripted console.
#include <gtest/gtest.h>

#include "console/console.h"
#include "console/scripted.h"

namespace {

TEST(Keys, AnExtendedKeyArrivesAsZeroAndItsScanCode) {
  con::Script s;
  s.ext(con::kScanUp).key('a').ext(con::kScanDown);
  con::ScriptedConsole sc(s);
  EXPECT_TRUE(con::keyPressed());
  EXPECT_EQ(con::readKey(), 0);
  EXPECT_EQ(con::readKey(), con::kScanUp);
  EXPECT_EQ(con::pollKey(), "a");
  EXPECT_EQ(con::pollKey(), std::string("\0\x50", 2));
  EXPECT_EQ(con::pollKey(), "");
}

TEST(Keys, IdleStepsGiveEmptyPollsAndAreSkippedByWaits) {
  con::Script s;
  s.idle(3).key('x').idle(5).key('y');
  con::ScriptedConsole sc(s);
  EXPECT_FALSE(con::keyPressed());
  EXPECT_EQ(con::pollKey(), "");
  EXPECT_EQ(con::pollKey(), "");
  EXPECT_EQ(con::pollKey(), "x");
  EXPECT_EQ(con::readKey(), 'y');  // a wait passes over the pause
  auto o = sc.run([] { con::readKey(); });
  EXPECT_EQ(o.kind, con::Outcome::ScriptEnded);
}

TEST(LineEntry, EchoesWithBackspaceEditing) {
  con::Script s;
  s.text("helo").key(con::kBackspace).text("lo").key(con::kEnter);
  con::ScriptedConsole sc(s);
  con::setPosition(19, 38);
  std::string line;
  sc.run([&] { line = con::readLine(); });
  EXPECT_EQ(line, "hello");
  EXPECT_EQ(sc.screen().rowText(19).substr(37, 6), "hello ");
  EXPECT_EQ(con::cursorRow(), 20);
  EXPECT_EQ(con::cursorCol(), 1);
}

TEST(LineEntry, AviornLinesStopAt199CharactersWithTheBell) {
  con::Script s;
  s.text(std::string(205, 'a')).key(con::kEnter);
  con::ScriptedConsole sc(s);
  std::string line;
  sc.run([&] { line = con::readLine(); });
  EXPECT_EQ(line.size(), 199u);
  EXPECT_EQ(sc.beeps(), 6);
}

TEST(LineEntry, AWholeLineIsTakenAsTypedAndWrapsWhileTyping) {
  con::Script s;
  s.line("a,b \"c\" ").line(std::string(100, 'w'));
  con::ScriptedConsole sc(s);
  con::setManner(con::Manner::Deferred);
  std::string first, second;
  sc.run([&] {
    first = con::readWholeLine();
    con::setPosition(5, 60);
    second = con::readWholeLine();
  });
  EXPECT_EQ(first, "a,b \"c\" ");
  EXPECT_EQ(second, std::string(100, 'w'));
  EXPECT_EQ(sc.screen().rowText(5).substr(59), std::string(21, 'w'));
  EXPECT_EQ(sc.screen().rowText(6).substr(0, 79), std::string(79, 'w'));
  EXPECT_EQ(con::cursorRow(), 7);
}

TEST(LineEntry, BackspaceWalksBackOverAWrappedRow) {
  con::Script s;
  s.text("abcd").key(con::kBackspace).key(con::kBackspace).key(con::kBackspace).text("X").key(con::kEnter);
  con::ScriptedConsole sc(s);
  con::setManner(con::Manner::Deferred);
  con::setPosition(3, 79);
  std::string line;
  sc.run([&] { line = con::readWholeLine(); });
  EXPECT_EQ(line, "aX");
  EXPECT_EQ(sc.screen().rowText(3).substr(78), "aX");
  EXPECT_EQ(sc.screen().rowText(4).substr(0, 3), "   ");
}

TEST(LineEntry, TypedCharactersOutsideAsciiBecomeCodePage437) {
  con::Script s;
  s.line("£5 café");
  con::ScriptedConsole sc(s);
  std::string line;
  sc.run([&] { line = con::readLine(); });
  EXPECT_EQ(line, "\x9C" "5 caf\x82");
  EXPECT_EQ(sc.screen().rowText(1).substr(0, 9), "£5 café");
}

TEST(ItemEntry, BlanksAreDroppedAndACommaAsksAgain) {
  con::Script s;
  s.line("  yes  ").line("a,b").line("\"a,b\"").line("fine");
  con::ScriptedConsole sc(s);
  con::setManner(con::Manner::Deferred);
  std::string first, second, third;
  sc.run([&] {
    first = con::readItem();
    second = con::readItem("Goal");
    third = con::readItem("", {false, false});
  });
  EXPECT_EQ(first, "yes");
  EXPECT_EQ(second, "a,b");  // the quoted comma is part of the item
  EXPECT_EQ(third, "fine");
  const con::Screen& scr = sc.screen();
  EXPECT_EQ(scr.rowText(1).substr(0, 9), "?   yes  ");
  EXPECT_EQ(scr.rowText(2).substr(0, 9), "Goal? a,b");
  EXPECT_EQ(scr.rowText(3).substr(0, 15), "Redo from start");
  EXPECT_EQ(scr.rowText(4).substr(0, 13), "Goal? \"a,b\"  ");
  EXPECT_EQ(scr.rowText(5).substr(0, 5), "fine ");
}

TEST(ItemEntry, KeepRowLeavesTheCursorBehindTheEntry) {
  con::Script s;
  s.line("door");
  con::ScriptedConsole sc(s);
  con::setManner(con::Manner::Deferred);
  con::setPosition(21, 5);
  sc.run([] { con::readItem("Name :", {false, true}); });
  EXPECT_EQ(con::cursorRow(), 21);
  EXPECT_EQ(con::cursorCol(), 15);
}

TEST(NumberEntry, TextThatIsNotANumberAsksAgainAndEmptyIsZero) {
  struct Case {
    std::vector<std::string> lines;
    double want;
    int redos;
  };
  const Case cases[] = {
      {{"3"}, 3, 0},       {{" 2.5 "}, 2.5, 0}, {{""}, 0, 0},          {{"-4"}, -4, 0},
      {{"x", "5"}, 5, 1},  {{"12abc", "1"}, 1, 1}, {{"1,2", "inf", "7"}, 7, 2},
  };
  for (const auto& c : cases) {
    con::Script s;
    for (const auto& l : c.lines) s.line(l);
    con::ScriptedConsole sc(s);
    con::setManner(con::Manner::Deferred);
    double v = -99;
    sc.run([&] { v = con::readNumberItem(); });
    EXPECT_EQ(v, c.want) << c.lines[0];
    int redos = 0;
    for (int r = 1; r <= 25; ++r)
      if (sc.screen().rowText(r).rfind("Redo from start", 0) == 0) ++redos;
    EXPECT_EQ(redos, c.redos) << c.lines[0];
  }
}

}  // namespace
