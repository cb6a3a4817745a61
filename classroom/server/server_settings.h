// What the classroom runs with: the options as given, the folders and
// programs found at start, the codes, the caps.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "classroom/http/descriptor_limits.h"
#include "classroom/options.h"

namespace classroom {

struct ServerSettings {
  Options options;
  std::string dataFolder;
  std::string suiteFolder;                      // where the five programs are
  std::map<std::string, std::string> programs;  // name -> absolute path, only those present
  std::string printerFolder;                    // the stand-in lp's folder, "" if missing
  // The sandbox: bubblewrap ("" runs the programs without one), its
  // compiled system-call filter, and whether each session's program runs
  // as a host user of its own (the classroom is root).
  std::string bwrap;
  std::string seccomp;
  bool userPerSession = false;
  std::string sandboxOff;  // why the programs run without a sandbox, for the teacher; "" when they have one
  std::string teacherCode;
  // The signed-in teacher's cookie (teacherCookieValue), the same across
  // restarts for the same code; "" for one of this run alone.
  std::string teacherCookie;
  // The bytes free for the data folder (statvfs); a test gives its own.
  std::function<std::uint64_t(const std::string& folder)> freeBytes;
  Caps caps;                           // sized to the open files allowed
  std::vector<std::string> hostNames;  // answered in Host besides the loopback's
};

// Below this much room the data folder counts as full: no session starts.
inline constexpr std::uint64_t kDiskFullBelow = 16u << 20;

}  // namespace classroom
