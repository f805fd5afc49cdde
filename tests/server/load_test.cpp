// Many players at once against the stand-in on loopback: log in, create or join a room, relay a
// burst of frames both ways and leave, round after round, with the server's memory flat once
// the first round has warmed it. Bounded in players, rounds and time; LEG_LOAD_PLAYERS and
// LEG_LOAD_ROUNDS make it a longer soak by hand.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "server_suite.h"

using namespace test_server;
using eng::net::WsClient;

namespace {

int env_or(const char* name, int fallback, int hi) {
  const char* v = std::getenv(name);
  const int n = v ? std::atoi(v) : fallback;
  return n > 0 && n <= hi ? n : fallback;
}

// Resident memory of a process in KiB, from /proc.
long rss_kib(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

struct Player {
  std::string token;
  WsProbe probe;
  size_t binaries = 0;
};

}  // namespace

TEST(ServerLoad, ManyPlayersRelayRoundAfterRoundWithFlatMemory) {
  const int pairs = env_or("LEG_LOAD_PLAYERS", 24, 2000) / 2;
  const int rounds = env_or("LEG_LOAD_ROUNDS", 4, 1000);
  constexpr int FRAMES = 40;
  StandIn server({"--test", "--rate=1000000"});
  ASSERT_TRUE(server.running());
  const std::string ws_base = eng::net::ws_url_from_http(server.base());
  long warm = -1;
  for (int round = 0; round < rounds; ++round) {
    std::vector<std::unique_ptr<Player>> players;
    std::vector<WsClient*> clients;
    for (int i = 0; i < 2 * pairs; ++i) {
      auto p = std::make_unique<Player>();
      p->token = server.login(device_key(5000 + i));
      ASSERT_FALSE(p->token.empty()) << "round " << round;
      clients.push_back(&p->probe.ws);
      players.push_back(std::move(p));
    }
    for (int k = 0; k < pairs; ++k) {
      Player& host = *players[size_t(2 * k)];
      Player& guest = *players[size_t(2 * k + 1)];
      const std::string code = server.post("/api/online/room", json::object(), host.token).json.value("code", "");
      ASSERT_FALSE(code.empty());
      for (Player* p : {&host, &guest}) ASSERT_TRUE(p->probe.ws.connect(ws_base + "/api/online/ws?code=" + code, 5.0));
    }
    auto all = [&](const std::function<bool(Player&)>& pred) {
      for (auto& p : players)
        if (!pred(*p)) return false;
      return true;
    };
    ASSERT_TRUE(pump(clients, [&] { return all([](Player& p) { return p.probe.ws.state() == WsClient::State::OPEN; }); },
                     20.0));
    for (auto& p : players) p->probe.ws.send_text(json{{"t", "hello"}, {"token", p->token}}.dump());
    ASSERT_TRUE(pump(clients, [&] {
      return all([](Player& p) {
        p.probe.collect();
        return p.probe.has_text("ready");
      });
    }, 20.0));
    const std::string frame(200, 'r');
    for (int f = 0; f < FRAMES; ++f)
      for (auto& p : players) p->probe.ws.send_binary(frame);
    ASSERT_TRUE(pump(clients, [&] {
      return all([](Player& p) {
        for (auto& m : p.probe.ws.take_messages()) p.binaries += m.binary ? 1 : 0;
        return p.binaries == FRAMES;
      });
    }, 30.0)) << "round " << round;
    for (auto& p : players) p->probe.ws.close();
    pump(clients, [&] { return all([](Player& p) { return p.probe.ws.state() == WsClient::State::CLOSED; }); }, 20.0);
    const long now = rss_kib(server.pid());
    ASSERT_GT(now, 0);
    if (round == 0) warm = now;
  }
  // The rounds after the first leave nothing behind but the store's few rows. Under the address
  // sanitizer freed memory is held in quarantine, so the size says nothing there.
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_LT(rss_kib(server.pid()) - warm, 8 * 1024) << "KiB after " << rounds << " rounds";
#else
  (void)warm;
#endif
  EXPECT_EQ(server.get("/api/nothing").status, 404);
}
