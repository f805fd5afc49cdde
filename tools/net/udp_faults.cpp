// A UDP relay on 127.0.0.1 that loses, delays and jitters datagrams, for running two copies of
// the game over a bad local network without root: the guest calls this port, each datagram is
// passed whole to the host's port (and the answers back) unless it is lost, no earlier than its
// due time. Loss and jitter come from a seeded generator, so a run can be repeated.
//
//   udp_faults --to=PORT [--listen=PORT] [--loss=PCT] [--delay=MS] [--jitter=MS] [--seed=N]
//
// --listen=0 (the default) takes a free port; the first line on stdout says which ("PORT=n").
// A datagram is due delay + a uniform 0..jitter ms after it arrived, so jitter reorders them as
// a real network may. SIGTERM or SIGINT ends it with one line of counts on stderr.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <queue>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

volatile std::sig_atomic_t stop_asked = 0;
void on_signal(int) { stop_asked = 1; }

constexpr std::size_t MAX_DATAGRAM = 65536;
// Each guest address gets its own socket towards the host (as a NAT would); a few are plenty.
constexpr std::size_t MAX_CLIENTS = 8;
// Datagrams waiting for their due time; past this the newest are lost (a full queue).
constexpr std::size_t MAX_WAITING = 100000;

struct Options {
  int listen = 0;
  int to = 0;
  double loss_pct = 0;
  int delay_ms = 0;
  int jitter_ms = 0;
  std::uint32_t seed = 1;
};

std::optional<long long> number_after(std::string_view arg, std::string_view name) {
  if (arg.substr(0, name.size()) != name) return std::nullopt;
  const std::string v(arg.substr(name.size()));
  if (v.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const long long x = std::strtoll(v.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return std::nullopt;
  return x;
}

std::optional<Options> parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (auto x = number_after(a, "--listen="); x && *x >= 0 && *x <= 65535) {
      o.listen = static_cast<int>(*x);
    } else if (auto t = number_after(a, "--to="); t && *t > 0 && *t <= 65535) {
      o.to = static_cast<int>(*t);
    } else if (a.substr(0, 7) == "--loss=") {
      char* end = nullptr;
      const std::string v(a.substr(7));
      o.loss_pct = std::strtod(v.c_str(), &end);
      if (v.empty() || *end != '\0' || !(o.loss_pct >= 0 && o.loss_pct <= 100)) return std::nullopt;
    } else if (auto d = number_after(a, "--delay="); d && *d >= 0 && *d <= 60000) {
      o.delay_ms = static_cast<int>(*d);
    } else if (auto j = number_after(a, "--jitter="); j && *j >= 0 && *j <= 60000) {
      o.jitter_ms = static_cast<int>(*j);
    } else if (auto s = number_after(a, "--seed="); s && *s >= 0 && *s <= 0xFFFFFFFFll) {
      o.seed = static_cast<std::uint32_t>(*s);
    } else {
      return std::nullopt;
    }
  }
  if (o.to == 0) return std::nullopt;
  return o;
}

std::int64_t now_us() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

sockaddr_in loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

int udp_socket(int port) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in a = loopback(port);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool same(const sockaddr_in& a, const sockaddr_in& b) {
  return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}

struct Waiting {
  std::int64_t due_us;
  std::uint64_t order;  // arrival order among datagrams due at the same time
  int fd;
  sockaddr_in to;
  std::string bytes;
  bool operator>(const Waiting& o) const { return due_us != o.due_us ? due_us > o.due_us : order > o.order; }
};

struct Client {
  sockaddr_in addr;
  int upstream;  // this client's socket towards the host
};

}  // namespace

