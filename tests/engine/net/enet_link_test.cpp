/*
 * Runs two EnetLink ends in one process over loopback and checks connection, delivery, closing and
 * the refusal of a different protocol version. Neither end advances by itself, so pump() services
 * both in turn and gathers their events into two lists. Those lists are kept across calls, so a
 * condition may look at everything received so far.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/net/enet_link.h"

using eng::net::EnetLink;
using Type = EnetLink::EventType;

namespace {
// Services both ends until pred holds or two seconds pass.
template <class Pred>
bool pump(EnetLink& a, EnetLink& b, std::vector<EnetLink::Event>& ea, std::vector<EnetLink::Event>& eb, Pred pred) {
  // 400 rounds with a 5 ms sleep make the two seconds; the time spent in service() comes on top.
  for (int i = 0; i < 400; ++i) {
    for (auto& e : a.service()) ea.push_back(std::move(e));
    for (auto& e : b.service()) eb.push_back(std::move(e));
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}
bool has(const std::vector<EnetLink::Event>& v, Type t) {
  for (const auto& e : v)
    if (e.type == t) return true;
  return false;
}
}  // namespace

TEST(EnetLink, ConnectsOnLoopbackCarriesBothChannelsAndReportsTheClose) {
  EnetLink host, client;
  // Port 0 lets the system pick a free one, which port() then reports to the client.
  ASSERT_EQ(host.host(0, "127.0.0.1"), 0);
  ASSERT_NE(host.port(), 0);
  ASSERT_EQ(client.connect("127.0.0.1", host.port()), 0);
  std::vector<EnetLink::Event> eh, ec;
  ASSERT_TRUE(pump(host, client, eh, ec, [&] { return has(eh, Type::CONNECTED) && has(ec, Type::CONNECTED); }));
  // Channel 2 is refused at once: the link carries channels 0 and 1.
  EXPECT_FALSE(client.send(2, "x", true));
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(client.send(0, "reliable" + std::to_string(i), true));
  ASSERT_TRUE(client.send(1, "fast", false));
  ASSERT_TRUE(pump(host, client, eh, ec, [&] {
    int n = 0;
    for (const auto& e : eh) n += e.type == Type::RECEIVED;
    // Five reliable messages and one fast one make six.
    return n == 6;
  }));
  // Order is checked within channel 0 alone, since the message on channel 1 may arrive anywhere
  // among the others.
  std::vector<std::string> ch0;
  for (const auto& e : eh)
    if (e.type == Type::RECEIVED && e.channel == 0) ch0.push_back(e.data);
  EXPECT_EQ(ch0, (std::vector<std::string>{"reliable0", "reliable1", "reliable2", "reliable3", "reliable4"}));
  client.close();
  EXPECT_FALSE(client.connected());
  ASSERT_TRUE(pump(host, client, eh, ec, [&] { return has(eh, Type::DISCONNECTED); }));
  EXPECT_FALSE(has(ec, Type::DISCONNECTED));  // the closing side hears nothing
}

TEST(EnetLink, AClientOfAnotherVersionIsTurnedAway) {
  EnetLink host, client;
  // The version must be changed before connect() for the host to see the mismatch.
  client.version = EnetLink::PROTOCOL_VERSION + 1;
  ASSERT_EQ(host.host(0, "127.0.0.1"), 0);
  ASSERT_EQ(client.connect("127.0.0.1", host.port()), 0);
  std::vector<EnetLink::Event> eh, ec;
  ASSERT_TRUE(pump(host, client, eh, ec, [&] { return has(ec, Type::DISCONNECTED); }));
  EXPECT_FALSE(has(eh, Type::CONNECTED));
  EXPECT_FALSE(host.connected());
  // The wait above ended on a DISCONNECTED event, so the list has a last element to read.
  EXPECT_EQ(ec.back().reason, EnetLink::REFUSED_VERSION);
  EXPECT_LT(client.connect("not an address", 1), 0);
}
