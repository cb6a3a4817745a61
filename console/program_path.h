// Finding a program by name on PATH, shared by the hand-over and the printer.
#pragma once

#include <optional>
#include <string>

namespace con {

// A plain file that may be run.
bool isProgram(const std::string& path);

// The first of PATH's folders holding `program`, a bare name. Only absolute
// entries are searched: relative ones and the empty one, which mean the
// current folder, are passed over, so a file planted there is never run.
std::optional<std::string> findOnPath(const std::string& program);

}  // namespace con
