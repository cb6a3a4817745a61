// Keys and line entry through the scripted console.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "console/colours.h"
#include "console/console.h"
#include "console/scripted.h"

namespace {

// Loads keys into a script, puts a scripted console in place and then calls the ordinary key and
// line functions, which take their keys from the script and draw on a screen the tests can
// inspect. The script is filled before the console is made from it, and the console must exist
// before the first con:: call. Code that may run out of keys goes through sc.run, which reports
// how it ended.
TEST(Keys, AnExtendedKeyArrivesAsZeroAndItsScanCode) {
  con::Script s;
  s.ext(con::kScanUp).key('a').ext(con::kScanDown);
  con::ScriptedConsole sc(s);
  EXPECT_TRUE(con::keyPressed());
  EXPECT_EQ(con::readKey(), 0);
  EXPECT_EQ(con::readKey(), con::kScanUp);
  EXPECT_EQ(con::pollKey(), "a");
  // Where readKey needs two calls, a poll returns both codes of an extended key at once. The
  // length 2 is needed because the string starts with a zero.
  EXPECT_EQ(con::pollKey(), std::string("\0\x50", 2));
  EXPECT_EQ(con::pollKey(), "");
}

TEST(Keys, IdleStepsGiveEmptyPollsAndAreSkippedByWaits) {
  con::Script s;
  s.idle(3).key('x').idle(5).key('y');
  con::ScriptedConsole sc(s);
  // Each look at the keyboard uses up one idle step: this one and the two empty polls make three,
  // and the next poll finds the x.
  EXPECT_FALSE(con::keyPressed());
  EXPECT_EQ(con::pollKey(), "");
  EXPECT_EQ(con::pollKey(), "");
  EXPECT_EQ(con::pollKey(), "x");
  EXPECT_EQ(con::readKey(), 'y');  // a wait passes over the pause
  // No keys are left, so this wait could not end by itself; run reports ScriptEnded instead of
  // hanging.
  auto o = sc.run([] { con::readKey(); });
  EXPECT_EQ(o.kind, con::Outcome::ScriptEnded);
}

TEST(LineEntry, EchoesWithBackspaceEditing) {
  con::Script s;
  // "helo" loses its o, and "lo" completes "hello". Enter then takes the cursor from row 19 to the
  // start of row 20.
  s.text("helo").key(con::kBackspace).text("lo").key(con::kEnter);
  con::ScriptedConsole sc(s);
  con::setPosition(19, 38);
  std::string line;
  sc.run([&] { line = con::readLineWithTabs(); });
  EXPECT_EQ(line, "hello");
  EXPECT_EQ(sc.screen().rowText(19).substr(37, 6), "hello ");
  EXPECT_EQ(con::cursorRow(), 20);
  EXPECT_EQ(con::cursorCol(), 1);
}

// Every form takes 199 characters. Keys past that ring the bell once for a
// burst (a paste: each key already waiting when the one before is taken),
// and once for each key typed one by one.
TEST(LineEntry, LinesStopAt199CharactersWithOneBellPerBurst) {
  struct Case {
    const char* name;
    std::function<std::string()> read;
    con::Script keys;
    int bells;
  };
  auto pasted = [](std::size_t n) { return con::Script().text(std::string(n, 'a')); };
  // The idle step before each key means it was not yet waiting when the one before was taken, so
  // each key is a burst of its own.
  auto byHand = [](con::Script s, int keys) {
    for (int i = 0; i < keys; ++i) s.idle(1).key('b');
    return s;
  };
  const std::function<std::string()> line = [] { return con::readLineWithTabs(); };
  const std::function<std::string()> whole = [] { return con::readLineAsShown(); };
  const std::function<std::string()> item = [] { return con::readItem(); };
  // In the two pastes, 250 characters are 51 too many and ring once; after the pause the 50 c's
  // are refused and ring again. At exactly 199 nothing is refused, and the Enter that follows does
  // not count.
  const std::vector<Case> cases = {
      {"Line, a paste", line, pasted(20000), 1},
      {"Whole line, a paste", whole, pasted(20000), 1},
      {"item, a paste", item, pasted(300), 1},
      {"Line, typed by hand", line, byHand(pasted(199), 6), 6},
      {"Whole line, two pastes", whole, pasted(250).idle(1).text(std::string(50, 'c')), 2},
      {"Whole line, exactly full", whole, pasted(199), 0},
  };
  for (const Case& c : cases) {
    con::Script s = c.keys;
    s.key(con::kEnter);
    con::ScriptedConsole sc(s);
    con::setManner(con::Manner::Deferred);
    std::string got;
    sc.run([&] { got = c.read(); });
    // The keys sent by hand or in the second paste are other letters, so one let in past the limit
    // would show.
    EXPECT_EQ(got, std::string(199, 'a')) << c.name;
    EXPECT_EQ(sc.beeps(), c.bells) << c.name;
  }
}

// What the user saw is what is kept: a Tab shows as a blank and is a blank
// in the whole line and the item; aviorn's Line keeps the character for its
// dialogs' tab rule.
TEST(LineEntry, ATabIsEchoedAsABlankAndKeptAsOneExceptInLine) {
  struct Case {
    const char* name;
    std::function<std::string()> read;
    std::string want;
  };
  // The item also loses the blanks at its ends, though its echo is the same as the others'.
  // Without `.question = false` a question mark would shift that row.
  const std::vector<Case> cases = {
      {"Line", [] { return con::readLineWithTabs(); }, "\tmetal\tbox\t"},
      {"Whole line", [] { return con::readLineAsShown(); }, " metal box "},
      {"item", [] { return con::readItem("", {.question = false}); }, "metal box"},
  };
  for (const Case& c : cases) {
    con::Script s;
    s.line("\tmetal\tbox\t");
    con::ScriptedConsole sc(s);
    con::setManner(con::Manner::Deferred);
    std::string got;
    sc.run([&] { got = c.read(); });
    EXPECT_EQ(got, c.want) << c.name;
    EXPECT_EQ(sc.screen().rowText(1).substr(0, 12), " metal box  ") << c.name;
  }
}

// Unlike an item, a whole line keeps its comma, its quotes and the blank at its end.
TEST(LineEntry, AWholeLineIsTakenAsTypedAndWrapsWhileTyping) {
  con::Script s;
  s.line("a,b \"c\" ").line(std::string(100, 'w'));
  con::ScriptedConsole sc(s);
  con::setManner(con::Manner::Deferred);
  std::string first, second;
  sc.run([&] {
    first = con::readLineAsShown();
    con::setPosition(5, 60);
    second = con::readLineAsShown();
  });
  EXPECT_EQ(first, "a,b \"c\" ");
  EXPECT_EQ(second, std::string(100, 'w'));
  // From column 60, 21 characters fit on row 5 and the other 79 go on row 6, so Enter ends on row
  // 7.
  EXPECT_EQ(sc.screen().rowText(5).substr(59), std::string(21, 'w'));
  EXPECT_EQ(sc.screen().rowText(6).substr(0, 79), std::string(79, 'w'));
  EXPECT_EQ(con::cursorRow(), 7);
}

TEST(LineEntry, BackspaceWalksBackOverAWrappedRow) {
  con::Script s;
  // From column 79, "ab" fills row 3 and "cd" starts row 4. The third Backspace has to cross back
  // to column 80 to remove the b, and the X lands there.
  s.text("abcd").key(con::kBackspace).key(con::kBackspace).key(con::kBackspace).text("X").key(con::kEnter);
  con::ScriptedConsole sc(s);
  con::setManner(con::Manner::Deferred);
  con::setPosition(3, 79);
  std::string line;
  sc.run([&] { line = con::readLineAsShown(); });
  EXPECT_EQ(line, "aX");
  EXPECT_EQ(sc.screen().rowText(3).substr(78), "aX");
  EXPECT_EQ(sc.screen().rowText(4).substr(0, 3), "   ");
}

TEST(LineEntry, TypedCharactersOutsideAsciiBecomeCodePage437) {
  con::Script s;
  s.line("£5 café");
  con::ScriptedConsole sc(s);
  std::string line;
  sc.run([&] { line = con::readLineWithTabs(); });
  EXPECT_EQ(line, "\x9C" "5 caf\x82");
  // The 9 counts bytes: £ and é take two each in UTF-8, the other five characters one.
  EXPECT_EQ(sc.screen().rowText(1).substr(0, 9), "£5 café");
}

TEST(ItemEntry, BlanksAreDroppedAndACommaAsksAgain) {
  con::Script s;
  // Four lines for three items: the unquoted comma is refused, so "Goal" is asked twice and takes
  // two of them.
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
  // The echo keeps the blanks as typed; they are dropped from the result only.
  EXPECT_EQ(scr.rowText(1).substr(0, 9), "?   yes  ");
  EXPECT_EQ(scr.rowText(2).substr(0, 9), "Goal? a,b");
  EXPECT_EQ(scr.rowText(3).substr(0, 15), "Redo from start");
  EXPECT_EQ(scr.rowText(4).substr(0, 13), "Goal? \"a,b\"  ");
  EXPECT_EQ(scr.rowText(5).substr(0, 5), "fine ");
}

// The quotes go only when the whole item is one quoted text.
TEST(ItemEntry, QuotesAroundOneQuotedTextAreDropped) {
  // A lone quote has no partner and stays. "a"b" begins and ends with a quote, but the one in
  // between means it is not a single quoted text.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"\"a,b\"", "a,b"},
      {"  \"padded\"  ", "padded"},
      {"\"\"", ""},
      {"\"", "\""},
      {"\"Metal\" box for \"kids\"", "\"Metal\" box for \"kids\""},
      {"\"a\"b\"", "\"a\"b\""},
      {"say \"hi\"", "say \"hi\""},
  };
  for (const auto& [typed, want] : cases) {
    con::Script s;
    s.line(typed);
    con::ScriptedConsole sc(s);
    std::string got;
    sc.run([&] { got = con::readItem(); });
    EXPECT_EQ(got, want) << typed;
  }
}

