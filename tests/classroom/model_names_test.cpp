// Students' names, codes and tokens.
#include "classroom/text/names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace classroom {
namespace {

TEST(DisplayName, KeepsLettersDigitsBlanksApostrophesHyphensAndCommasOfAnyScript) {
  struct Case {
    // Views rather than C strings, so that the case with a NUL inside can give its length, 10;
    // built from the pointer alone it would end after the "a".
    std::string_view typed, expected;
  } cases[] = {
      {"anna", "anna"},
      {"Zo\u00eb O'Neil", "Zo\u00eb O'Neil"},
      {"Zoe\u0308", "Zo\u00eb"},                          // composed: one letter, not two
      {"Anna-Maria", "Anna-Maria"},
      {"M\u00fcller, J\u00fcrgen", "M\u00fcller, J\u00fcrgen"},
      {"  Jean   Luc\t ", "Jean Luc"},                     // blanks run together, cut at the ends
      {"\u0416\u0435\u043d\u044f", "\u0416\u0435\u043d\u044f"},  // Cyrillic
      {"\u0928\u093f\u0924\u093f\u0928", "\u0928\u093f\u0924\u093f\u0928"},  // Devanagari with its vowel marks
      {"\u674e\u534e", "\u674e\u534e"},                 // Han
      {"\u0661\u0662 Ali", "\u0661\u0662 Ali"},         // Arabic-Indic digits
      {"D\u2019Arcy", "D\u2019Arcy"},
      {"<b>sam</b>", "sam"},                                // markup removed, not its letters spelt out
      {"<script>alert(1)</script>x", "alert1x"},
      {"sam;rm -rf /", "samrm -rf"},
      {"../../etc/passwd", "etcpasswd"},
      {"\u0301sam", "sam"},                                // a mark with no letter before it
      {std::string_view("a\0b\n\x1b[31mc", 10), "ab31mc"},  // controls dropped
      {"a\xff\xfe b", "a b"},                              // bytes that are not UTF-8
      {"sam (2)", "sam 2"},                                 // no one can type a number that looks given
      {"\U0001F600", ""},
      {"", ""},
      {"abcdefghijklmnopqrstuvwxyz0123456789", "abcdefghijklmnopqrstuvwxyz012345"},  // at most 32
      {"\u00eb\u00eb\u00eb\u00eb\u00eb\u00eb\u00eb\u00eb\u00eb\u00eb\u00eb\u00eb\u00eb\u00eb\u00eb\u00eb"
       "\u00eb\u00eb\u00eb\u00eb\u00eb\u00eb\u00eb\u00eb\u00eb\u00eb\u00eb\u00eb\u00eb\u00eb\u00eb\u00eb\u00ebx",
       "\u00eb\u00eb\u00eb\u00eb\u00eb\u00eb\u00eb\u00eb\u00eb\u00eb\u00eb\u00eb\u00eb\u00eb\u00eb\u00eb"
       "\u00eb\u00eb\u00eb\u00eb\u00eb\u00eb\u00eb\u00eb\u00eb\u00eb\u00eb\u00eb\u00eb\u00eb\u00eb\u00eb"},  // characters, not bytes
      {"abcdefghijklmnopqrstuvwxyz01234 6", "abcdefghijklmnopqrstuvwxyz01234"},  // no blank left at the cut
      {"........................................x", "x"},  // dropped characters do not count
  };
  // The cases fix the order of the steps. Characters are dropped before the length is counted, so
  // a long run of dots before "x" costs nothing. Blanks are trimmed after the cut:
  // "abcdefghijklmnopqrstuvwxyz01234 6" is cut to 32 characters, the last one a blank, and ends up
  // with 31. The length counts composed characters, so 32 two-byte letters fit and the 33rd
  // character goes.
  for (const auto& c : cases) EXPECT_EQ(displayName(c.typed), c.expected) << c.typed;
}

TEST(FolderName, SpellsTheLettersInAsciiAndIsNeverEmpty) {
  struct Case {
    std::string_view display, expected;
  } cases[] = {
      {"anna", "anna"},
      {"Zo\u00eb O'Neil", "Zoe-ONeil"},
      {"\u00c5sa Lindqvist", "Asa-Lindqvist"},
      {"S\u00f8ren", "Soren"},
      {"\u00c9lodie", "Elodie"},
      {"\u0141ukasz", "Lukasz"},
      {"Nguy\u1ec5n An", "Nguyen-An"},
      {"M\u00fcller, J\u00fcrgen", "Muller-Jurgen"},
      {"Jos\u00e9", "Jose"},
      {"\u0416\u0435\u043d\u044f", "Zena"},
      {"Anna-Maria_2", "Anna-Maria_2"},
      {"\U0001F600", "student"},
      {"etcpasswd", "etcpasswd"},
      {"a  b ", "a-b"},
      {"abcdefghijklmnopqrstuvwxyz0123456789", "abcdefghijklmnopqrstuvwxyz012345"},
  };
  for (const auto& c : cases) EXPECT_EQ(folderName(c.display), c.expected) << c.display;
}

TEST(NameBefore, SortsAsPeopleSortNames) {
  std::vector<std::string> names = {"Zo\u00eb", "zed", "\u0141ukasz", "Bo", "\u00c9lodie", "\u00c5sa", "adam", "Lars"};
  // Plain byte order would put "Bo" before "adam" and every name starting with an accented letter
  // after "zed"; the expected list rules out both.
  std::sort(names.begin(), names.end(), nameBefore);
  EXPECT_EQ(names, (std::vector<std::string>{"adam", "\u00c5sa", "Bo", "\u00c9lodie", "Lars", "\u0141ukasz", "zed",
                                             "Zo\u00eb"}));
  // std::sort needs a strict order, in which no name comes before itself; breaking that is
  // undefined behaviour.
  EXPECT_FALSE(nameBefore("sam", "sam"));
  // Both calls return bool, so unequal means exactly one of the two names comes first, and a
  // sorted list does not depend on the order it started in.
  EXPECT_NE(nameBefore("Zoe", "Zo\u00eb"), nameBefore("Zo\u00eb", "Zoe")) << "equal under collation, yet ordered";
}

// The plain name is tried first, then numbers from 2 upwards, whatever the order of the list.
// Names are compared exactly, so "Sam" does not take "sam". A gap is filled: with "sam" and "sam
// (3)" present the answer is "sam (2)", not "sam (4)".
TEST(NumberedName, NumbersANameTheRunningClassHas) {
  EXPECT_EQ(numberedName("sam", {}), "sam");
  EXPECT_EQ(numberedName("sam", {"ann", "Sam"}), "sam");
  EXPECT_EQ(numberedName("sam", {"sam"}), "sam (2)");
  EXPECT_EQ(numberedName("sam", {"sam", "sam (2)"}), "sam (3)");
  EXPECT_EQ(numberedName("sam", {"sam (2)", "sam"}), "sam (3)");
  EXPECT_EQ(numberedName("sam", {"sam", "sam (3)"}), "sam (2)");  // the first number free
  EXPECT_EQ(numberedName("sam", {"sam (2)"}), "sam");              // the first sam has left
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
  // Comparing bytes alone would not do: the doubled code matches at every wrapped position, so the
  // lengths must be compared too. An empty b needs care, as wrapping an index by its length would
  // divide by zero. The view of "a" and a NUL has length 2, so a comparison that pads the shorter
  // side with zeros would wrongly call it equal to "a".
  for (const auto& c : cases) EXPECT_EQ(sameCode(c.a, c.b), c.same) << c.a << " / " << c.b;
}

TEST(RandomToken, DrawsLowerCaseLettersAndDigitsWithoutRepeating) {
  EXPECT_EQ(randomToken(0), "");
  std::set<std::string> seen;
  std::set<char> used;
  // 200 tokens of 24 characters make the 4800 counted below. With even draws, the chance that one
  // of the 36 characters never turns up is far below one in 10^50, so a failure here points to the
  // generator, not to bad luck.
  for (int i = 0; i < 200; ++i) {
    const std::string t = randomToken(24);
    ASSERT_EQ(t.size(), 24u);
    for (char ch : t) {
      ASSERT_TRUE((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9')) << t;
      used.insert(ch);
    }
    // The set keeps one copy of equal tokens, so its size falls below 200 as soon as one repeats.
    seen.insert(t);
  }
  EXPECT_EQ(seen.size(), 200u);
  EXPECT_EQ(used.size(), 36u) << "4800 characters use all 36";
  // A length far above the 24 used above must still be filled completely, not cut short.
  EXPECT_EQ(randomToken(1000).size(), 1000u);
}

}  // namespace
}  // namespace classroom
