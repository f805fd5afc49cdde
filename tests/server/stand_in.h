#pragma once
// Starts the stand-in server on a free loopback port for one test suite and talks to it with
// the engine's own HTTP and WebSocket clients.
#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/net/http.h"
#include "engine/net/ws_client.h"

namespace test_server {

using nlohmann::json;

class StandIn {
 public:
  // extra: more command-line arguments; the folder (database, packs, log) is made here.
  explicit StandIn(std::vector<std::string> extra = {}, std::string dir = {});
  ~StandIn();
  void stop();
  void start();

  bool running() const { return pid_ > 0 && port_ > 0; }
  const std::string& base() const { return base_; }
  const std::string& dir() const { return dir_; }
  std::string packs_dir() const { return dir_ + "/packs"; }

  eng::net::HttpResponse call(const std::string& method, const std::string& path, const json* body = nullptr,
                              const std::string& token = {});
  eng::net::HttpResponse get(const std::string& path, const std::string& token = {}) {
    return call("GET", path, nullptr, token);
  }
  eng::net::HttpResponse post(const std::string& path, const json& body, const std::string& token = {}) {
    return call("POST", path, &body, token);
  }
  // A request whose body is any text, JSON or not.
  eng::net::HttpResponse send_text(const std::string& method, const std::string& path, const std::string& body,
                                   const std::string& token = {});
  pid_t pid() const { return pid_; }
  eng::net::DownloadResult download(const std::string& url, const std::string& file, int64_t max_size,
                                    double idle_s = 20.0, double deadline_s = 600.0);
  void fault(const json& switches);

  // Logs a device key in; returns the token (and the profile through *profile).
  std::string login(const std::string& device_key, json* profile = nullptr);

  eng::net::HttpClient& http() { return http_; }

 private:
  std::vector<std::string> extra_;
  std::string dir_;
  bool own_dir_ = false;
  pid_t pid_ = -1;
  int port_ = 0;
  std::string base_;
  eng::net::HttpClient http_;
};

// A device key of 64 lower-case hex digits made from a small number.
std::string device_key(int n);

// Polls clients until pred holds or seconds pass.
bool pump(const std::vector<eng::net::WsClient*>& clients, const std::function<bool()>& pred, double seconds = 5.0);

// A WebSocket client with what it received kept in one list.
struct WsProbe {
  eng::net::WsClient ws;
  std::vector<eng::net::WsClient::Message> got;
  void collect() {
    for (auto& m : ws.take_messages()) got.push_back(std::move(m));
  }
  // The JSON text frames received so far.
  std::vector<json> texts() const;
  bool has_text(const std::string& t) const;
};

}  // namespace test_server