TEST(ItemEntry, KeepRowLeavesTheCursorBehindTheEntry) {
  con::Script s;
  s.line("door");
  con::ScriptedConsole sc(s);
  con::setManner(con::Manner::Deferred);
  con::setPosition(21, 5);
  sc.run([] { con::readItem("Name :", {false, true}); });
  EXPECT_EQ(con::cursorRow(), 21);
  // The prompt's 6 characters and the entry's 4 from column 5 lead to column 15; Enter does not
  // start a new row.
  EXPECT_EQ(con::cursorCol(), 15);
}

// A refusal in place: the typed text is blanked, the caller shows the
// refusal elsewhere, and the entry is read again where it was, in the
// colours and with the cursor as before; nothing scrolls, however many times.
TEST(ItemEntry, ARefusalInPlaceReadsAgainAtTheSamePlace) {
  struct Case {
    const char* name;
    bool number;
    std::vector<std::string> lines;
    std::string want;
  };
  const std::vector<Case> cases = {
      {"comma", false, {"long, narrow", "a, b, c", "long and narrow"}, "long and narrow"},
      {"not a number", true, {"two", "1,5", "x", "y", "z", "3"}, "3"},
  };
  for (const Case& c : cases) {
    con::Script s;
    for (const auto& l : c.lines) s.line(l);
    con::ScriptedConsole sc(s);
    con::setManner(con::Manner::Deferred);
    con::textColor(con::kWhite);
    con::textBackground(con::kBlue);
    con::setPosition(24, 1);
    // Fills the last row the entry must not disturb: a scroll would move it up and fail the check
    // on row 24.
    con::write(std::string(80, '='));  // a frame on the bottom row
    int refusals = 0;
    // The handler changes the text colour and moves the cursor, so the reader has to restore both
    // before it reads again.
    con::ItemOptions opt{.question = c.number, .keepRow = true, .refusedInPlace = [&] {
                           ++refusals;
                           con::textColor(con::kYellow);
                           con::writeAt(22, 5, "Redo from start");
                         }};
    std::string got;
    con::setPosition(20, 10);
    sc.run([&] {
      // The cast makes the text "3"; to_string of a double would give "3.000000".
      got = c.number ? std::to_string(static_cast<int>(con::readNumberItem("Which :", opt)))
                     : con::readItem("Name :", opt);
    });
    const con::Screen& scr = sc.screen();
    EXPECT_EQ(got, c.want) << c.name;
    // Each line but the last is refused, and the handler runs once for each.
    EXPECT_EQ(refusals, static_cast<int>(c.lines.size()) - 1) << c.name;
    std::string prompt = c.number ? "Which :? " : "Name :";
    // Compares columns 10 to 80 in full, so a remainder of a longer refused text would show. For
    // the comma case that is 6 of prompt, 15 of text and 50 blanks.
    EXPECT_EQ(scr.rowText(20).substr(9), prompt + c.want + std::string(71 - prompt.size() - c.want.size(), ' '))
        << c.name;
    EXPECT_EQ(scr.rowText(21), std::string(80, ' ')) << c.name;
    EXPECT_EQ(scr.rowText(22).substr(4, 15), "Redo from start") << c.name;
    EXPECT_EQ(scr.rowText(24), std::string(80, '=')) << c.name;
    EXPECT_EQ(scr.scrollCount, 0) << c.name;
    EXPECT_EQ(scr.cell(20, 10 + static_cast<int>(prompt.size())).fg, 15) << c.name;  // typed again in its colours
    EXPECT_EQ(scr.fg, 15) << c.name;
    EXPECT_EQ(scr.cursorRow, 20) << c.name;
    // Behind the accepted text: 10 + 6 + 15 = 31 for the name, 10 + 9 + 1 = 20 for the number.
    EXPECT_EQ(scr.cursorCol, 10 + static_cast<int>(prompt.size() + c.want.size())) << c.name;
  }
}

