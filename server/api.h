#pragma once
// The stand-in's HTTP exchanges as plain functions of a request: the online API, the Google
// simulator, the content API and the test controls. The transport (server.cpp) parses,
// streams files and runs the WebSocket flows; nothing here knows about sockets.
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/io/json_util.h"
#include "protocol/protocol.h"
#include "server/store.h"

namespace stand_in {

struct Config {
  int port = 0;
  std::string base_url;   // http://127.0.0.1:<port>, set once bound
  std::string db_path;
  std::string packs_dir;
  std::string game_page;  // where the web Google flow returns; "" shows a page instead
  bool test_mode = false;  // test controls and fault switches
  int rate_per_minute = 30;
  int queue_timeout_s = 60;
  int hello_timeout_s = 10;
};

// Switched from the tests through /test/fault, only with --test.
struct Faults {
  bool online_404 = false;
  bool google_503 = false;
  bool login_429 = false;
  int next_401 = 0;            // the next N calls that carry a bearer answer 401
  int relay_delay_ms[2] = {0, 0};   // per direction: from slot 0, from slot 1
  int relay_jitter_ms[2] = {0, 0};
  int relay_loss_pct[2] = {0, 0};   // per direction: lost link packets the game sends unreliably
  bool drop_socket = false;    // the next relayed frame drops its sender's socket
  int64_t stall_after = -1;    // a pack body stops after this many bytes and hangs
  int64_t truncate_after = -1; // a pack body closes after this many bytes
  bool wrong_hash = false;     // one byte of each pack body is flipped
  bool ignore_range = false;   // packs always come whole with 200
  bool wrong_range = false;    // a 206 starts at byte 0, whatever was asked
  bool login_500 = false;      // both logins answer 500
  bool login_not_json = false; // both logins answer 200 with a body that is not JSON
  int catalog_delay_ms = 0;    // the catalogue answers this late
  int online_delay_ms = 0;     // the online API answers this late (a slow server)
  bool chunked = false;        // pack bodies come chunked, with no Content-Length
  int64_t overrun = 0;         // pack bodies run this many zero bytes past the file's size
  int link_ttl_s = 300;
  bool login_no_token = false; // the content login answers 200 without a token
  int file_delay_ms = 0;       // pack files answer this late (no response head meanwhile)
};

struct Request {
  std::string method;
  std::string path;
  std::map<std::string, std::string> query;
  std::string body;
  std::string authorization;
  std::string range;
  std::string peer;  // remote address
};

struct Response {
  int status = 200;
  std::string body;
  std::string content_type = "application/json";
  std::vector<std::pair<std::string, std::string>> headers;
  // A pack file to stream instead of body.
  std::string file;
  // Written this long after it was made (the slow-catalogue fault).
  int delay_ms = 0;
};

struct Pack {
  std::string id, version, sha256, probe, file;
  int64_t size = 0;
  bool required = true;
};

class RateLimiter {
 public:
  bool allow(const std::string& key, int per_minute);

 private:
  std::unordered_map<std::string, std::deque<std::chrono::steady_clock::time_point>> hits_;
  uint64_t calls_ = 0;
};

class Api {
 public:
  Api(Config& cfg, Store& store);
  Response handle(const Request& req);

  Config& config() { return cfg_; }
  Store& store() { return store_; }
  Faults& faults() { return faults_; }
  RateLimiter& limiter() { return limiter_; }
  const std::vector<Pack>& packs() const { return packs_; }

  // The account of an online token, or nullopt (also when the 401 switch fires).
  std::optional<int64_t> online_account(const std::string& token);
  // A fresh room code from the keypad alphabet, never one used before.
  std::string new_room_code();

  static constexpr std::string_view ROOM_CHARS = protocol::ROOM_CHARS;

 private:
  Response online(const Request& req);
  Response content(const Request& req);
  Response google_page(const Request& req);
  Response google_choose(const std::string& state, const std::string& choice, const std::string& email);
  Response test_control(const Request& req);
  std::optional<Response> login_fault() const;
  Response serve_file(const Request& req);
  std::optional<int64_t> bearer(const Request& req, const std::string& kind);
  std::string sign(const std::string& name, int64_t exp) const;
  void load_packs();

  Config& cfg_;
  Store& store_;
  Faults faults_;
  RateLimiter limiter_;
  std::vector<Pack> packs_;
  std::string link_key_;  // drawn at start: links die with the process
};

// Frames and bodies from outside are parsed within these bounds: far above anything the game
// sends, far below what could hurt the server.
constexpr std::size_t FRAME_CAP = 131072;
constexpr std::size_t BODY_CAP = 64 * 1024;
constexpr int MESSAGE_DEPTH = 32;
inline constexpr eng::json_util::Limits MESSAGE_LIMITS{FRAME_CAP, MESSAGE_DEPTH};

// The token of a WebSocket "hello" text frame (" " when it has none); nullopt for any other
// frame.
std::optional<std::string> hello_token(std::string_view text);
// The match number of a host's "start" message in a relayed binary frame; nullopt for any other
// frame.
std::optional<int64_t> start_seq(std::string_view frame);
// Whether a relayed frame is one of the link packets the local network sends unreliably (inputs,
// pings, pongs): the only frames a lossy relay may lose without breaking what the game expects.
bool unreliable_packet(std::string_view frame);

Response json_response(int status, const nlohmann::json& body);
std::string url_decode(const std::string& s);
std::map<std::string, std::string> parse_query(const std::string& q);
size_t utf8_length(const std::string& s);

}  // namespace stand_in
