/*
 * Raises the process's limit on open files and divides a given number of descriptors into caps for
 * programs, connections and single addresses. Programs are fitted first, connections get what
 * these leave, and the cap per address follows from the connections.
 */
#include "classroom/http/descriptor_limits.h"

#include <sys/resource.h>

#include <algorithm>

namespace classroom {

long raiseDescriptorLimit() {
  rlimit r{};
  if (::getrlimit(RLIMIT_NOFILE, &r) != 0) return 1024;
  if (r.rlim_cur < r.rlim_max) {
    rlimit want = r;
    want.rlim_cur = r.rlim_max;
    // When raising fails, r keeps the old soft limit, so the number returned is still the one in
    // force.
    if (::setrlimit(RLIMIT_NOFILE, &want) == 0) r = want;
  }
  // select() is never used here, so nothing caps the numbers at 1024; a
  // limit of "unlimited" is taken as a large number.
  return r.rlim_cur == RLIM_INFINITY || r.rlim_cur > 1048576 ? 1048576 : static_cast<long>(r.rlim_cur);
}

Caps sizeCaps(long descriptors, int maxSessions, int maxPerAddress) {
  Caps c;
  // With 256 descriptors, 60 programs and 1000 per address asked: 192 are usable, 192 / 7 gives 27
  // programs, 192 - 4 * 27 leaves 84 connections, and one address gets 42. Below the reserve,
  // usable is 0 and programs and connections still come out as 1.
  long usable = std::max<long>(0, descriptors - kServerReserve);
  long sessions = std::min<long>(maxSessions, usable / (kPerSession + kConnectionsPerSession));
  c.sessions = static_cast<int>(std::max<long>(1, sessions));
  if (c.sessions < maxSessions)
    c.lowered.push_back("--max-sessions " + std::to_string(maxSessions) + " does not fit in " +
                        std::to_string(descriptors) + " open files: at most " + std::to_string(c.sessions) +
                        " programs at once");
  c.connections = static_cast<int>(std::max<long>(1, usable - static_cast<long>(kPerSession) * c.sessions));
  c.perAddress = std::min(maxPerAddress, std::max(1, c.connections / 2));
  if (c.perAddress < maxPerAddress)
    c.lowered.push_back("--max-per-address " + std::to_string(maxPerAddress) + " does not fit in " +
                        std::to_string(descriptors) + " open files: at most " + std::to_string(c.perAddress) +
                        " connections per address");
  return c;
}

}  // namespace classroom