int main(int argc, char** argv) {
  const auto opt = parse(argc, argv);
  if (!opt) {
    std::fprintf(stderr,
                 "usage: %s --to=PORT [--listen=PORT] [--loss=PCT] [--delay=MS] [--jitter=MS] [--seed=N]\n",
                 argc > 0 ? argv[0] : "udp_faults");
    return 2;
  }
  std::signal(SIGTERM, on_signal);
  std::signal(SIGINT, on_signal);
  std::signal(SIGPIPE, SIG_IGN);

  const int front = udp_socket(opt->listen);
  if (front < 0) {
    std::fprintf(stderr, "udp_faults: port %d indisponible : %s\n", opt->listen, std::strerror(errno));
    return 1;
  }
  sockaddr_in bound{};
  socklen_t len = sizeof bound;
  ::getsockname(front, reinterpret_cast<sockaddr*>(&bound), &len);
  std::printf("PORT=%d\n", ntohs(bound.sin_port));
  std::fflush(stdout);

  const sockaddr_in host = loopback(opt->to);
  std::mt19937 rng(opt->seed);
  const auto lose_below = static_cast<std::uint32_t>(opt->loss_pct * 100.0 + 0.5);  // out of 10000
  std::vector<Client> clients;
  std::priority_queue<Waiting, std::vector<Waiting>, std::greater<>> waiting;
  std::uint64_t order = 0;
  // Counts by direction: 0 towards the host, 1 back to the guest.
  std::uint64_t passed[2] = {0, 0}, lost[2] = {0, 0};
  std::string buf(MAX_DATAGRAM, '\0');

  auto take = [&](int dir, int out_fd, const sockaddr_in& to, std::size_t n) {
    // Both draws are made for every datagram, so one switch does not move the other's pattern.
    const bool lose = rng() % 10000u < lose_below;
    const std::int64_t extra = opt->jitter_ms > 0 ? static_cast<std::int64_t>(rng() % static_cast<unsigned>(opt->jitter_ms + 1)) : 0;
    if (lose || waiting.size() >= MAX_WAITING) {
      ++lost[dir];
      return;
    }
    ++passed[dir];
    waiting.push({now_us() + (opt->delay_ms + extra) * 1000, order++, out_fd, to, buf.substr(0, n)});
  };

  while (!stop_asked) {
    std::vector<pollfd> fds;
    fds.push_back({front, POLLIN, 0});
    for (const Client& c : clients) fds.push_back({c.upstream, POLLIN, 0});
    int timeout = 200;
    if (!waiting.empty()) {
      const std::int64_t wait_us = waiting.top().due_us - now_us();
      timeout = static_cast<int>(std::clamp<std::int64_t>((wait_us + 999) / 1000, 0, 200));
    }
    const int r = ::poll(fds.data(), fds.size(), timeout);
    if (r < 0 && errno != EINTR) break;
    if (r > 0) {
      if (fds[0].revents & POLLIN) {
        for (;;) {
          sockaddr_in from{};
          socklen_t fl = sizeof from;
          const ssize_t n = ::recvfrom(front, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&from), &fl);
          if (n < 0) break;
          // Loopback only: nothing from elsewhere is passed on.
          if (from.sin_addr.s_addr != htonl(INADDR_LOOPBACK)) continue;
          auto it = std::find_if(clients.begin(), clients.end(), [&](const Client& c) { return same(c.addr, from); });
          if (it == clients.end()) {
            if (clients.size() >= MAX_CLIENTS) continue;
            const int up = udp_socket(0);
            if (up < 0) continue;
            clients.push_back({from, up});
            it = clients.end() - 1;
          }
          take(0, it->upstream, host, static_cast<std::size_t>(n));
        }
      }
      for (std::size_t k = 1; k < fds.size(); ++k) {
        if (!(fds[k].revents & POLLIN)) continue;
        const Client c = clients[k - 1];
        for (;;) {
          sockaddr_in from{};
          socklen_t fl = sizeof from;
          const ssize_t n = ::recvfrom(c.upstream, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&from), &fl);
          if (n < 0) break;
          if (!same(from, host)) continue;
          take(1, front, c.addr, static_cast<std::size_t>(n));
        }
      }
    }
    const std::int64_t now = now_us();
    while (!waiting.empty() && waiting.top().due_us <= now) {
      const Waiting& w = waiting.top();
      ::sendto(w.fd, w.bytes.data(), w.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&w.to), sizeof w.to);
      waiting.pop();
    }
  }
  std::fprintf(stderr, "udp_faults: vers l'hôte %llu passés, %llu perdus ; vers l'invité %llu passés, %llu perdus\n",
               static_cast<unsigned long long>(passed[0]), static_cast<unsigned long long>(lost[0]),
               static_cast<unsigned long long>(passed[1]), static_cast<unsigned long long>(lost[1]));
  return 0;
}
