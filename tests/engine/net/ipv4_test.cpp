/*
 * Checks the conversion between dotted IPv4 text and 32-bit values, then the filtering and
 * ordering of local addresses.
 */
#include <gtest/gtest.h>

#include "engine/net/ipv4.h"

using namespace eng::net;

TEST(Ipv4, ParsesOnlyStrictDottedQuads) {
  struct Case {
    const char* text;
    std::optional<uint32_t> want;
  };
  Case cases[] = {
      {"127.0.0.1", 0x7F000001u}, {"0.0.0.0", 0u}, {"255.255.255.255", 0xFFFFFFFFu}, {"192.168.1.20", 0xC0A80114u},
      {"256.0.0.1", {}},          {"1.2.3", {}},   {"1.2.3.4.5", {}},             {"01.2.3.4", {}},
      {"1.2.3.4 ", {}},           {" 1.2.3.4", {}}, {"1..3.4", {}},               {"+1.2.3.4", {}},
      {"1.2.3.", {}},             {"", {}},        {"a.b.c.d", {}},               {"1.2.3.1000", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_ipv4(c.text), c.want) << c.text;
    if (c.want) {
      EXPECT_EQ(format_ipv4(*c.want), c.text);
    }
  }
}

TEST(Ipv4, LocalAddressesPutPrivateRangesFirstAndDropLoopbackAndLinkLocal) {
  EXPECT_EQ(order_local_addresses({"127.0.0.1", "169.254.3.4", "203.0.113.7", "192.168.1.20"}),
            (std::vector<std::string>{"192.168.1.20", "203.0.113.7"}));
  // The IPv6 and three-part entries are dropped; the two private addresses keep their order and
  // move ahead of 8.8.8.8.
  EXPECT_EQ(order_local_addresses({"8.8.8.8", "fe80::1", "10.0.0.2", "172.16.0.1", "1.2.3"}),
            (std::vector<std::string>{"10.0.0.2", "172.16.0.1", "8.8.8.8"}));
  // The result depends on the machine, so only its properties are checked, and an empty list
  // passes.
  for (const auto& a : local_addresses()) {
    EXPECT_TRUE(parse_ipv4(a)) << a;
    EXPECT_FALSE(a.starts_with("127.")) << a;
  }
}
