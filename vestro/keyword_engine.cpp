// The keyword engine: a keyword at the start of the reply, then a keyword
// as a single word anywhere in it; otherwise the fallback remarks. Echo
// answers are completed with the rest of the reply, pronouns swapped.
#include <string>
#include <string_view>

#include "vestro/keyword_table.h"
#include "vestro/output.h"
#include "vestro/vestro.h"

namespace vestro {
namespace {

// The tail search for the blank that closes a word gives up beyond this
// position (counted from 1).
constexpr std::size_t kLastClosingBlank = 251;

std::string_view withoutMark(std::string_view answer) {
  return isEchoAnswer(answer) ? answer.substr(0, answer.size() - 1) : answer;
}

void answerByPrefix(const KeywordGroup& group, std::size_t keyLength) {
  ConversationState& st = conversation();
  ++st.chitChatCount;
  std::string_view answer = group.answers[static_cast<std::size_t>(st.random.whole(3) - 1)];
  bool echo = isEchoAnswer(answer);
  if (echo) --st.chitChatCount;  // echo answers do not count as chit-chat
  say(std::string(withoutMark(answer)) + " ");
  if (echo) echoTail(" " + st.reply.substr(keyLength) + " ");
}

void fallback() {
  ConversationState& st = conversation();
  if (st.rememberedTopic.empty() && !st.loggedText.empty()) {
    tellMeMore();
  } else if (!st.rememberedTopic.empty()) {
    topicRemark();
  } else {
    genericRemark();
  }
}

void answerByWord(const KeywordGroup& group) {
  ConversationState& st = conversation();
  ++st.chitChatCount;
  std::string_view answer = group.answers[static_cast<std::size_t>(st.random.whole(3) - 1)];
  if (isEchoAnswer(answer)) {
    fallback();
    return;
  }
  sayLine(answer);
  st.loggedText = std::string(answer);
  logRecord();
}

const KeywordGroup* findGroup(std::string_view word) {
  for (const KeywordGroup& g : keywordTable) {
    if (g.keyword == kEndMark) break;
    if (g.keyword == word) return &g;
  }
  return nullptr;
}

}  // namespace

void respondByKeyword() {
  const std::string& reply = conversation().reply;

  // The keyword followed by one blank at the very start of the reply.
  for (const KeywordGroup& g : keywordTable) {
    if (g.keyword == kEndMark) break;
    std::string key = std::string(g.keyword) + " ";
    if (reply.compare(0, key.size(), key) == 0) {
      answerByPrefix(g, key.size());
      return;
    }
  }

  // Each word of the reply between blanks, in the order of the reply. A word
  // that starts on the second of two blanks keeps that blank and matches
  // nothing.
  std::string s = " " + reply + " ";
  for (std::size_t j = 0; j + 2 < s.size(); ++j) {
    if (s[j] != ' ') continue;
    std::size_t a = j + 1;
    std::size_t end = s.find(' ', a + 1);
    if (const KeywordGroup* g = findGroup(std::string_view(s).substr(a, end - a))) {
      answerByWord(*g);
      return;
    }
  }

  fallback();
}

void echoTail(const std::string& tail) {
  ConversationState& st = conversation();
  const std::size_t n = tail.size();
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (tail[i] != ' ') continue;
    std::size_t a = i + 1;
    std::size_t end = tail.find(' ', a + 1);
    if (end == std::string::npos || end + 1 > kLastClosingBlank) continue;  // no word here
    std::string word = tail.substr(a, end - a);
    if (word == "my" && st.rememberedTopic.empty() && a + 3 < n) {
      // What follows "my" and its blank, without the closing blank of the tail.
      st.rememberedTopic = tail.substr(a + 3, n - 1 - (a + 3));
    }
    std::string_view shown = word;
    for (const SwapPair& p : swapPairs) {
      if (p.from == kEndMark) break;
      if (p.from == word) {
        shown = p.to;
        break;
      }
    }
    say(std::string(shown) + " ");
  }
}

void tellMeMore() {
  ConversationState& st = conversation();
  switch (st.random.whole(4)) {
    case 1: sayLine("Tell me more about ' " + st.loggedText + " '"); break;
    case 2: sayLine("I'd like to know more about '" + st.loggedText + " '"); break;
    case 3: sayLine("Let's stick with ' " + st.loggedText + " '. Tell me more."); break;
    default: genericRemark(); break;
  }
}

void genericRemark() {
  sayLine(genericRemarks[static_cast<std::size_t>(conversation().random.whole(kGenericRemarks) - 1)]);
}

void topicRemark() {
  ConversationState& st = conversation();
  const std::string& topic = st.rememberedTopic;
  switch (st.random.whole(8)) {
    case 1: sayLine(" Tell me more about your " + topic); break;
    case 2:
      sayLine(" Earlier you mentioned your " + topic + ". ");
      sayLine("Tell me a bit more about that.");
      break;
    case 3:
      sayLine(" Does that have anything to do with your " + topic + " ?");
      sayLine(" Try to give me an idea which is based on those lines.");
      break;
    case 4:
      sayLine(" Is there a link with your " + topic + " ? ");
      sayLine(" Try that particular line.");
      break;
    case 5:
      sayLine(" Why don't we go back and discuss your " + topic + " ?");
      sayLine(" Tell me  more about that.");
      break;
    case 6:
      sayLine(" Is there a connection between that and your " + topic + " ?");
      sayLine(" If not carry on - I'm still listening.");
      break;
    case 7:
      sayLine("Would you prefer to talk about your " + topic + " ? ");
      sayLine("I'm very interested in that.");
      break;
    default: sayLine(" I think worries about your " + topic + " are bothering you unnecessarily."); break;
  }
  if (st.random.next() > 0.7) st.rememberedTopic.clear();  // the topic is forgotten
}

}  // namespace vestro
