// The addresses a student can type to reach the classroom, for its first
// lines and the join box of the teacher's page.
#pragma once

#include <string>
#include <vector>

namespace classroom {

// One address of the machine, as getifaddrs() gives it.
struct MachineAddress {
  std::string text;  // "192.168.1.20", "fe80::1"
  bool v6 = false;
  bool loopback = false;
  bool linkLocal = false;  // 169.254.0.0/16, fe80::/10: not typed by anyone
};

// The machine's addresses of its interfaces that are up, in their order.
std::vector<MachineAddress> machineAddresses();

// "http://HOST:PORT/" for each address a student can type, first
// "https://NAME/" for `publicHost` (the name a reverse proxy serves the
// classroom under, "" for none). Listening on one address, that address; on
// every address ("0.0.0.0", "::"), each of the machine's (IPv6 ones only for
// "::"), never the unspecified one nor a link-local one, the loopback only
// when there is no other and no public name.
std::vector<std::string> studentAddresses(const std::string& host, unsigned short port, const std::string& publicHost,
                                          const std::vector<MachineAddress>& machine);

// The address the classroom names as its own in its first lines: the first
// student address that is not the public name.
std::string ownAddress(const std::string& host, unsigned short port, const std::vector<MachineAddress>& machine);

}  // namespace classroom
