/*
 * Keeps one record for the whole program; a reset assigns over it, so references stay valid.
 */
#include "vestro/conversation_state.h"

namespace vestro {
namespace {
ConversationState state;
}

ConversationState& conversation() { return state; }

void resetConversation() { state = ConversationState{}; }

}  // namespace vestro
