// The local network under faults, on 127.0.0.1 only: the fault relay (tools/net/udp_faults) sits
// between a guest and a host port and loses, delays and jitters whole datagrams from a seed;
// two ENet links meet through it and two lockstep drivers play a real fight over 5 % loss and
// 100 ms of jitter: the fight may stall, it never desyncs.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/io/file_util.h"
#include "game/online/net_link.h"
#include "tests/game/online/lockstep_machine.h"

extern char** environ;

using game::online::NetLink;
using online_test::Machine;
using Clock = std::chrono::steady_clock;

namespace {

// The fault relay in its own process; its counts line goes to a log when it ends.
struct FaultRelay {
  pid_t pid = -1;
  int port = 0;
  std::string log;

  bool start(int to, const std::vector<std::string>& faults) {
    char tmpl[] = "/tmp/leg-udp-faults-XXXXXX";
    const int fd = ::mkstemp(tmpl);
    if (fd < 0) return false;
    ::close(fd);
    log = tmpl;
    std::vector<std::string> args = {LEG_UDP_FAULTS_EXE, "--to=" + std::to_string(to)};
    args.insert(args.end(), faults.begin(), faults.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (::pipe(out) != 0) return false;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    posix_spawn_file_actions_addopen(&fa, 2, log.c_str(), O_WRONLY | O_TRUNC, 0600);
    const int rc = ::posix_spawn(&pid, LEG_UDP_FAULTS_EXE, &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(out[1]);
    if (rc != 0) {
      ::close(out[0]);
      pid = -1;
      return false;
    }
    std::string text;
    const auto until = Clock::now() + std::chrono::seconds(10);
    while (text.find('\n') == std::string::npos && Clock::now() < until) {
      pollfd p{out[0], POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buf[64];
      const ssize_t n = ::read(out[0], buf, sizeof buf);
      if (n <= 0) break;
      text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    if (text.rfind("PORT=", 0) == 0) port = std::atoi(text.c_str() + 5);
    return port > 0;
  }
  // Ends it; the passed and lost counts, towards the host then back to the guest.
  std::vector<long long> stop() {
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      int status = 0;
      ::waitpid(pid, &status, 0);
      pid = -1;
    }
    std::vector<long long> counts;
    const std::string t = eng::fs::read_file(log).value_or("");
    static const std::regex n("([0-9]+) (passés|perdus)");
    for (std::sregex_iterator it(t.begin(), t.end(), n), end; it != end; ++it) counts.push_back(std::stoll((*it)[1]));
    return counts;
  }
  ~FaultRelay() {
    stop();
    if (!log.empty()) ::unlink(log.c_str());
  }
};

int bound_socket(int port = 0) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return -1;
  return fd;
}

int port_of(int fd) {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  return ntohs(a.sin_port);
}

// A free UDP port on 127.0.0.1 (free when asked; nobody else here takes ports at random).
int free_port() {
  const int fd = bound_socket();
  const int p = port_of(fd);
  ::close(fd);
  return p;
}

// Datagram n: its number then bytes that depend on it, 4 .. 300 bytes long.
std::string datagram(int n) {
  std::string d(4 + static_cast<std::size_t>(n * 37 % 297), '\0');
  for (std::size_t i = 0; i < d.size(); ++i) d[i] = static_cast<char>((n * 131 + static_cast<int>(i) * 7) & 0xFF);
  d[0] = static_cast<char>(n & 0xFF);
  d[1] = static_cast<char>(n >> 8);
  return d;
}
int number_of(const std::string& d) { return d.size() < 4 ? -1 : (static_cast<unsigned char>(d[0]) | static_cast<unsigned char>(d[1]) << 8); }

struct Received {
  std::map<int, Clock::time_point> at;
  std::vector<int> order;
  int damaged = 0;
  sockaddr_in from{};  // where the last one came from
};

sockaddr_in loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

// Sends datagrams 0 .. n-1 from socket `from` to `to` at a steady pace while socket `at` reads
// what arrives; goes on reading for 400 ms after the last.
Received pass(int from, const sockaddr_in& to, int at, int n, std::map<int, Clock::time_point>* sent) {
  Received r;
  std::string buf(2048, '\0');
  auto drain = [&] {
    for (;;) {
      sockaddr_in src{};
      socklen_t len = sizeof src;
      const ssize_t got = ::recvfrom(at, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&src), &len);
      if (got < 0) return;
      const std::string d = buf.substr(0, static_cast<std::size_t>(got));
      const int k = number_of(d);
      if (k < 0 || k >= n || d != datagram(k) || r.at.count(k)) {
        ++r.damaged;
        continue;
      }
      r.at[k] = Clock::now();
      r.order.push_back(k);
      r.from = src;
    }
  };
  for (int k = 0; k < n; ++k) {
    const std::string d = datagram(k);
    (*sent)[k] = Clock::now();
    ::sendto(from, d.data(), d.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    if (k % 20 == 19) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    drain();
  }
  const auto until = Clock::now() + std::chrono::milliseconds(400);
  while (Clock::now() < until) {
    pollfd p{at, POLLIN, 0};
    ::poll(&p, 1, 10);
    drain();
  }
  return r;
}

}  // namespace

// Whole datagrams, about the asked share lost, each delayed by the delay plus up to the jitter,
// the answers carried back to the sender, and the same losses again from the same seed.
TEST(NetFaults, TheFaultRelayLosesDelaysAndJittersWholeDatagramsFromItsSeed) {
  const int host = bound_socket(), guest = bound_socket();
  ASSERT_GE(host, 0);
  ASSERT_GE(guest, 0);
  const std::vector<std::string> faults = {"--loss=5", "--delay=20", "--jitter=100", "--seed=7"};
  constexpr int N = 1000, BACK = 300;
  std::set<int> lost_first;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    FaultRelay relay;
    ASSERT_TRUE(relay.start(port_of(host), faults));
    std::map<int, Clock::time_point> sent;
    const Received up = pass(guest, loopback(relay.port), host, N, &sent);
    EXPECT_EQ(up.damaged, 0);
    const int lost = N - static_cast<int>(up.at.size());
    EXPECT_GE(lost, N * 2 / 100);
    EXPECT_LE(lost, N * 9 / 100);
    auto least = std::chrono::milliseconds(100000), most = std::chrono::milliseconds(0);
    for (const auto& [k, t] : up.at) {
      const auto d = std::chrono::duration_cast<std::chrono::milliseconds>(t - sent[k]);
      least = std::min(least, d);
      most = std::max(most, d);
    }
    EXPECT_GE(least.count(), 20);
    // Up to 100 ms of jitter: spread out, and some overtaken by later ones.
    EXPECT_GE((most - least).count(), 60);
    EXPECT_FALSE(std::is_sorted(up.order.begin(), up.order.end()));
    std::set<int> lost_now;
    for (int k = 0; k < N; ++k)
      if (!up.at.count(k)) lost_now.insert(k);
    if (run == 1) {
      EXPECT_EQ(lost_now, lost_first);
      break;
    }
    lost_first = lost_now;
    // The host answers where the guest's datagrams came from; the answers reach the guest.
    ASSERT_FALSE(up.at.empty());
    std::map<int, Clock::time_point> sent_back;
    const Received down = pass(host, up.from, guest, BACK, &sent_back);
    EXPECT_EQ(down.damaged, 0);
    EXPECT_GE(down.at.size(), static_cast<std::size_t>(BACK * 88 / 100));
    EXPECT_LT(down.at.size(), static_cast<std::size_t>(BACK));
    const auto counts = relay.stop();
    ASSERT_EQ(counts.size(), 4u);
    EXPECT_EQ(counts[0], N - lost);
    EXPECT_EQ(counts[0] + counts[1], N);
    EXPECT_EQ(counts[2] + counts[3], BACK);
  }
  ::close(host);
  ::close(guest);
}

// Two ENet links meet through the fault relay, agree an input delay from their pings as the
// host's stage select does, and two lockstep drivers play a real fight in real time, one gated
// tick each per 1/60 s frame, for 8 s.
TEST(NetFaults, ALanFightThroughLossAndJitterStallsButNeverDesyncs) {
  const int host_port = free_port();
  FaultRelay relay;
  ASSERT_TRUE(relay.start(host_port, {"--loss=5", "--delay=10", "--jitter=100", "--seed=3"}));
  struct Restore {
    ~Restore() {
      NetLink::listen_port = NetLink::PORT;
      NetLink::listen_address.clear();
      NetLink::agreed_delay = 3;
      NetLink::agreed_seq = 0;
    }
  } restore;
  const auto t0 = Clock::now();
  NetLink a, b;
  a.clock = b.clock = [t0] {
    return static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count());
  };
  NetLink::listen_address = "127.0.0.1";
  NetLink::listen_port = host_port;
  ASSERT_EQ(a.host(), 0);
  NetLink::listen_port = relay.port;
  ASSERT_EQ(b.join("127.0.0.1"), 0);
  auto run_for = [&](double seconds, const std::function<bool()>& done) {
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < until && !done()) {
      a.poll();
      b.poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  };
  ASSERT_TRUE(run_for(10, [&] { return a.linked && b.linked; }));
  ASSERT_TRUE(run_for(5, [&] { return a.samples().size() >= 3; }));
  NetLink::agreed_delay = a.suggested_delay();
  NetLink::agreed_seq = 0;
  Machine ma(&a, 0), mb(&b, 1);
  auto next = Clock::now();
  for (int frame = 0; frame < 480; ++frame) {
    ma.tick();
    mb.tick();
    next += std::chrono::microseconds(16667);
    std::this_thread::sleep_until(next);
  }
  const std::size_t n = std::min(ma.fingerprints.size(), mb.fingerprints.size());
  EXPECT_GT(n, 200u);
  for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(ma.fingerprints[i], mb.fingerprints[i]) << "tick " << i;
  EXPECT_GE(ma.driver->checks_taken(), 3);
  EXPECT_EQ(ma.driver->status(), "");
  EXPECT_EQ(mb.driver->status(), "");
  EXPECT_TRUE(ma.broke.empty() && mb.broke.empty());
  EXPECT_TRUE(a.linked && b.linked);
  const auto counts = relay.stop();
  ASSERT_EQ(counts.size(), 4u);
  EXPECT_GT(counts[1], 0) << "nothing was lost towards the host";
  EXPECT_GT(counts[3], 0) << "nothing was lost towards the guest";
}
