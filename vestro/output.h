// How the conversation writes: every text goes to the console in the
// manner of the idea tools, and, when a test asks for it, also to a
// transcript of the conversation in which a line end is '\n'.
#pragma once

#include <string>
#include <string_view>

namespace vestro {

void say(std::string_view text);      // without line end
void sayLine(std::string_view text);  // text, then line end
void sayLineEnd();

// The user's lines, read through the console: a whole line exactly as typed,
// or one item after "? ". The transcript shows them as typed.
std::string hearLine();
std::string hearItem();

// Copies everything said from now on into *t (nullptr stops it).
void keepTranscript(std::string* t);

}  // namespace vestro
