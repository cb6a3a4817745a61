/*
 * Works out the URLs under which the classroom can be reached. machineAddresses() reads the
 * machine's interfaces; studentAddresses() and ownAddress() take such a list as an argument, so
 * they ask nothing of the system themselves. Both go through machineUrls(), which picks, orders
 * and writes the URLs; the public name is added by studentAddresses() alone.
 */
#include "classroom/api/join_addresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>

namespace classroom {
namespace {

// An empty host counts as every address too, but of IPv4 only: machineUrls() takes IPv6 ones just
// for "::".
bool everyAddress(const std::string& host) { return host == "0.0.0.0" || host == "::" || host.empty(); }

std::string url(const std::string& host, bool v6, unsigned short port) {
  return "http://" + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port) + "/";
}

std::vector<std::string> machineUrls(const std::string& host, unsigned short port,
                                     const std::vector<MachineAddress>& machine) {
  if (!everyAddress(host)) return {url(host, host.find(':') != std::string::npos, port)};
  const bool v6 = host == "::";
  std::vector<std::string> out, loopback;
  for (const auto& a : machine) {
    if (a.linkLocal || (a.v6 && !v6)) continue;
    std::string u = url(a.text, a.v6, port);
    // Loopback URLs are set aside and used only if nothing else is found.
    auto& into = a.loopback ? loopback : out;
    if (std::find(into.begin(), into.end(), u) == into.end()) into.push_back(u);
  }
  // IPv4 first: the shorter to type.
  std::stable_partition(out.begin(), out.end(), [](const std::string& u) { return u.find('[') == std::string::npos; });
  if (out.empty()) out = loopback;
  // Reached when the list was empty or held nothing usable. The result thus has at least one URL,
  // which ownAddress() needs for its front().
  if (out.empty()) out.push_back(url(v6 ? "::1" : "127.0.0.1", v6, port));
  return out;
}

}  // namespace

std::vector<MachineAddress> machineAddresses() {
  std::vector<MachineAddress> out;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return out;
  for (ifaddrs* i = list; i; i = i->ifa_next) {
    // getifaddrs() may leave ifa_addr null for an interface without an address, so this test must
    // come before sa_family is read.
    if (!i->ifa_addr || !(i->ifa_flags & IFF_UP)) continue;
    char text[INET6_ADDRSTRLEN] = {};
    MachineAddress a;
    if (i->ifa_addr->sa_family == AF_INET) {
      const auto* in = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
      ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
      const uint32_t host = ntohl(in->sin_addr.s_addr);
      a.loopback = (host >> 24) == 127;
      a.linkLocal = (host >> 16) == 0xa9fe;
    } else if (i->ifa_addr->sa_family == AF_INET6) {
      const auto* in = reinterpret_cast<const sockaddr_in6*>(i->ifa_addr);
      ::inet_ntop(AF_INET6, &in->sin6_addr, text, sizeof text);
      a.v6 = true;
      a.loopback = IN6_IS_ADDR_LOOPBACK(&in->sin6_addr);
      a.linkLocal = IN6_IS_ADDR_LINKLOCAL(&in->sin6_addr);
    } else {
      continue;
    }
    a.text = text;
    out.push_back(a);
  }
  ::freeifaddrs(list);
  return out;
}

std::vector<std::string> studentAddresses(const std::string& host, unsigned short port, const std::string& publicHost,
                                          const std::vector<MachineAddress>& machine) {
  std::vector<std::string> out;
  // The proxy's name: the proxy takes the students' https on its own port.
  if (!publicHost.empty()) out.push_back("https://" + publicHost + "/");
  for (auto& u : machineUrls(host, port, machine)) {
    const bool loopback = u.rfind("http://127.", 0) == 0 || u.rfind("http://[::1]", 0) == 0;
    if (!publicHost.empty() && loopback) continue;  // behind a proxy, only the machine itself would reach it
    if (std::find(out.begin(), out.end(), u) == out.end()) out.push_back(u);
  }
  return out;
}

std::string ownAddress(const std::string& host, unsigned short port, const std::vector<MachineAddress>& machine) {
  return machineUrls(host, port, machine).front();
}

}  // namespace classroom
