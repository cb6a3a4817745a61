// The search of the word-association prompts, on its own for tests and
// measurement.
#pragma once

#include <string_view>

namespace vestro {

// The first item of the sequence (index from 0, end items included) that
// stands in the reply with a blank on each side; -1 when none does.
int findAssociationItem(std::string_view reply);

}  // namespace vestro
