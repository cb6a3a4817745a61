// The conversion of a typed number in the decision dialogs.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "aviorn/screens/entry_number.h"

using namespace aviorn;  // the game under test

namespace {

TEST(EntryNumber, ConvertsTheLeadingNumberAndRefusesWhatDoesNotFitIn16Bits) {
  struct Case {
    std::string typed;
    // An empty optional means the entry is refused, which differs from 0, the result for text with
    // no leading number.
    std::optional<int> value;
  };
  // Reading stops at the first character that cannot continue the number, so "1.9" gives 1 and "+
  // 5" gives 0. The value decides refusal, not the digit count: the long zero-padded 42 passes.
  const Case cases[] = {
      {"450", 450},           {"450 and more", 450}, {" \t 12", 12},      {"+7", 7},
      {"-12x", -12},          {"007", 7},            {"", 0},             {"word", 0},
      {"x12", 0},             {"-", 0},              {"+ 5", 0},          {"1.9", 1},
      {"\t-0", 0},            {"32767", 32767},      {"-32768", -32768},  {"32768", std::nullopt},
      {"-32769", std::nullopt}, {"65536", std::nullopt}, {std::string(199, '9'), std::nullopt},
      {"000000000000000000042", 42},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.typed + "\"");
    const auto got = convertEntry(c.typed);
    // A mismatch ends the test here, so *c.value below is never read while empty.
    ASSERT_EQ(got.has_value(), c.value.has_value());
    if (got) {
      EXPECT_EQ(*got, *c.value);
    }
  }
}

}  // namespace
