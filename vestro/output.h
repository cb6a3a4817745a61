// How the conversation writes: every text goes to the console in the
// manner of the idea tools, and, when a test asks for it, also to a
// transcript in which a line end is '\n'.
#pragma once

#include <string>
#include <string_view>

namespace vestro {

void say(std::string_view text);      // without line end
void sayLine(std::string_view text);  // text, then line end
void sayLineEnd();

// Copies everything said from now on into *t (nullptr stops it).
void keepTranscript(std::string* t);

}  // namespace vestro
