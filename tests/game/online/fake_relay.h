#pragma once
// A scripted relay or queue socket for the link and lobby tests.
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/online/net_link.h"

namespace online_test {

using game::online::RelaySocket;

// The relay's socket as a script; the script outlives the socket the link drops.
struct RelayScript {
  RelaySocket::State st = RelaySocket::State::CONNECTING;
  std::deque<RelaySocket::Frame> in;
  std::vector<std::string> texts, binaries;
  std::string reason;
};
struct FakeRelay : RelaySocket {
  std::shared_ptr<RelayScript> s = std::make_shared<RelayScript>();
  void poll() override {}
  State state() const override { return s->st; }
  std::deque<Frame> take_frames() override { return std::exchange(s->in, {}); }
  bool send_text(const std::string& t) override {
    s->texts.push_back(t);
    return true;
  }
  bool send_binary(const std::string& b) override {
    s->binaries.push_back(b);
    return true;
  }
  void close() override { s->st = State::CLOSED; }
  std::string close_reason() const override { return s->reason; }
};

}  // namespace online_test
