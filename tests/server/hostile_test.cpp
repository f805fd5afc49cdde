// The stand-in against a hostile client on loopback: nesting that would break recursive copies,
// a relay peer that never reads, and a client that uses up the server's descriptors.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "server_suite.h"

using namespace test_server;
using eng::net::WsClient;

namespace {
class Hostile : public ServerSuite<Hostile> {
 public:
  static std::vector<std::string> args() { return {"--test", "--rate=100000", "--hello-timeout=1"}; }

 protected:
  std::string ws_base() const { return eng::net::ws_url_from_http(server->base()); }
  void open(WsProbe& p, const std::string& path) {
    ASSERT_TRUE(p.ws.connect(ws_base() + path, 5.0));
    ASSERT_TRUE(pump({&p.ws}, [&] { return p.ws.state() != WsClient::State::CONNECTING; }));
    ASSERT_EQ(p.ws.state(), WsClient::State::OPEN) << p.ws.error();
  }
  bool alive() const { return kill(server->pid(), 0) == 0 && server->get("/api/nothing").status == 404; }
};

std::string nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// The process's user and system CPU time in seconds, from /proc.
double cpu_seconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string f;
  long ticks = 0;
  for (int i = 3; i <= 15 && fields >> f; ++i)
    if (i == 14 || i == 15) ticks += std::stol(f);
  return double(ticks) / double(sysconf(_SC_CLK_TCK));
}

int connect_loopback(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(uint16_t(port));
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}
}  // namespace

TEST_F(Hostile, DeepNestingInAHelloOrABodyIsRefusedAndTheServerLives) {
  std::string token = server->login(device_key(300));
  // A hello of about 130 KB nested 65000 deep: not a hello, so the socket ends when the hello is late.
  std::string hello = R"({"t":"hello","token":)" + nested(65000) + "}";
  ASSERT_LE(hello.size(), WsClient::MAX_FRAME);
  for (const char* path : {"/api/online/ws?code=AAAAA", "/api/online/queue"}) {
    WsProbe p;
    open(p, path);
    ASSERT_TRUE(p.ws.send_text(hello));
    EXPECT_TRUE(pump({&p.ws}, [&] { return p.ws.state() == WsClient::State::CLOSED; }, 5.0)) << path;
    p.collect();
    EXPECT_TRUE(p.texts().empty()) << path;
    ASSERT_TRUE(alive()) << path;
  }
  // Bodies: deep text, or JSON just past the depth a message may have, is no body at all.
  struct Case {
    const char* path;
    std::string body;
    int status;
  };
  const Case cases[] = {
      {"/api/online/me", nested(30000), 200},  // no fields to change
      {"/api/online/login", nested(30000), 400},
      {"/api/online/login", R"({"device_key":)" + nested(40) + "}", 400},
      {"/api/login", R"({"guest":true,"x":)" + nested(40) + "}", 400},
      {"/api/login", R"({"guest":true,"x":)" + nested(20) + "}", 200},
  };
  for (const auto& c : cases) {
    auto r = server->send_text("POST", c.path, c.body, token);
    EXPECT_EQ(r.status, c.status) << c.path << " " << c.body.substr(0, 30);
    ASSERT_TRUE(alive());
  }
}

TEST_F(Hostile, ARelayPeerThatNeverReadsIsDroppedAndTheSenderHearsItLeft) {
  std::string ta = server->login(device_key(310)), tb = server->login(device_key(311));
  std::string code = server->post("/api/online/room", json::object(), ta).json.value("code", "");
  WsProbe a, b;
  for (auto [p, t] : {std::pair{&a, ta}, std::pair{&b, tb}}) {
    open(*p, "/api/online/ws?code=" + code);
    p->ws.send_text(json{{"t", "hello"}, {"token", t}}.dump());
  }
  ASSERT_TRUE(pump({&a.ws, &b.ws}, [&] {
    a.collect();
    b.collect();
    return a.has_text("ready") && b.has_text("ready");
  }));
  // b stops reading; a sends far more than the server holds for one client and the sockets buffer.
  const std::string frame(60000, 'x');
  bool left = false;
  for (int i = 0; i < 2000 && !left; ++i) {
    a.ws.send_binary(frame);
    a.ws.poll_for(1);
    a.collect();
    left = a.has_text("peer_left");
  }
  if (!left) left = pump({&a.ws}, [&] {
    a.collect();
    return a.has_text("peer_left");
  });
  EXPECT_TRUE(left);
  // The dropped side is told why, once it reads again.
  EXPECT_TRUE(pump({&b.ws}, [&] {
    b.ws.take_messages();
    return b.ws.state() == WsClient::State::CLOSED;
  }, 10.0));
  if (b.ws.close_reason().empty()) {
    EXPECT_FALSE(b.ws.error().empty());  // cut before its close frame could go out
  } else {
    EXPECT_EQ(b.ws.close_reason(), "slow");
  }
  ASSERT_TRUE(alive());
}

TEST(HostileServer, RunningOutOfDescriptorsNeitherSpinsNorStopsTheServer) {
  StandIn server({"--test"});
  ASSERT_TRUE(server.running());
  rlimit low{64, 64};
  ASSERT_EQ(prlimit(server.pid(), RLIMIT_NOFILE, &low, nullptr), 0);
  std::vector<int> held;
  for (int i = 0; i < 120; ++i)
    if (int fd = connect_loopback(std::stoi(server.base().substr(server.base().rfind(':') + 1))); fd >= 0)
      held.push_back(fd);
  // Accepts now fail for want of descriptors: the server waits instead of retrying at once.
  const double before = cpu_seconds(server.pid());
  std::this_thread::sleep_for(std::chrono::seconds(2));
  EXPECT_LT(cpu_seconds(server.pid()) - before, 0.5);
  for (int fd : held) close(fd);
  // It serves again once its own ends of those connections have closed (slower under the
  // sanitizers), without a restart.
  int status = -1;
  for (int i = 0; i < 50 && status != 404; ++i) {
    status = server.get("/api/nothing").status;
    if (status != 404) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(status, 404);
}
