// Plain files in a session folder, read and written without following a
// link: what a student's program leaves there must never lead the server or
// the stand-in printer to another file.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace classroom {

inline constexpr const char* kPrintoutsFolder = "printouts";
inline constexpr std::size_t kMaxPrintoutBytes = 4u << 20;

// Writes `bytes` to a new file beside `path` (mode 0600), syncs it and
// renames it onto `path`: a reader sees the old file or the new one, never
// half of one; a link named `path` is replaced, not followed.
bool writeFileAtomically(const std::string& path, std::string_view bytes);

// The contents of the plain file `name` in the folder open as `dirFd`, at
// most `maxBytes` of it; nothing for a link, a folder, a FIFO or a failure.
std::optional<std::string> readPlainFileAt(int dirFd, const std::string& name, std::size_t maxBytes);

// The number of a printout's file name "NNNN.txt" (four digits or more),
// 0 for any other name.
long printoutNumber(std::string_view name);

// "0001.txt" for 1.
std::string printoutName(long number);

}  // namespace classroom
