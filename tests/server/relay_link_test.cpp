// The network link through the stand-in's room relay: two links meet in a room (the creator
// hosts), carry messages, tell a departure once, and two lockstep drivers play a real fight
// through the relay with its delay, jitter and loss switches on without a desync.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "server_suite.h"
#include "tests/game/online/lockstep_machine.h"

using namespace test_server;
using game::online::NetLink;
using online_test::Machine;

namespace {
class RelayLink : public ServerSuite<RelayLink> {
 public:
  static std::vector<std::string> args() { return {"--test", "--rate=100000"}; }

 protected:
  std::unique_ptr<NetLink> a = std::make_unique<NetLink>(), b = std::make_unique<NetLink>();
  int disconnected_b = 0;
  std::chrono::steady_clock::time_point t0 = std::chrono::steady_clock::now();
  std::int64_t now() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
  }
  void SetUp() override {
    ServerSuite::SetUp();
    a->clock = b->clock = [this] { return now(); };
    b->disconnected.connect([this] { ++disconnected_b; });
  }
  void meet() {
    const std::string ta = server->login(device_key(200)), tb = server->login(device_key(201));
    const std::string code = server->post("/api/online/room", json::object(), ta).json.value("code", "");
    ASSERT_EQ(code.size(), 5u);
    const std::string url = eng::net::ws_url_from_http(server->base()) + "/api/online/ws?code=" + code;
    // The guest arrives first; the room's creator still hosts.
    ASSERT_EQ(b->connect_relay(url, tb), 0);
    ASSERT_EQ(a->connect_relay(url, ta), 0);
    ASSERT_TRUE(run([&] { return a->linked && b->linked; }));
    EXPECT_TRUE(a->is_host);
    EXPECT_FALSE(b->is_host);
  }
  bool run(const std::function<bool()>& done, double seconds = 5.0, const std::function<void()>& each = {}) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      a->poll();
      b->poll();
      if (each) each();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }
};
}  // namespace

TEST_F(RelayLink, TwoLinksMeetInARoomAndADepartureIsToldOnce) {
  meet();
  std::vector<std::string> got;
  eng::Node screen;
  b->on_message(&screen, [&](const eng::net::PeerValue& m) { got.push_back(m.text_or("t", "")); });
  a->send(eng::net::PeerValue(eng::net::PeerValue::Dict{{"t", "sel"}, {"cursor", 4}}));
  ASSERT_TRUE(run([&] { return !got.empty(); }));
  EXPECT_EQ(got, (std::vector<std::string>{"sel"}));
  // Pings come back as round trips.
  ASSERT_TRUE(run([&] { return !a->samples().empty(); }, 3.0));
  EXPECT_GE(a->suggested_delay(), 3);
  a->close();
  ASSERT_TRUE(run([&] { return disconnected_b > 0; }));
  run([] { return false; }, 0.3);
  EXPECT_EQ(disconnected_b, 1);
}

TEST_F(RelayLink, LockstepThroughTheRelayWithDelayJitterAndLossNeverDesyncs) {
  server->fault({{"relay_delay_ms_0", 40}, {"relay_delay_ms_1", 30}, {"relay_jitter_ms_0", 60}, {"relay_jitter_ms_1", 60},
                 {"relay_loss_pct_0", 10}, {"relay_loss_pct_1", 10}});
  meet();
  NetLink::agreed_delay = 5;
  NetLink::agreed_seq = 0;
  Machine ma(a.get(), 0), mb(b.get(), 1);
  // Real time: one gated tick each per 1/60 s frame, for about 6 s.
  auto next = std::chrono::steady_clock::now();
  for (int frame = 0; frame < 360; ++frame) {
    ma.tick();
    mb.tick();
    next += std::chrono::microseconds(16667);
    std::this_thread::sleep_until(next);
  }
  const std::size_t n = std::min(ma.fingerprints.size(), mb.fingerprints.size());
  EXPECT_GT(n, 120u);
  for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(ma.fingerprints[i], mb.fingerprints[i]) << "tick " << i;
  EXPECT_EQ(ma.driver->status(), "");
  EXPECT_EQ(mb.driver->status(), "");
  EXPECT_GE(ma.driver->checks_taken(), 2);
  EXPECT_TRUE(ma.broke.empty() && mb.broke.empty());
  NetLink::agreed_delay = 3;
}
