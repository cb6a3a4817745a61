// The addresses students are told to type, and the QR code of the first.
#include <gtest/gtest.h>

#include "classroom/api/join_addresses.h"
#include "classroom/text/qr_svg.h"

namespace classroom {
namespace {

const std::vector<MachineAddress> kLaptop = {
    {"127.0.0.1", false, true, false},  {"::1", true, true, false},
    {"192.168.1.20", false, false, false}, {"fe80::1c2:3ff:fe4:5", true, false, true},
    {"2001:db8::20", true, false, false}, {"169.254.3.4", false, false, true},
    {"10.0.0.7", false, false, false},    {"192.168.1.20", false, false, false},  // twice: two interfaces
};
const std::vector<MachineAddress> kLoopbackOnly = {{"127.0.0.1", false, true, false}, {"::1", true, true, false}};

TEST(StudentAddresses, OnePerAddressAStudentCanType) {
  using V = std::vector<std::string>;
  struct Case {
    std::string host, publicHost;
    // Null stands for an empty list of addresses; the loops below put `none` in its place.
    const std::vector<MachineAddress>* machine;
    V expected;
  } cases[] = {
      {"0.0.0.0", "", &kLaptop, V{"http://192.168.1.20:8437/", "http://10.0.0.7:8437/"}},
      {"::", "", &kLaptop,
       V{"http://192.168.1.20:8437/", "http://10.0.0.7:8437/", "http://[2001:db8::20]:8437/"}},
      {"0.0.0.0", "", &kLoopbackOnly, V{"http://127.0.0.1:8437/"}},
      {"0.0.0.0", "class.school.example", &kLaptop,
       V{"https://class.school.example/", "http://192.168.1.20:8437/", "http://10.0.0.7:8437/"}},
      {"127.0.0.1", "class.school.example", &kLaptop, V{"https://class.school.example/"}},  // behind the proxy
      {"0.0.0.0", "class.school.example", &kLoopbackOnly, V{"https://class.school.example/"}},
      {"192.168.1.20", "", &kLaptop, V{"http://192.168.1.20:8437/"}},
      {"127.0.0.1", "", &kLaptop, V{"http://127.0.0.1:8437/"}},
      {"::1", "", &kLaptop, V{"http://[::1]:8437/"}},
      {"0.0.0.0", "", nullptr, V{"http://127.0.0.1:8437/"}},  // no address found at all
  };
  const std::vector<MachineAddress> none;
  for (const auto& c : cases) {
    EXPECT_EQ(studentAddresses(c.host, 8437, c.publicHost, c.machine ? *c.machine : none), c.expected) << c.host;
    // The first lines name the first address of the machine, never the public name.
    EXPECT_EQ(ownAddress(c.host, 8437, c.machine ? *c.machine : none),
              studentAddresses(c.host, 8437, "", c.machine ? *c.machine : none).front());
  }
  for (const auto& c : cases)
    for (const auto& a : studentAddresses(c.host, 8437, c.publicHost, c.machine ? *c.machine : none))
      EXPECT_EQ(a.find("0.0.0.0"), std::string::npos) << a;
}

TEST(MachineAddresses, HasTheLoopbackAndNoUnspecifiedAddress) {
  // Reads the real interfaces of the machine running the test, so only what holds on any machine
  // with an IPv4 loopback is checked.
  auto all = machineAddresses();
  bool loopback = false;
  for (const auto& a : all) {
    loopback = loopback || a.text == "127.0.0.1";
    EXPECT_NE(a.text, "0.0.0.0");
  }
  EXPECT_TRUE(loopback);
}

TEST(QrSvg, DrawsTheCodeWithItsQuietZoneAndName) {
  std::string svg = qrSvg("http://192.168.1.20:8437/", "QR code of http://192.168.1.20:8437/");
  // With start position 0, rfind can match only at the very beginning, so this is a prefix test.
  ASSERT_EQ(svg.rfind("<svg", 0), 0u);
  // The address is 25 bytes with lower-case letters, so it needs byte mode; version 1 holds at
  // most 17 such bytes, which makes version 2 the smallest that fits.
  EXPECT_NE(svg.find("viewBox=\"0 0 33 33\""), std::string::npos) << "version 2: 25 modules and 4 of white each side";
  EXPECT_NE(svg.find("aria-label=\"QR code of http://192.168.1.20:8437/\""), std::string::npos);
  // One dark module is a 1 by 1 square in the path; the top left one sits at 4,4, just past the
  // quiet zone.
  EXPECT_NE(svg.find("M4 4h1v1h-1z"), std::string::npos) << "the finder pattern's corner is dark";
  // A raw quote would end the aria-label attribute and a raw < would open a tag.
  EXPECT_EQ(qrSvg("a\"<b", "x\"<y").find("x\"<y"), std::string::npos) << "the label is escaped";
}

}  // namespace
}  // namespace classroom
