// The terminal's bytes and the keys they give, as tables: what a terminal
// sends for a key, in every form in use, and what it sends that is no key.
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/scripted.h"

namespace {

using con::decodeKey;
using con::decodeKeys;

// Runs terminal bytes through the decoder and compares the keys, each a character code below 0x100
// or kExtended joined with a scan code, which E builds: E(72) is cursor up. decodeKeys takes a
// whole string as all there is; decodeKey takes one key from the front and is told whether more
// bytes may still come. The last tests turn decoded keys into a script and read them through the
// console's own functions.
constexpr int E(int scan) { return con::kExtended | scan; }

// An empty `keys` means that the bytes are used up without giving a key.
struct Case {
  const char* what;
  std::string bytes;
  std::vector<int> keys;
};

void expectKeys(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(decodeKeys(c.bytes), c.keys) << c.what;
}

// An LF straight after a CR belongs to it, so "\r\r\n\n" is CR, CR LF, LF: three Enters. Literals
// such as "\xff" "a" are split because a hex escape would take the letter as a further digit, and
// the zero byte needs std::string(1, '\0') because a plain literal would end at it.
TEST(KeyDecoder, TextAndControlKeys) {
  expectKeys({
      {"letters", "aZ9 ", {'a', 'Z', '9', ' '}},
      {"Enter as CR and as LF", "\r\r\n\n", {13, 13, 13}},
      {"CR LF line ends of a paste: one Enter each", "one\r\ntwo\r\n", {'o', 'n', 'e', 13, 't', 'w', 'o', 13}},
      {"LF CR is two", "\n\r", {13, 13}},
      {"Backspace as DEL and as Ctrl-H", "\x7f\x08", {8, 8}},
      {"Tab", "\t", {9}},
      {"Ctrl-S and Ctrl-Q are keys", "\x13\x11", {19, 17}},
      {"Ctrl-@ (Ctrl-Space) gives 0, then 3", std::string(1, '\0'), {E(3)}},
      {"UTF-8 with a code page 437 form", "\xc3\xa9\xc2\xa3\xe2\x96\x92", {0x82, 0x9C, 0xB1}},
      {"a character without one", "\xe2\x82\xac", {E(con::kScanNoCode)}},
      {"a glyph of a low code is no control key", "\xe2\x98\xba", {E(con::kScanNoCode)}},
      {"a four-byte character", "\xf0\x9f\x98\x80", {E(con::kScanNoCode)}},
      {"a byte that is not UTF-8", "\xff" "a", {E(con::kScanNoCode), 'a'}},
      {"a cut-off character, then a letter", "\xc3" "a", {E(con::kScanNoCode), 'a'}},
      {"an overlong form", "\xe0\x80\xaf", {E(con::kScanNoCode)}},
  });
}

// The number after the semicolon is 1 plus 1 for Shift, 2 for Alt and 4 for Ctrl: 5 is Ctrl, and 6
// is Ctrl-Shift, which gives the same 116 as Ctrl alone. In rxvt's form the last character tells
// the modifier instead: '^' Ctrl, '$' Shift, '@' both.
TEST(KeyDecoder, CursorAndEditingKeysInEveryForm) {
  expectKeys({
      {"cursor keys, CSI", "\x1b[A\x1b[B\x1b[C\x1b[D", {E(72), E(80), E(77), E(75)}},
      {"cursor keys, SS3", "\x1bOA\x1bOB\x1bOC\x1bOD", {E(72), E(80), E(77), E(75)}},
      {"Home and End, xterm", "\x1b[H\x1b[F\x1bOH\x1bOF", {E(71), E(79), E(71), E(79)}},
      {"Home and End, vt220 and screen", "\x1b[1~\x1b[4~", {E(71), E(79)}},
      {"Home and End, rxvt", "\x1b[7~\x1b[8~", {E(71), E(79)}},
      {"Ins Del PgUp PgDn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {E(82), E(83), E(73), E(81)}},
      {"Ctrl with cursor keys", "\x1b[1;5A\x1b[1;5B\x1b[1;5D\x1b[1;5C", {E(141), E(145), E(115), E(116)}},
      {"Ctrl-Home, Ctrl-End, Ctrl-PgUp, Ctrl-PgDn", "\x1b[1;5H\x1b[1;5F\x1b[5;5~\x1b[6;5~",
       {E(119), E(117), E(132), E(118)}},
      {"Alt with cursor keys", "\x1b[1;3A\x1b[1;3D\x1b[3;3~", {E(152), E(155), E(163)}},
      {"Shift keeps the key", "\x1b[1;2A\x1b[2;2~", {E(72), E(82)}},
      {"Ctrl-Shift counts as Ctrl", "\x1b[1;6C", {E(116)}},
      {"a modifier in the SS3 form", "\x1bO5A", {E(141)}},
      {"rxvt: Shift, then Ctrl with cursor keys", "\x1b[a\x1b[d\x1bOa\x1bOc", {E(72), E(75), E(141), E(116)}},
      {"rxvt: Ctrl, Shift and Ctrl-Shift with editing keys", "\x1b[5^\x1b[3$\x1b[7@", {E(132), E(83), E(119)}},
      {"Shift-Tab", "\x1b[Z", {E(15)}},
      {"keypad in application mode", "\x1bOM\x1bOp\x1bOy\x1bOk\x1bOX", {13, '0', '9', '+', '='}},
  });
}

// The vt220 numbers have gaps: F5 is 15 but F6 is 17, F10 is 21 but F11 is 23. For F1 to F10,
// Shift, Ctrl and Alt add 25, 35 and 45 to the plain code, so Ctrl-F5 is 63 + 35 = 98. F11 and F12
// lie apart: F12 is 134, and the modifiers add 2, 4 and 6.
TEST(KeyDecoder, FunctionKeys) {
  expectKeys({
      {"F1-F4, SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {E(59), E(60), E(61), E(62)}},
      {"F1-F5, vt220", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~", {E(59), E(60), E(61), E(62), E(63)}},
      {"F6-F10", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", {E(64), E(65), E(66), E(67), E(68)}},
      {"F11 and F12", "\x1b[23~\x1b[24~", {E(133), E(134)}},
      {"the Linux console's F1-F5", "\x1b[[A\x1b[[E", {E(59), E(63)}},
      {"Shift, Ctrl and Alt with F1", "\x1b[1;2P\x1b[1;5P\x1b[1;3P", {E(84), E(94), E(104)}},
      {"Shift, Ctrl and Alt with F12", "\x1b[24;2~\x1b[24;5~\x1b[24;3~", {E(136), E(138), E(140)}},
      {"Ctrl-F5 and Alt-F10", "\x1b[15;5~\x1b[21;3~", {E(98), E(113)}},
  });
}

// ESCAPE is a key, the Alt prefix and the start of a sequence, and what follows decides which. Alt
// with a sign that has no code is dropped together with the sign; leaving the ';' behind would
// type a character the user did not mean.
TEST(KeyDecoder, AltKeysAndEscape) {
  expectKeys({
      {"Alt with letters, either case", "\x1bq\x1b" "A\x1bm", {E(16), E(30), E(50)}},
      {"Alt with digits, '-' and '='", "\x1b" "1\x1b" "0\x1b-\x1b=", {E(120), E(129), E(130), E(131)}},
      {"Alt-Backspace", "\x1b\x7f", {E(14)}},
      {"Alt with a sign the PC has no code for", "\x1b;x", {'x'}},
      {"Alt with a character beyond ASCII", "\x1b\xc3\xa9" "x", {'x'}},
      {"ESCAPE alone", "\x1b", {27}},
      {"ESCAPE twice", "\x1b\x1b", {27, 27}},
      {"ESCAPE, then a sequence", "\x1b\x1b[A", {27, E(72)}},
      {"Alt-O alone (no key follows)", "\x1bO", {E(24)}},
      {"Alt-P alone, not the start of a string", "\x1bP", {E(25)}},
  });
}

// The trailing 'x' proves that exactly the sequence was dropped: a byte too few would show up as
// extra keys, a byte too many would swallow the x. A control byte inside a sequence ends it and
// still counts, so the CR gives 13. The modifiers of 11 digits are more than a 32-bit int holds.
TEST(KeyDecoder, WhatIsNoKeyIsDroppedWhole) {
  expectKeys({
      {"focus in and out", "\x1b[I\x1b[Ox", {'x'}},
      {"paste markers; the text between them is typed", "\x1b[200~hi\x1b[201~", {'h', 'i'}},
      {"mouse, X10", "\x1b[M !!x", {'x'}},
      {"mouse, SGR press and release", "\x1b[<0;12;5M\x1b[<0;12;5mx", {'x'}},
      {"mouse, urxvt", "\x1b[32;12;5Mx", {'x'}},
      {"device attributes", "\x1b[?1;2c\x1b[>41;390;0cx", {'x'}},
      {"cursor position report", "\x1b[12;40Rx", {'x'}},
      {"mode report with an intermediate byte", "\x1b[?1;2$yx", {'x'}},
      {"OSC colour answer ended by BEL", "\x1b]11;rgb:0000/0000/0000\ax", {'x'}},
      {"OSC ended by ST", "\x1b]10;rgb:ffff/ffff/ffff\x1b\\x", {'x'}},
      {"DCS answer", "\x1bP1$r0m\x1b\\x", {'x'}},
      {"APC", "\x1b_Gi=1;OK\x1b\\x", {'x'}},
      {"keys of forms the PC has no code for", "\x1b[27;5;9~\x1b[97;5u\x1b[E\x1bOEx", {'x'}},
      {"an unknown number with ~", "\x1b[99~x", {'x'}},
      {"Alt with a control key", "\x1b\x01x", {'x'}},
      {"Alt-[ with nothing after", "\x1b[", {}},
      {"a sequence cut off", "\x1b[1;5", {}},
      {"a sequence broken by a control byte", "\x1b[1\rx", {13, 'x'}},
      {"a mouse report cut off", "\x1b[M !", {}},
      {"an SS3 key with a modifier of 11 digits", "\x1bO99999999999Ax", {'x'}},
      {"a CSI key with a modifier of 11 digits", "\x1b[1;99999999999Ax", {'x'}},
  });
}

TEST(KeyDecoder, WaitsForTheRestOfAKey) {
  // A beginning asks for more bytes unless nothing more came in time.
  const char* beginnings[] = {"\x1b", "\x1b[", "\x1b[1;", "\x1bO", "\x1bO5", "\x1b[M", "\x1b[M ",
                              "\x1b]11;rgb", "\x1bP1$r", "\x1b\xc3", "\xe2\x82", "\x1b[["};
  for (const char* b : beginnings) {
    // Length 0 is the request to wait. With `true` the same bytes must be used up, or a loop over
    // the input would stand still. The message leaves out the first byte, which is mostly an
    // unprintable ESCAPE.
    EXPECT_EQ(decodeKey(b, false).length, 0u) << b + 1;
    EXPECT_GT(decodeKey(b, true).length, 0u) << b + 1;
  }
  // A whole key is taken at once, and only its own bytes.
  auto d = decodeKey("\x1b[A\x1b[B", false);
  // Three of the six bytes: the second key stays for the next call.
  EXPECT_EQ(d.length, 3u);
  EXPECT_EQ(d.key, E(72));
  d = decodeKey("\xc3\xa9z", false);
  EXPECT_EQ(d.length, 2u);
  EXPECT_EQ(d.key, 0x82);
  // Alt with a letter is complete at its second byte, so it needs no wait even though more may
  // come.
  d = decodeKey("\x1b" "a", false);
  EXPECT_EQ(d.length, 2u);
  EXPECT_EQ(d.key, E(30));
}

TEST(KeyDecoder, GarbageNeverHangsOrGrows) {
  // Every byte string ends: a long sequence without an end, and random bytes.
  std::string endless = "\x1b[" + std::string(500, '1');
  // Fewer keys than digits: an overlong sequence must not spill out as typed text.
  EXPECT_TRUE(decodeKeys(endless).size() < 500);
  std::string endlessSs3 = "\x1bO" + std::string(500, '1');
  EXPECT_TRUE(decodeKeys(endlessSs3).size() < 500);
  EXPECT_GT(decodeKey(endlessSs3, false).length, 0u);  // taken, not waited on for ever
  std::string longString = "\x1b]" + std::string(5000, 'a');
  // A string that has not ended is taken whole in one step, so its text does not turn into keys.
  EXPECT_EQ(decodeKey(longString, false).length, longString.size());
  // A fixed seed and wrapping unsigned arithmetic give the same noise on each run, so a failure
  // can be repeated.
  unsigned x = 12345;
  std::string noise;
  for (int i = 0; i < 20000; ++i) {
    x = x * 1103515245u + 12345u;
    noise += static_cast<char>((x >> 16) & 0xFF);
  }
  std::string_view rest = noise;
  while (!rest.empty()) {
    auto d = decodeKey(rest, true);
    // These two checks carry the loop: a length of 0 would repeat for ever, and one beyond the
    // rest would make remove_prefix undefined.
    ASSERT_GT(d.length, 0u);
    ASSERT_LE(d.length, rest.size());
    // A negative key means bytes dropped without a key; any other is one byte, with or without the
    // kExtended mark.
    if (d.key >= 0) {
      ASSERT_TRUE(d.key < 0x100 || (d.key & ~0xFF) == con::kExtended);
    }
    rest.remove_prefix(d.length);
  }
}

// The decoded keys as the programs read them.
con::Script scriptOf(std::string_view bytes) {
  con::Script s;
  for (int k : decodeKeys(bytes)) {
    // The script sets the mark itself, so only the scan code in the low byte is handed on.
    if (k & con::kExtended) {
      s.ext(k & 0xFF);
    } else {
      s.key(k);
    }
  }
  return s;
}

TEST(KeyDecoder, KeysWithoutACharacterCountWhereAnyKeyDoes) {
  // F12, Ctrl-@ and a character without a code page 437 form each end a
  // wait for any key: 0, then a second code.
  for (std::string bytes : {std::string("\x1b[24~"), std::string(1, '\0'), std::string("\xe2\x82\xac")}) {
    con::ScriptedConsole sc(scriptOf(bytes));
    // The first read gives the 0 and leaves the second code waiting. That is why a key still
    // counts as pressed and the poll returns one character, not the pair.
    EXPECT_EQ(con::readKey(), 0) << bytes;
    EXPECT_TRUE(con::keyPressed()) << bytes;
    EXPECT_EQ(con::pollKey().size(), 1u) << bytes;  // the second code, left for the next read
  }
}

TEST(KeyDecoder, ALineRefusesACharacterWithoutACodeWithTheBell) {
  con::ScriptedConsole sc(scriptOf("a\xe2\x82\xac\x1b[24~b\xc3\xa9\r"));
  std::string line;
  auto o = sc.run([&] { line = con::readLineAsShown(); });
  EXPECT_EQ(o.kind, con::Outcome::Returned);
  EXPECT_EQ(line, "ab\x82");
  EXPECT_EQ(sc.beeps(), 1);  // for the euro sign only; F12 is ignored quietly
  // rowText gives UTF-8, so the é kept as 0x82 is compared as a letter. The blank after it shows
  // that the refused keys left nothing on the screen.
  EXPECT_EQ(sc.screen().rowText(1).rfind("abé ", 0), 0u);
}

}  // namespace
