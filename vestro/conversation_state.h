// The one state record of the idea conversation, shared by the flow, the
// keyword engine, the word association and the idea log.
#pragma once

#include <string>

#include "console/console.h"

namespace vestro {

struct ConversationState {
  std::string reply;          // the line just typed in the reply loop
  std::string previousReply;  // the last reply passed on to the responders
  std::string loggedText;     // the text most recently handed to the idea log
  std::string answer;         // answer to a definition, existing-ideas or look-again question
  int chitChatCount = 1;      // keyword answers that did not echo; digression at a multiple of 5
  int definitionPass = 1;     // number of the next problem-definition check
  int recordCount = 0;        // records written to the idea log in this run
  std::string associationWord = "?";  // word of the last association prompt, or a marker
  std::string followWord1, followWord2;  // the two items after the matched one
  std::string rememberedTopic;  // words written after "my"; empty: nothing remembered
  con::Rnd24 random;            // the conversation's random generator
};

// The record of the running conversation.
ConversationState& conversation();
// A fresh record with the start values (for a new run, and for tests).
void resetConversation();

}  // namespace vestro
