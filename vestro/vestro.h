// The procedures of the idea conversation. Each works on the one state
// record (conversation_state.h) and writes to the console.
#pragma once

#include <string>

#include "vestro/conversation_state.h"

namespace vestro {

// ---- conversation flow ----
[[noreturn]] void startConversation();  // the program: banner, greeting, reply loop
void drawBanner();                      // screen rows 1 to 23; leaves colour 15 on 1
void welcome();                         // clears the conversation area and greets
[[noreturn]] void replyLoop();
void checkDefinition();                 // the problem-definition check and what follows it
void askGoalAndBarrier();               // goal, main barrier and first step
void digressionRemark();                // steers the user back to ideas

// ---- keyword engine ----
void respondByKeyword();                // always answers `reply`
void echoTail(const std::string& tail); // the user's words after the keyword, pronouns swapped
void tellMeMore();
void genericRemark();
void topicRemark();

// ---- word association ----
bool associateWords();                  // true when it wrote a prompt

// ---- idea log and leave commands ----
void logRecord();                       // writes `loggedText` as the next record of the log (console/idea_log.h)
void checkLeaveCommand(const std::string& text);  // "review" or "quit" end the run

}  // namespace vestro
