#include <gtest/gtest.h>

#include <chrono>
#include <thread>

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

TEST(WsClient, AFloodingPeerNeitherHoldsAPollNorFillsMemory) {
  LoopbackServer server;
  WsClient ws;
  ASSERT_TRUE(ws.connect("ws://127.0.0.1:" + std::to_string(server.port()) + "/ws", 5.0));
  ASSERT_TRUE(pump(ws, [&] { return ws.state() != WsClient::State::CONNECTING; }));
  ASSERT_EQ(ws.state(), WsClient::State::OPEN);
  // Every poll returns after a bounded amount of work, however much waits in the socket.
  ASSERT_TRUE(ws.send_text("flood 3000"));
  size_t taken = 0;
  for (int i = 0; i < 400 && taken < 3000; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ws.poll();
    const size_t got = ws.take_messages().size();
    EXPECT_LE(got, size_t(WsClient::POLL_BUDGET));
    taken += got;
  }
  EXPECT_EQ(taken, 3000u);
  ASSERT_TRUE(ws.send_text("flood 20000"));
  // A client that stops taking frames is cut off at the queue's bound, with a reason.
  ASSERT_TRUE(pump(ws, [&] { return ws.state() == WsClient::State::CLOSED; }));
  EXPECT_NE(ws.error().find("messages"), std::string::npos) << ws.error();
  EXPECT_LE(ws.take_messages().size(), WsClient::MAX_QUEUED);
}

TEST(WsClient, ClosingWhileAFrameIsBeingWrittenEndsCleanly) {
  // The first frame's write has started when close() comes: it must finish on the buffer it was
  // given, and only the frames not yet started are dropped.
  for (std::size_t size : {std::size_t(16), std::size_t(120000)}) {
    LoopbackServer server;
    WsClient ws;
    ASSERT_TRUE(ws.connect("ws://127.0.0.1:" + std::to_string(server.port()) + "/ws", 5.0));
    ASSERT_TRUE(pump(ws, [&] { return ws.state() != WsClient::State::CONNECTING; }));
    ASSERT_EQ(ws.state(), WsClient::State::OPEN);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(ws.send_binary(std::string(size, char('a' + i))));
    ws.close();
    EXPECT_TRUE(pump(ws, [&] { return ws.state() == WsClient::State::CLOSED; })) << size;
    EXPECT_FALSE(ws.send_binary("x"));
  }
}
