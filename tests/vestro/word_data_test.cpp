// The shape of the word data compiled into the program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vestro/association_items.h"

namespace {

using Row = std::vector<std::string>;

// Uses the program's own parser, so expected rows are split by the same rules as the data. A line
// without a row makes at() throw instead of reading past the end.
Row split(const std::string& line) { return vestro::parseAssociationRows(line).at(0); }

TEST(WordData, RowsAndItemCounts) {
  const auto& rows = vestro::associationRows();
  ASSERT_EQ(rows.size(), 951u) << "950 rows of words and the end row";
  for (std::size_t i = 0; i < 950; ++i) {
    // Row 99 has one item too many and row 178 one too few, so the total is still 950 * 5 = 4750.
    // After row 178, row n again starts at index 5 * (n - 1): row 235 at 1170, row 503 at 2510.
    std::size_t want = i + 1 == 99 ? 6 : i + 1 == 178 ? 4 : 5;
    EXPECT_EQ(rows[i].size(), want) << "row " << i + 1;
  }
  EXPECT_EQ(rows[98], (Row{"heavy", "dense", "thick", "light", "thin", "short"}));
  EXPECT_EQ(rows[177], (Row{"apt", "special", "semantic", "stylistic"}));
  EXPECT_EQ(rows[950], Row(6, "*"));
  EXPECT_EQ(vestro::associationItemCount(), 4750);
  ASSERT_EQ(vestro::associationItems().size(), 4756u);
  // The kinds begin and end where the sequence says.
  EXPECT_EQ(vestro::associationItems()[1169], "disobedient");  // last describing word
  EXPECT_EQ(vestro::associationItems()[1170], "catch");        // first doing word
  EXPECT_EQ(vestro::associationItems()[2510], "icing on the cake");
}

TEST(WordData, QuotedRowsStandAtTheirNumbers) {
  const std::pair<int, const char*> quoted[] = {
      {1, "docile,simple,nice,energetic,complicated"},
      {2, "prosperous,lucky,successful,poor,unfortunate"},
      {3, "beneficial,friendly,true,harmful,alien"},
      {9, "hasty,prompt,quick,sluggish,late"},
      {233, "small,mixed,muted,insufficient,unimportant"},
      {234, "furious,light minded,absurd,skilled,disobedient"},
      {235, "catch,discover,identify,lose,waste"},
      {236, "consume,apply,employ,neglect,keep"},
      {237, "demonstrate,clarify,prove,avoid showing,disprove"},
      {501, "smooth,colour,sophisticate,conceal,show off"},
      {502, "equalize,influence,load,estimate,motivate"},
      {503, "icing on the cake,rich harvest,where the rainbow ends,poor do,pig in a poke"},
      {504, "clash of interest,shot gun wedding,urgency,choice,option"},
      {505, "efficiency,agility,effectiveness,inactivity,weak link"},
      {949, "scholar,expert,vain person,dunce,novice"},
      {950, "weak thing,thinness,report,the press,dissertation"},
  };
  const auto& rows = vestro::associationRows();
  for (const auto& [n, text] : quoted) {
    // The quoted numbers count from 1. This has to be an ASSERT, because the next line indexes
    // with the same value.
    ASSERT_LT(static_cast<std::size_t>(n - 1), rows.size()) << "row " << n;
    EXPECT_EQ(rows[static_cast<std::size_t>(n - 1)], split(text)) << "row " << n;
  }
}

TEST(WordData, ItemsArePlainWords) {
  const auto& items = vestro::associationItems();
  // Adding 6 on the left leaves out the end items without the wrap-around that size() - 6 would
  // give for a shorter list.
  for (std::size_t i = 0; i + 6 < items.size(); ++i) {
    const std::string& it = items[i];
    SCOPED_TRACE("item " + std::to_string(i + 1) + " \"" + it + "\"");
    EXPECT_FALSE(it.empty());
    EXPECT_EQ(it.find_first_of(",\"'`"), std::string::npos);
    EXPECT_NE(it.front(), ' ');
    EXPECT_NE(it.back(), ' ');
    // The search puts one blank on each side of an item and compares exactly, so a doubled blank
    // inside an item would keep it from matching normally spaced text.
    EXPECT_EQ(it.find("  "), std::string::npos);
    EXPECT_NE(it, "*");
    for (unsigned char c : it) EXPECT_TRUE(c >= 32 && c < 127) << "character " << int(c);
  }
}

TEST(WordData, ParsesRowsOfCommaSeparatedItems) {
  // Covers a line ending in "\r\n", an empty line that must give no row, blanks and hyphens kept
  // inside items, and a final newline that must not add a row.
  auto rows = vestro::parseAssociationRows("a,b c,d\r\n\nheavy handed,easy-going\n");
  EXPECT_EQ(rows, (std::vector<Row>{{"a", "b c", "d"}, {"heavy handed", "easy-going"}}));
}

}  // namespace
