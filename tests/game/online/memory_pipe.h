#pragma once
// Two ends of an in-memory local link for the link and driver tests: packets arrive after a
// latency on a shared millisecond clock, the unreliable ones may be dropped by a rule, the
// reliable ones never; cutting the pipe stops everything, closing one end tells the other.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/online/net_link.h"

namespace online_test {

struct Pipe {
  struct Packet {
    std::int64_t due;
    int channel;
    bool reliable;
    std::string bytes;
  };
  std::int64_t now = 0;
  int latency_ms = 0;
  int jitter_ms = 0;  // added to every other unreliable packet; arrival stays in order
  bool cut = false;   // nothing travels any more (a dead network)
  // Whether an unreliable packet is lost (given a running count of unreliable sends).
  std::function<bool(int)> lose;
  std::deque<Packet> to[2];
  bool closed[2] = {false, false};
  bool told_connect[2] = {false, false};
  bool told_close[2] = {false, false};
  int unreliable_sent = 0;
  // Everything each side sent, in order.
  std::vector<Packet> sent[2];
};

class PipeEnd : public game::online::PeerTransport {
 public:
  PipeEnd(std::shared_ptr<Pipe> p, int side) : p_(std::move(p)), side_(side) {}
  std::vector<Event> service() override {
    std::vector<Event> out;
    Pipe& p = *p_;
    if (p.closed[side_]) return out;
    if (!p.told_connect[side_]) {
      p.told_connect[side_] = true;
      out.push_back({Event::Type::CONNECTED, {}});
    }
    if (p.closed[1 - side_] && !p.told_close[side_]) {
      p.told_close[side_] = true;
      p.to[side_].clear();
      out.push_back({Event::Type::DISCONNECTED, {}});
      return out;
    }
    if (p.cut) return out;
    auto& q = p.to[side_];
    while (!q.empty() && q.front().due <= p.now) {
      out.push_back({Event::Type::RECEIVED, q.front().bytes});
      q.pop_front();
    }
    return out;
  }
  bool send(int channel, std::string_view bytes, bool reliable) override {
    Pipe& p = *p_;
    if (p.closed[side_] || p.closed[1 - side_]) return false;
    Pipe::Packet pk{p.now + p.latency_ms, channel, reliable, std::string(bytes)};
    p.sent[side_].push_back(pk);
    if (p.cut) return true;
    if (!reliable) {
      const int n = p.unreliable_sent++;
      if (p.lose && p.lose(n)) return true;
      if (p.jitter_ms && n % 2) pk.due += p.jitter_ms;
    }
    auto& q = p.to[1 - side_];
    if (!q.empty() && q.back().due > pk.due) pk.due = q.back().due;
    q.push_back(std::move(pk));
    return true;
  }
  void close() override { p_->closed[side_] = true; }

 private:
  std::shared_ptr<Pipe> p_;
  int side_;
};

// Two links joined by a pipe, side 0 the host; both read the pipe's clock.
struct LinkPair {
  std::shared_ptr<Pipe> pipe = std::make_shared<Pipe>();
  std::unique_ptr<game::online::NetLink> a = std::make_unique<game::online::NetLink>();
  std::unique_ptr<game::online::NetLink> b = std::make_unique<game::online::NetLink>();
  LinkPair() {
    a->clock = [p = pipe] { return p->now; };
    b->clock = [p = pipe] { return p->now; };
    a->use_peer(std::make_unique<PipeEnd>(pipe, 0), true);
    b->use_peer(std::make_unique<PipeEnd>(pipe, 1), false);
  }
  // Polls both until both are linked.
  void link_up() {
    for (int i = 0; i < 4; ++i) {
      a->poll();
      b->poll();
    }
  }
};

}  // namespace online_test
