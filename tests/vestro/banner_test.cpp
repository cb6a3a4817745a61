// The screen of the conversation: the banner, whole, with its colours and
// the blinking name, and the conversation scrolling inside rows 5 to 10.
#include "conversation_fixture.h"
#include "tests/support/golden.h"

namespace vestro_test {
namespace {

// Takes a string, not a char, because the shade character is several bytes in UTF-8.
std::string times(int n, const std::string& s) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Two columns short of the screen: golden::screenText pads the row with blanks to 80.
const std::string kShade78 = times(78, "▒");
const std::string kTop = "╔════════════════════════════════════════════════════════════════════════════╗";
const std::string kBottom = "╚════════════════════════════════════════════════════════════════════════════╝";
const std::string kEmptyBox = "║                                                                            ║";

// Rows 1 to 4 and 11 to 23 as drawn; rows 5 to 10 are the conversation area.
std::vector<std::string> bannerWith(const std::vector<std::string>& area) {
  std::vector<std::string> rows = {
      kTop,
      "║ σµφ∞ßΩΣ  I am the vestro : I can help you with your ideas σµφ∞ßΩΣ -σσµφµß  ║",
      kBottom,
      kShade78,
  };
  // Always adds six rows, so the lower part of the banner keeps its place: missing area rows
  // become blank and rows beyond the sixth are ignored. With 4 rows above and 15 below, the list
  // has 25.
  for (int i = 0; i < 6; ++i) rows.push_back(i < static_cast<int>(area.size()) ? area[static_cast<std::size_t>(i)] : "");
  std::vector<std::string> rest = {
      kShade78,
      "▒▒ <-  REMEMBER TO KEEP YOUR REPLIES TO NO LONGER THAN THIS LENGTH  -> ▒▒▒▒▒▒▒",
      kShade78,
      kTop,
      "║ Remember I am looking for you to generate ideas . If we don't seem to      ║",
      "║ be really getting anywhere in our conversation - try stimulating the       ║",
      "║ conversation with a  wild  idea . KEEP YOUR REPLIES TO A SINGLE LINE.      ║",
      kEmptyBox,
      "║                  V    E    S    T     R     O                              ║",
      kEmptyBox,
      "║ Entering `review' will move us onto reviewing the conversation. You        ║",
      "║ cannot however return. Entering `quit' will return you to the menu.        ║",
      kBottom,
      "",
      "",
  };
  rows.insert(rows.end(), rest.begin(), rest.end());
  return rows;
}

TEST_F(ConversationTest, BannerAndGreeting) {
  con::Outcome o = converse({});
  EXPECT_EQ(o.kind, con::Outcome::ScriptEnded);  // waiting for the problem
  EXPECT_TRUE(golden::screenText(screen(), bannerWith({" Welcome to another session", " with the vestro", "",
                                                       " Hello ..... please tell me about your problem .", "",
                                                       ">"})));
  const std::string redRow(80, '4');
  const std::string area(80, '1');
  // The row of the ruler is 2 + 69 + 9 = 80 columns, with the green part in columns 3 to 71. The
  // row of the name is 19 + 28 + 33 = 80, with the blue part in columns 20 to 47, from the V to
  // the O. The last two rows are blue like the conversation area.
  EXPECT_TRUE(golden::screenBg(
      screen(),
      {redRow, redRow, redRow, redRow, area, area, area, area, area, area, redRow,
       "44" + std::string(69, '2') + "444444444", redRow, redRow, redRow, redRow, redRow, redRow,
       std::string(19, '4') + std::string(28, '1') + std::string(33, '4'), redRow, redRow, redRow, redRow, "1",
       "1"}));
  std::vector<std::string> fg(25, "f");
  // Index 18 is screen row 19, the name. Its 28 columns are yellow and, below, blinking, including
  // the gaps between the letters.
  fg[18] = std::string(19, 'f') + std::string(28, 'e') + std::string(33, 'f');
  EXPECT_TRUE(golden::screenFg(screen(), fg));
  std::vector<std::string> blink(25, ".");
  blink[18] = std::string(19, '.') + std::string(28, '*') + std::string(33, '.');
  EXPECT_TRUE(golden::screenBlink(screen(), blink));
  EXPECT_EQ(screen().cursorRow, 10);
  EXPECT_EQ(screen().cursorCol, 3);  // the reply starts where the ruler starts
  // The greeting and the prompt fill the six rows of the area exactly, so nothing has scrolled
  // yet.
  EXPECT_EQ(screen().scrollCount, 0);
}

TEST_F(ConversationTest, ConversationScrollsInsideItsArea) {
  con::Script s;
  // Each of the two replies brings the two-row question again, more than six rows hold. What
  // remains is the question, the second reply, the question once more and the prompt; the greeting
  // and "> sales" have scrolled out.
  s.line("sales").line("falling sales");
  converse(s);
  EXPECT_TRUE(golden::screenText(
      screen(),
      bannerWith({" Are you sure that you really have defined the problem ? Enter 'yes' or try to",
                  " think of a better way of expressing the problem and tell me the new definition.",
                  "> falling sales", " Are you sure that you really have defined the problem ? Enter 'yes' or try to",
                  " think of a better way of expressing the problem and tell me the new definition.", ">"})));
  // The last line end scrolled the area; the prompt waits on its bottom row.
  EXPECT_EQ(screen().cursorRow, 10);
  // The exact number of scrolls is left open; the test depends on what is still visible.
  EXPECT_GT(screen().scrollCount, 0);
  // Starts from an all-red screen and sets what differs. Indexes 4 to 9 are rows 5 to 10. A scroll
  // that reached outside the area would move these colours, or the banner text checked above.
  std::vector<std::string> bg(25, std::string(80, '4'));
  for (int r = 4; r < 10; ++r) bg[static_cast<std::size_t>(r)] = "1";
  bg[11] = "44" + std::string(69, '2') + "444444444";
  bg[18] = std::string(19, '4') + std::string(28, '1') + std::string(33, '4');
  bg[23] = bg[24] = "1";
  EXPECT_TRUE(golden::screenBg(screen(), bg));
}

}  // namespace
}  // namespace vestro_test
