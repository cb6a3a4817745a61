// The conversation: start-up, the greeting, the reply loop with its two
// counters and the repeat check, the problem-definition check and the goal
// questions.
#include <cstdint>
#include <string>

#include "console/colours.h"
#include "console/console.h"
#include "vestro/output.h"
#include "vestro/vestro.h"

namespace vestro {
namespace {

constexpr const char* kAreYouSure =
    " Are you sure that you really have defined the problem ? Enter 'yes' or try to   think of a better way of "
    "expressing the problem and tell me the new definition.";
constexpr const char* kThinkAgain =
    " Think about the problem again. Have you really defined the problem  ? Enter     `yes' or give me a better "
    "way of expressing the problem .";

bool isYes(const std::string& a) { return a == "yes" || a == "Yes" || a == "YES"; }
bool isNone(const std::string& a) { return a == "none" || a == "None"; }

// "> " and one line, exactly as typed.
std::string promptLine() {
  say("> ");
  return hearLine();
}

// Hundredths of a second since midnight: 12:00:01.50 gives (12 * 60 * 60 + 1) * 100 + 50 =
// 4320150. A full day stays below 8640000, well inside 32 bits.
std::uint32_t clockSeed() {
  con::ClockTime t = con::timeOfDay();
  return static_cast<std::uint32_t>(((t.hour * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths);
}

}  // namespace

// Order matters: the generator is seeded before the conversation draws from it, and the window is
// set after the banner so that welcome() does not clear the banner away.
void startConversation() {
  ConversationState& st = conversation();
  con::setManner(con::Manner::Deferred);
  con::textColor(con::kWhite);
  con::textBackground(con::kBlue);
  con::clearScreen();
  st.chitChatCount = 1;
  st.definitionPass = 1;
  st.recordCount = 0;
  st.random.seed(clockSeed());
  st.associationWord = "?";
  con::clearScreen();
  drawBanner();
  con::setWindow(5, 10);  // the conversation area; the banner stays as drawn
  welcome();
  replyLoop();  // never returns
}

void welcome() {
  ConversationState& st = conversation();
  st.previousReply.clear();
  st.rememberedTopic.clear();
  con::clearScreen();
  sayLine(" Welcome to another session");
  sayLine(" with the vestro");
  sayLineEnd();
  sayLine(" Hello ..... please tell me about your problem . ");
}

// Each turn logs the reply first, so "review" or "quit" ends the run inside logRecord(). A branch
// that continues early leaves its reply logged but not passed to the responders.
void replyLoop() {
  ConversationState& st = conversation();
  for (;;) {
    sayLine(" ");
    st.reply = promptLine();
    st.loggedText = st.reply;
    logRecord();
    if (st.definitionPass == 1) {  // the problem statement is logged, never answered
      checkDefinition();
      continue;
    }
    // The count starts at 1 and rises by at most one a turn, so after four counted keyword answers
    // it is 5 and the next reply gets the remark.
    if (st.chitChatCount % 5 == 0) {
      digressionRemark();
      st.chitChatCount = 1;
      continue;
    }
    // answerByWord() logs its answer too, so recordCount can pass 16 between replies; the question
    // comes only when the reply itself is record 16, 32 and so on.
    if (st.recordCount % 16 == 0) {
      sayLine("Would you like to have another look at the problem ? Enter yes or no.");
      st.answer = hearItem();
      // This answer is not logged, so the leave commands have to be checked here.
      checkLeaveCommand(st.answer);
      if (isYes(st.answer)) {
        checkDefinition();
        continue;
      }
    }
    sayLineEnd();
    // welcome() empties previousReply, so an empty reply counts as a repeat until another has been
    // passed on.
    if (st.reply == st.previousReply) {
      sayLine(" Please don't repeat yourself ");
      continue;
    }
    st.previousReply = st.reply;
    if (!associateWords()) respondByKeyword();
  }
}

void checkDefinition() {
  ConversationState& st = conversation();
  sayLine(st.recordCount > 1 ? kThinkAgain : kAreYouSure);
  for (;;) {
    do {
      st.answer = promptLine();
    } while (st.answer.empty());
    if (st.answer[0] == 'Y' || st.answer[0] == 'y') break;
    st.loggedText = st.answer;  // a new definition of the problem
    logRecord();
    sayLine(kAreYouSure);
  }
  // One record means the first problem statement was confirmed as it stood; once a new definition
  // is logged the count is at least 2 and this part is skipped.
  if (st.recordCount <= 1) {
    sayLine(" Now I want you tell me any ideas that you may already have thought about. If    there are none enter "
            "`none'.");
    for (;;) {
      st.answer = promptLine();
      if (isNone(st.answer)) break;
      st.loggedText = st.answer;
      logRecord();
      sayLine("Any more ? If none enter 'none'");
    }
  }
  if (st.definitionPass % 2 == 1) askGoalAndBarrier();
  // No answer is read here: the user's next line arrives as an ordinary reply in replyLoop().
  if (st.random.next() > 0.5) {
    sayLine("Enter the wildest idea you can think up.");
  } else {
    sayLine(" What is the most sensible idea you can think up ?");
  }
  ++st.definitionPass;
}

void askGoalAndBarrier() {
  ConversationState& st = conversation();
  sayLine("Let's have a look at what you are trying to achieve. Tell me about that.");
  st.loggedText = hearItem();
  logRecord();
  sayLine("What do you think is the main barrier to doing that ?");
  st.loggedText = hearItem();
  logRecord();
  // logRecord() has already turned empty input into "no response", so just a typed "none" skips
  // the first step.
  if (st.loggedText == "none") return;
  sayLine(" Tell me the first step you would have to take to overcome this barrier. Press   ENTER alone if you do "
          "not know.");
  st.loggedText = hearItem();
  logRecord();
}

// One draw serves the whole chain: 0.75 fails the first test and takes the second remark.
void digressionRemark() {
  double r = conversation().random.next();
  if (r > 0.8) {
    sayLine(" I enjoy a chance to talk about you and me. But let's get back to ideas. What    other ideas come to "
            "mind ?");
  } else if (r > 0.7) {
    sayLine(" It's nice to have a chance to have a real conversation with you but we ought    to try an think of "
            "more ideas. Have you more suggestions.");
  } else if (r > 0.4) {
    sayLine(" Let us stick to trying to generate ideas to help you with your problem . Tell   about some other "
            "ideas you may have.");
  } else {
    sayLine(" I tend to get involved  in discussing semantics if I'm not careful. Give me     another idea");
  }
}

}  // namespace vestro
