// The teacher's small picture of a screen.
#include "classroom/screen/snapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "classroom/screen/pc_colours.h"
#include "console/colours.h"

namespace classroom {
namespace {

// The picture's text without its tags, entities decoded.
std::string textOf(std::string html) {
  // Tags go before entities are decoded; the other way round, the student's escaped "<img ...>"
  // would turn into a tag and be stripped too.
  html = std::regex_replace(html, std::regex("<[^>]*>"), "");
  // "&amp;" comes last, so that "&amp;lt;" decodes to the typed "&lt;" and not on to "<".
  for (const auto& [entity, ch] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}})
    html = std::regex_replace(html, std::regex(entity), ch);
  return html;
}

TEST(SnapshotHtml, TheScreensRowsInThePcColoursWithEveryTextEscaped) {
  ScreenCopy s;
  // A student's text that looks like markup, yellow on blue; blinking
  // magenta; box characters.
  s.feed("\x1b[H\x1b[2J\x1b[93;44m<img src=x onerror=alert(1)> & \"'\x1b[2;1H\x1b[5;95mV  E\x1b[0m\x1b[3;1H╔═╗");
  const std::string html = snapshotHtml(s);
  EXPECT_EQ(html.rfind("<pre class=\"snap\">", 0), 0u);
  EXPECT_EQ(html.substr(html.size() - 6), "</pre>");
  EXPECT_EQ(html.find("<img"), std::string::npos);
  EXPECT_NE(html.find("&lt;img src=x onerror=alert(1)&gt; &amp; &quot;&#39;"), std::string::npos);
  EXPECT_NE(html.find("color:#FFFF55;background:#0000AA\">&lt;img"), std::string::npos) << html.substr(0, 200);
  // Sequence 5;95 sets only blinking and the foreground, so the blue background of 44 carries over
  // from row 1.
  EXPECT_NE(html.find("<span class=\"blink\" style=\"color:#FF55FF;background:#0000AA\">V  E</span>"), std::string::npos);
  // 25 rows of 80 characters, nothing lost or added.
  const std::string text = textOf(html);
  // Newlines stand between rows, not after the last, hence 24 for 25 rows.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 24);
  std::string expected;
  for (int row = 1; row <= kScreenRows; ++row) expected += s.rowText(row) + (row < kScreenRows ? "\n" : "");
  EXPECT_EQ(text, expected);
}

TEST(SnapshotHtml, OneSpanPerRunOfEqualColours) {
  ScreenCopy s;
  // The colours are set before the clear, which fills the screen with the background in force.
  s.feed("\x1b[97;41m\x1b[H\x1b[2J");  // all bright white on red
  const std::string html = snapshotHtml(s);
  std::size_t spans = 0;
  for (std::size_t at = 0; (at = html.find("<span", at)) != std::string::npos; ++at) ++spans;
  EXPECT_EQ(spans, 25u) << "one run per row";
}

TEST(PcColours, ThePaletteAndTheAnsiOrder) {
  EXPECT_STREQ(pcColour(1), "#0000AA");
  EXPECT_STREQ(pcColour(6), "#AA5500");
  EXPECT_STREQ(pcColour(14), "#FFFF55");
  EXPECT_STREQ(pcColour(15), "#FFFFFF");
  // ANSI and PC numbers swap bits 0 and 2 and keep bits 1 and 3: ANSI 3 (0011) is PC 6 (0110).
  const int ansiToPc[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int ansi = 0; ansi < 16; ++ansi) EXPECT_EQ(con::pcFromAnsi(ansi), ansiToPc[ansi]) << ansi;
  // Neither colour is in the palette exactly: 0xA0 is 10 below the 0xAA of PC 1, 0x60 is 11 above
  // the 0x55 of PC 14.
  EXPECT_EQ(nearestPcColour(0, 0, 0xA0), 1);
  EXPECT_EQ(nearestPcColour(0xFF, 0xFF, 0x60), 14);
}

}  // namespace
}  // namespace classroom
