// The page's WebSocket messages both ways: what the page sends, parsed;
// what the classroom sends, as the exact text the page reads.
#include <gtest/gtest.h>

#include <string>

#include "classroom/protocol/student_protocol.h"

namespace classroom {
namespace {

using Kind = ClientMessage::Kind;

// The binary flag decides first: a binary message is keys, its text kept whole even when it reads
// like a command. In a text message the command must be a whole word, so "attachment" is Other. A
// bare "attach" still counts, with empty text, while a bare "watch" does not. The leave object may
// have blanks around its parts but no second member.
TEST(Protocol, ThePagesMessagesParsed) {
  struct Case {
    std::string data;
    bool binary;
    Kind kind;
    std::string text;
  } cases[] = {
      {"attach a1.secret", false, Kind::Attach, "a1.secret"},
      {"attach", false, Kind::Attach, ""},  // the cookie's session
      {"attachment", false, Kind::Other, ""},
      {"watch a1", false, Kind::Watch, "a1"},
      {"watch", false, Kind::Other, ""},
      {R"({"type":"leave"})", false, Kind::Leave, ""},
      {" { \"type\" : \"leave\" }\n", false, Kind::Leave, ""},
      {R"({"type":"leave","then":"more"})", false, Kind::Other, ""},
      {R"({"type":"stay"})", false, Kind::Other, ""},
      {R"({"type":)", false, Kind::Other, ""},
      {R"(["leave"])", false, Kind::Other, ""},
      {"\x1b[A", true, Kind::Keys, "\x1b[A"},
      {std::string("a\0b", 3), true, Kind::Keys, std::string("a\0b", 3)},
      {"attach a1.secret", true, Kind::Keys, "attach a1.secret"},  // typed, not a message
      {R"({"type":"leave"})", true, Kind::Keys, R"({"type":"leave"})"},
  };
  for (const auto& c : cases) {
    const ClientMessage m = parseClientMessage(c.data, c.binary);
    EXPECT_EQ(m.kind, c.kind) << c.data;
    // Other carries empty text. The keys with a NUL inside are built with a length of 3, so this
    // comparison covers the bytes after the NUL too.
    EXPECT_EQ(m.text, c.text) << c.data;
  }
}

TEST(Protocol, TheClassroomsMessagesExactly) {
  struct Case {
    std::string made, text;
  } cases[] = {
      {startedMessage("vestro", 2), R"({"type":"started","program":"vestro","printouts":2})"},
      {programMessage("review"), R"({"type":"program","name":"review"})"},
      {programMessage("a\"<b>"), R"({"type":"program","name":"a\"\u003cb\u003e"})"},
      {printoutsMessage(3), R"({"type":"printouts","count":3})"},
      {endedMessage(SessionEnd::Left), R"({"type":"ended","how":"left","reason":"You left the program."})"},
      {endedMessage(SessionEnd::EndedByTeacher),
       R"({"type":"ended","how":"ended by the teacher","reason":"Your teacher ended the program."})"},
      {endedMessage(std::nullopt), R"({"type":"ended","reason":"This program is no longer running."})"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.made, c.text);
}

}  // namespace
}  // namespace classroom
