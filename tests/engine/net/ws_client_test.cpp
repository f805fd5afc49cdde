#include <gtest/gtest.h>

#include "loopback_server.h"

using namespace eng::net;
using namespace net_test;

TEST(WsClient, PingsKeepAnAnsweringServerAndFindOneThatFellSilent) {
  LoopbackServer server;
  WsClient ws;
  WsClient::Options o;
  o.ping_interval_s = 0.25;
  ASSERT_TRUE(ws.connect("ws://127.0.0.1:" + std::to_string(server.port()) + "/ws", o));
  ASSERT_TRUE(pump(ws, [&] { return ws.state() != WsClient::State::CONNECTING; }));
  ASSERT_EQ(ws.state(), WsClient::State::OPEN);
  // Nothing is sent either way, so only pings travel; without their pongs the socket would
  // be dead after two intervals, long before the third ping.
  pump(ws, [&] { return server.pings() >= 3 || ws.state() != WsClient::State::OPEN; });
  EXPECT_GE(server.pings(), 3);
  EXPECT_EQ(ws.state(), WsClient::State::OPEN);

  ASSERT_TRUE(ws.send_text("silence"));
  ASSERT_TRUE(pump(ws, [&] { return ws.state() == WsClient::State::CLOSED; }));
  EXPECT_FALSE(ws.error().empty());
  EXPECT_EQ(ws.close_code(), 0);
  EXPECT_FALSE(ws.send_text("x"));
}