// A caller's limit shorter than the console's: the rest of a paste rings once.
TEST(ItemEntry, TheCallersLimit) {
  con::Script s;
  // f, g and h are past the limit but arrive in one burst, hence one bell; Enter is still taken.
  s.line("abcdefgh");
  con::ScriptedConsole sc(s);
  std::string got;
  sc.run([&] { got = con::readItem("", {.question = false, .limit = 5}); });
  EXPECT_EQ(got, "abcde");
  EXPECT_EQ(sc.beeps(), 1);
  EXPECT_EQ(sc.screen().rowText(1).substr(0, 6), "abcde ");
}

TEST(NumberEntry, TextThatIsNotANumberAsksAgainAndEmptyIsZero) {
  struct Case {
    std::vector<std::string> lines;
    double want;
    int redos;
  };
  // A number followed by letters is refused whole, not read as 12, and "inf" is refused too
  // although common parsers accept it.
  const Case cases[] = {
      {{"3"}, 3, 0},       {{" 2.5 "}, 2.5, 0}, {{""}, 0, 0},          {{"-4"}, -4, 0},
      {{"x", "5"}, 5, 1},  {{"12abc", "1"}, 1, 1}, {{"1,2", "inf", "7"}, 7, 2},
  };
  for (const auto& c : cases) {
    con::Script s;
    for (const auto& l : c.lines) s.line(l);
    con::ScriptedConsole sc(s);
    con::setManner(con::Manner::Deferred);
    // A value no case expects: if the entry never returned, a start of 0 would pass for the empty
    // line.
    double v = -99;
    sc.run([&] { v = con::readNumberItem(); });
    EXPECT_EQ(v, c.want) << c.lines[0];
    int redos = 0;
    // Counts the messages on the screen, one for each refused line.
    for (int r = 1; r <= 25; ++r)
      if (sc.screen().rowText(r).rfind("Redo from start", 0) == 0) ++redos;
    EXPECT_EQ(redos, c.redos) << c.lines[0];
  }
}

}  // namespace
