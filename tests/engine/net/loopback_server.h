#pragma once
// For the network clients' tests: certificates made at run time, and a server on a free
// loopback port, plain or TLS, on a thread of its own. It answers any HTTP request with
// {"ok":true} (GET /nested: 70000 nested arrays), echoes WebSocket frames, counts the pings it
// receives, on the text frame "silence" stops reading and writing while it keeps the socket open
// (no more pongs), and on "flood <n>" sends n binary frames of 1000 bytes as fast as it can.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/net/http.h"
#include "engine/net/ws_client.h"

namespace net_test {

struct Pem {
  std::string cert, key;
};

// A self-signed CA.
Pem make_ca(const std::string& common_name);
// A server certificate signed by ca for a subjectAltName list such as "DNS:localhost,IP:127.0.0.1".
Pem make_server_cert(const Pem& ca, const std::string& alt_names);

class LoopbackServer {
 public:
  // With a certificate (and its key), every connection starts with a TLS handshake.
  explicit LoopbackServer(const std::optional<Pem>& tls = std::nullopt);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const;
  int pings() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Advances the client until the completion is ready (a generous limit, never a speed check).
template <class T>
T settle(eng::net::HttpClient& c, const eng::Completion<T>& done) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done.ready() && std::chrono::steady_clock::now() < until) c.wait(10);
  EXPECT_TRUE(done.ready());
  return done.ready() ? done.value() : T{};
}

// Polls the client until pred holds or a generous limit passes; returns pred().
bool pump(eng::net::WsClient& ws, const std::function<bool()>& pred);

}  // namespace net_test
