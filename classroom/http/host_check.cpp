/*
 * Decides whether a Host header names this server. The configured names and each header pass
 * through the same hostName and canonical steps, so that two spellings of one address meet in the
 * set; loopback names pass without being in it.
 */
#include "classroom/http/host_check.h"

#include <boost/asio/ip/address.hpp>
#include <cctype>

namespace classroom {

namespace {

bool loopback(const std::string& name) {
  if (name == "localhost" || name.ends_with(".localhost")) return true;
  boost::system::error_code ec;
  auto a = boost::asio::ip::make_address(name, ec);
  if (ec) return false;
  if (a.is_v6() && a.to_v6().is_v4_mapped()) return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, a.to_v6()).is_loopback();
  return a.is_loopback();
}

// An address in its one canonical text, so that "::0001" is "::1".
std::string canonical(const std::string& name) {
  boost::system::error_code ec;
  auto a = boost::asio::ip::make_address(name, ec);
  return ec ? name : a.to_string();
}

}  // namespace

std::string hostName(std::string_view header) {
  std::string h;
  for (char c : header) h += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string name;
  if (!h.empty() && h[0] == '[') {
    auto close = h.find(']');
    if (close == std::string::npos) return "";
    name = h.substr(1, close - 1);
    std::string rest = h.substr(close + 1);
    if (!rest.empty() && rest[0] != ':') return "";
    // From here h holds only the port, in both branches, for the digit check at the end.
    h = rest.empty() ? "" : rest.substr(1);
    if (name.empty()) return "";
  } else {
    auto colon = h.find(':');
    name = h.substr(0, colon);
    h = colon == std::string::npos ? "" : h.substr(colon + 1);
    // A fully qualified name may end in a dot: "localhost." is taken as "localhost".
    if (!name.empty() && name.back() == '.') name.pop_back();
    if (name.empty()) return "";
    for (char c : name)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.' && c != '_') return "";
  }
  // What is left is the port: digits only (or nothing after a colon).
  for (char c : h)
    if (c < '0' || c > '9') return "";
  if (h.size() > 5) return "";
  return name;
}

HostCheck::HostCheck(const std::vector<std::string>& names) {
  for (const auto& n : names) {
    // A colon marks a bare IPv6 address, which hostName reads only in brackets: "::1" goes in as
    // "[::1]". Entries therefore come without a port, and a malformed one is left out.
    std::string name = hostName(n.find(':') != std::string::npos && n.front() != '[' ? "[" + n + "]" : n);
    if (!name.empty()) names_.insert(canonical(name));
  }
}

bool HostCheck::allows(std::string_view header) const {
  std::string name = hostName(header);
  if (name.empty()) return false;
  return loopback(name) || names_.count(canonical(name)) > 0;
}

}  // namespace classroom
