// Students' names, codes and tokens.
#include "classroom/names.h"

#include <gtest/gtest.h>

#include <set>

namespace classroom {
namespace {

TEST(CleanName, KeepsLettersDigitsHyphenAndUnderscoreOnly) {
  struct Case {
    std::string_view typed, expected;
  } cases[] = {
      {"anna", "anna"},
      {"Anna-Maria_2", "Anna-Maria_2"},
      {"  anna  ", "anna"},
      {"../../etc/passwd", "etcpasswd"},
      {"<script>alert(1)</script>", "scriptalert1script"},
      {"an na;rm -rf", "annarm-rf"},
      {"Zoë café", "Zocaf"},             // letters outside ASCII are dropped, byte by byte
      {std::string_view("a\0b\n\r\t", 6), "ab"},
      {"", ""},
      {"!!!", ""},
      {"abcdefghijklmnopqrstuvwxyz0123456789", "abcdefghijklmnopqrstuvwxyz012345"},  // at most 32
      {"........................................x", "x"},  // dropped characters do not count
  };
  for (const auto& c : cases) EXPECT_EQ(cleanName(c.typed), c.expected) << c.typed;
}

TEST(SameCode, EqualOnlyWhenEveryByteAndTheLengthAgree) {
  struct Case {
    std::string_view a, b;
    bool same;
  } cases[] = {
      {"k3xq9z", "k3xq9z", true},
      {"", "", true},
      {"k3xq9z", "k3xq9Z", false},
      {"k3xq9z", "x3xq9z", false},
      {"k3xq9z", "k3xq9", false},    // a prefix
      {"k3xq9", "k3xq9z", false},
      {"k3xq9zk3xq9z", "k3xq9z", false},  // the code twice: the comparison wraps round b
      {"k3xq9z", "", false},
      {"", "k3xq9z", false},
      {std::string_view("a\0", 2), "a", false},
  };
  for (const auto& c : cases) EXPECT_EQ(sameCode(c.a, c.b), c.same) << c.a << " / " << c.b;
}

TEST(RandomToken, DrawsLowerCaseLettersAndDigitsWithoutRepeating) {
  EXPECT_EQ(randomToken(0), "");
  std::set<std::string> seen;
  std::set<char> used;
  for (int i = 0; i < 200; ++i) {
    const std::string t = randomToken(24);
    ASSERT_EQ(t.size(), 24u);
    for (char ch : t) {
      ASSERT_TRUE((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9')) << t;
      used.insert(ch);
    }
    seen.insert(t);
  }
  EXPECT_EQ(seen.size(), 200u);
  EXPECT_EQ(used.size(), 36u) << "4800 characters use all 36";
  EXPECT_EQ(randomToken(1000).size(), 1000u);
}

}  // namespace
}  // namespace classroom
