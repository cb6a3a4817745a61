// Open files: the classroom takes all the system allows it (the soft limit
// raised to the hard one) and sizes its caps to fit, so that it never runs
// out while programs and browsers come and go.
#pragma once

#include <string>
#include <vector>

namespace classroom {

// Raises the soft limit on open files to the hard one; the soft limit now.
long raiseDescriptorLimit();

struct Caps {
  int sessions = 60;        // programs at once
  int connections = 1024;   // HTTP connections and WebSockets at once
  int perAddress = 1000;    // connections of one client address at once
  std::vector<std::string> lowered;  // one line per cap made smaller than asked
};

// What fits in `descriptors`: a reserve for the server itself, a few for
// each program (its terminal and its folder's watch), the rest for
// connections; one address never holds more than half of them.
Caps sizeCaps(long descriptors, int maxSessions, int maxPerAddress);

inline constexpr int kServerReserve = 64;
inline constexpr int kPerSession = 4;
// At least so many connections per program: its WebSocket and its page's requests.
inline constexpr int kConnectionsPerSession = 3;

}  // namespace classroom
