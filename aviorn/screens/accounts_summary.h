// The accounts summary: the company totals until the player presses a key.
#pragma once

namespace aviorn {

void showAccountsSummary();  // rows 15 to 19; the closing key goes to answerKey

}  // namespace aviorn
