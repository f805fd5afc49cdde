#pragma once
// The network link between two copies of the game: a local-network peer (ENet, two channels)
// or a room of the game server's WebSocket relay. One node under the tree root, so it lives
// across every screen of online play and keeps running while the game is paused. It carries
// the screens' dictionary messages, its own pings and pongs, and the lockstep driver's inputs
// and fingerprints; everything the peer sends is checked before it is kept.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/signal.h"
#include "engine/net/peer_codec.h"

namespace eng {
class SceneTree;
}

namespace game::online {

using eng::net::PeerValue;

// The local-network side of a link: an ENet peer in the game, an in-memory pipe in tests.
class PeerTransport {
 public:
  struct Event {
    enum class Type { CONNECTED, DISCONNECTED, RECEIVED } type;
    std::string data;
  };
  virtual ~PeerTransport() = default;
  virtual std::vector<Event> service() = 0;
  virtual bool send(int channel, std::string_view bytes, bool reliable) = 0;
  // Puts what was sent on the wire now rather than at the next service.
  virtual void flush() {}
  virtual void close() = 0;
};

// The relay's socket: a WebSocket client in the game, a script in tests.
class RelaySocket {
 public:
  enum class State { CONNECTING, OPEN, CLOSING, CLOSED };
  struct Frame {
    bool binary = false;
    std::string data;
  };
  virtual ~RelaySocket() = default;
  virtual void poll() = 0;
  virtual State state() const = 0;
  virtual std::deque<Frame> take_frames() = 0;
  virtual bool send_text(const std::string& text) = 0;
  virtual bool send_binary(const std::string& bytes) = 0;
  virtual void close() = 0;
  virtual std::string close_reason() const = 0;
};

class NetLink : public eng::Node {
 public:
  static constexpr int PORT = 47820;
  static constexpr int CH_LOBBY = 0;
  static constexpr int CH_INPUT = 1;
  static constexpr int PING_EVERY_MS = 500;
  static constexpr std::size_t RTT_SAMPLES = 10;
  static constexpr double TICK_MS = 1000.0 / 60.0;
  static constexpr const char* LINK_NAME = "NetLink";
  static constexpr int MIN_DELAY = 3;
  static constexpr int MAX_DELAY = 12;
  // What the link keeps of the peer's inputs and checks, around the tick the driver steps.
  static constexpr int MAX_INPUTS_PER_PACKET = 12;
  static constexpr std::int64_t INPUT_BEHIND = 24;
  static constexpr std::int64_t AHEAD = 32;
  static constexpr std::int64_t CHECK_BEHIND = 600;
  static constexpr int CHECK_EVERY = 60;
  static constexpr std::int32_t INPUT_MASK = 0x3FF;
  // Pong samples outside 0 .. this are not round trips.
  static constexpr std::int64_t MAX_SAMPLE_MS = 10000;
  // Messages kept for the next listener when nobody listens (a screen being replaced).
  static constexpr std::size_t MAX_WAITING_MESSAGES = 32;

  // The input delay and match number of the current match; set only by apply_start.
  static inline int agreed_delay = 3;
  static inline int agreed_seq = 0;
  // Where the local-network host listens and the guest calls (tests and side-by-side copies
  // move the port and keep the host on loopback).
  static inline int listen_port = PORT;
  static inline std::string listen_address;
  // Makes the relay's socket for a URL (tests put a script here); a WebSocket when unset.
  static inline std::function<std::unique_ptr<RelaySocket>(const std::string& url)> relay_maker;

  NetLink();
  ~NetLink() override;

  // Closes the current link (without its disconnected event) and makes a new one under the
  // tree's root.
  static NetLink* open_link(eng::SceneTree& tree);
  static NetLink* current(const eng::SceneTree& tree);
  // The open link whatever tree it is in (the fight's seams have no tree at hand).
  static NetLink* active() { return current_ && !current_->closed_ ? current_ : nullptr; }
  // Applies a start message to the match configuration; the scene to go to.
  static std::string apply_start(const PeerValue& m);
  static std::vector<std::string> local_addresses();
  // A WebSocket to the server as the relay and the quick-match queue speak it; null when the
  // address cannot even be tried.
  static std::unique_ptr<RelaySocket> open_socket(const std::string& url);

  // 0 on success, else an error code.
  int host();
  int join(const std::string& address);
  int connect_relay(const std::string& url, const std::string& token);
  // The same with a transport made elsewhere (tests, tools).
  void use_peer(std::unique_ptr<PeerTransport> peer, bool as_host);
  void use_relay(std::unique_ptr<RelaySocket> socket, const std::string& token);

  void poll();
  void send(const PeerValue& message);
  void send_inputs(std::int64_t first_tick, const std::vector<std::int32_t>& bits);
  void send_check(std::int64_t tick, std::int64_t value);
  void close();
  int next_seq() { return match_counter_++; }
  int suggested_delay() const;

  // Connects a listener to the peer's messages; while none is alive they wait for the next.
  void on_message(const eng::Trackable* owner, std::function<void(const PeerValue&)> fn);

  void process(double delta) override;

  bool relay = false;
  bool is_host = false;
  bool linked = false;
  std::string room_code;
  PeerValue peer_info;
  double rtt_ms = 0;
  std::map<std::int64_t, std::int32_t> remote_inputs;
  std::map<std::int64_t, std::int64_t> remote_checks;
  // The tick the driver steps now (0 while no fight runs): the window of what is kept.
  std::int64_t base_tick = 0;
  // When the peer's first input packet of the current match arrived (-1: none yet), i.e. when
  // its driver was seen in the fight.
  std::int64_t first_input_ms() const { return first_input_seq_ == agreed_seq ? first_input_ms_ : -1; }

  eng::Signal<> connected;
  eng::Signal<> disconnected;
  eng::Signal<const std::string&> failed;

  // The millisecond clock; the tree's real time when unset.
  std::function<std::int64_t()> clock;
  std::int64_t now_ms() const;
  const std::vector<std::int64_t>& samples() const { return samples_; }
  bool closed() const { return closed_; }

 private:
  void send_packet(const PeerValue& v, int channel, bool reliable);
  void dispatch(const std::string& bytes);
  void dispatch_value(const PeerValue& v);
  void control(const std::string& text);
  void lose();
  void emit_message(const PeerValue& m);
  void poll_relay();
  void poll_peer();
  void clear_tables();

  std::unique_ptr<PeerTransport> peer_;
  std::unique_ptr<RelaySocket> socket_;
  std::string token_;
  bool hello_sent_ = false;
  std::string failure_;
  bool closed_ = false;
  int match_counter_ = 0;
  std::vector<std::int64_t> samples_;
  std::int64_t last_ping_ = 0;
  bool pinged_ = false;
  struct Listener {
    std::weak_ptr<eng::TrackState> token;
    std::function<void(const PeerValue&)> fn;
  };
  std::vector<Listener> listeners_;
  std::deque<PeerValue> waiting_;
  std::int64_t first_input_ms_ = -1;
  int first_input_seq_ = -1;
  static inline NetLink* current_ = nullptr;
};

}  // namespace game::online
