/*
 * Connects two players over either a direct ENet peer or a WebSocket relay, and carries lobby
 * messages, ping timing, per-tick inputs and checks between them. Once a frame, poll() first hands
 * over queued messages, then sends a ping when one is due, then drains the transport. What arrives
 * from the peer goes through dispatch() into dispatch_value(), which calls listeners or fills the
 * tables of remote inputs and checks. Nothing is sent to the peer until `linked` is set, which
 * takes a welcome packet on ENet and a ready message on the relay. Callbacks may close the link at
 * almost any point, so the loops test `closed_` again after running them.
 */
#include "game/online/net_link.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/io/json_util.h"
#include "engine/net/enet_link.h"
#include "engine/net/ipv4.h"
#include "engine/net/ws_client.h"
#include "game/core/game_settings.h"
#include "protocol/protocol.h"

namespace game::online {

namespace {

// The ENet side of a local link.
class EnetTransport : public PeerTransport {
 public:
  // Public so that host() and join() can start it before the transport is handed to use_peer().
  eng::net::EnetLink enet;
  std::vector<Event> service() override {
    std::vector<Event> out;
    for (auto& e : enet.service()) {
      using T = eng::net::EnetLink::EventType;
      switch (e.type) {
        case T::CONNECTED: out.push_back({Event::Type::CONNECTED, {}}); break;
        case T::DISCONNECTED: out.push_back({Event::Type::DISCONNECTED, {}}); break;
        case T::RECEIVED: out.push_back({Event::Type::RECEIVED, std::move(e.data)}); break;
      }
    }
    return out;
  }
  bool send(int channel, std::string_view bytes, bool reliable) override { return enet.send(channel, bytes, reliable); }
  void flush() override { enet.flush(); }
  void close() override { enet.close(); }
};

// The WebSocket side of a relayed link. open_socket() starts the connection on `ws` directly.
class WsRelay : public RelaySocket {
 public:
  eng::net::WsClient ws;
  void poll() override { ws.poll(); }
  State state() const override {
    using S = eng::net::WsClient::State;
    switch (ws.state()) {
      // An idle client counts as still connecting, so poll_relay() waits instead of reporting a
      // failure.
      case S::IDLE:
      case S::CONNECTING: return State::CONNECTING;
      case S::OPEN: return State::OPEN;
      case S::CLOSING: return State::CLOSING;
      case S::CLOSED: return State::CLOSED;
    }
    return State::CLOSED;
  }
  std::deque<Frame> take_frames() override {
    std::deque<Frame> out;
    for (auto& m : ws.take_messages()) out.push_back({m.binary, std::move(m.data)});
    return out;
  }
  bool send_text(const std::string& t) override { return ws.send_text(t); }
  bool send_binary(const std::string& b) override { return ws.send_binary(b); }
  void close() override { ws.close(); }
  std::string close_reason() const override { return ws.close_reason(); }
};

// The host's first word to a guest: only a guest that hears it counts as connected, so a peer
// that the host turns away is never reported as one, even for a moment.
const char* WELCOME = "w";

// True for a list of exactly `n` items that starts with the text `tag`. The size is tested before
// the first item is read, so with `n` of at least 1 an empty list is turned down without being
// indexed.
bool is_tag(const PeerValue& v, std::size_t n, const char* tag) {
  return v.is_list() && v.list().size() == n && v.list()[0].is_text() && v.list()[0].text() == tag;
}

}  // namespace

NetLink::NetLink() : eng::Node(LINK_NAME) { set_process_mode(ProcessMode::ALWAYS); }

NetLink::~NetLink() {
  // Cleared only when it still points here: a replaced link may be destroyed after its successor
  // was registered, and must not unregister it.
  if (current_ == this) current_ = nullptr;
}

// Closes the current link before making the next, so at most one is registered. The tree owns the
// new link; `current_` and the returned pointer only refer to it.
NetLink* NetLink::open_link(eng::SceneTree& tree) {
  if (current_) current_->close();
  auto link = std::make_unique<NetLink>();
  NetLink* raw = link.get();
  tree.add_service(std::move(link));
  current_ = raw;
  return raw;
}

NetLink* NetLink::current(const eng::SceneTree& tree) {
  // A link that was closed, or that belongs to another tree, counts as none.
  if (!current_ || current_->closed_ || current_->tree() != &tree) return nullptr;
  return current_;
}

std::int64_t NetLink::now_ms() const {
  // A clock set from outside replaces the tree's. With neither a clock nor a tree the time is 0.
  if (clock) return clock();
  return tree() ? tree()->ticks_msec() : 0;
}

// Returns 0 once listening, else the ENet error. The transport is kept only on success, so a
// failed call leaves the link's state as it was.
int NetLink::host() {
  auto t = std::make_unique<EnetTransport>();
  int err = t->enet.host(static_cast<std::uint16_t>(listen_port), listen_address);
  if (err != 0) return err;
  use_peer(std::move(t), true);
  return 0;
}

// Takes a numeric IPv4 address; text that does not parse gives -3 before any transport is made. A
// result of 0 means only that the attempt began: `connected` fires later, when the host's welcome
// arrives.
int NetLink::join(const std::string& address) {
  if (!eng::net::parse_ipv4(address)) return -3;
  auto t = std::make_unique<EnetTransport>();
  int err = t->enet.connect(address, static_cast<std::uint16_t>(listen_port));
  if (err != 0) return err;
  use_peer(std::move(t), false);
  return 0;
}

// A result of 0 means a socket was obtained, not that a peer was found. The outcome comes from
// later polls, as `connected` or `failed`.
int NetLink::connect_relay(const std::string& url, const std::string& token) {
  auto s = relay_maker ? relay_maker(url) : open_socket(url);
  if (!s) return -1;
  use_relay(std::move(s), token);
  return 0;
}

void NetLink::use_peer(std::unique_ptr<PeerTransport> peer, bool as_host) {
  relay = false;
  is_host = as_host;
  peer_ = std::move(peer);
}

void NetLink::use_relay(std::unique_ptr<RelaySocket> socket, const std::string& token) {
  relay = true;
  token_ = token;
  // Each new socket must introduce itself again, and an error kept from an earlier one must not be
  // reported as this one's.
  hello_sent_ = false;
  failure_.clear();
  socket_ = std::move(socket);
}

void NetLink::process(double /*delta*/) { poll(); }

void NetLink::poll() {
  if (closed_) return;
  // Messages that waited for a listener go to the first one that is there.
  while (!waiting_.empty() && !closed_) {
    // Checked before each message, since the previous callback may have removed the last listener.
    // Without it emit_message() would put the message back at the end of the queue, which would
    // change the order and keep this loop running forever.
    bool any = std::any_of(listeners_.begin(), listeners_.end(),
                           [](const Listener& l) { return eng::token_alive(l.token); });
    if (!any) break;
    PeerValue m = std::move(waiting_.front());
    waiting_.pop_front();
    emit_message(m);
  }
  if (closed_) return;
  const std::int64_t now = now_ms();
  // The first ping goes out on the first poll after linking, without waiting for the interval.
  if (linked && (!pinged_ || now - last_ping_ >= PING_EVERY_MS)) {
    pinged_ = true;
    last_ping_ = now;
    // The packet carries this side's own time, and the peer returns it unchanged, so the two
    // clocks need not agree.
    send_packet(PeerValue(std::vector<PeerValue>{protocol::packet::PING, PeerValue(now)}), CH_LOBBY, false);
  }
  if (socket_) poll_relay();
  // Tested again because a callback run by poll_relay() may have closed the link.
  if (!closed_ && peer_) poll_peer();
}

void NetLink::poll_relay() {
  socket_->poll();
  switch (socket_->state()) {
    case RelaySocket::State::OPEN: {
      // The token goes out once, as the first thing sent on the open socket, before any frame is
      // read.
      if (!hello_sent_) {
        hello_sent_ = true;
        socket_->send_text(nlohmann::json{{protocol::KIND, protocol::msg::HELLO}, {protocol::field::TOKEN, token_}}.dump());
      }
      auto frames = socket_->take_frames();
      for (auto& f : frames) {
        // A frame can end the link: a departure message resets `socket_`, and a listener may call
        // close(). The frames were moved into a local queue, so the loop itself stays valid, and
        // those left over are dropped.
        if (closed_ || !socket_) return;
        // Binary frames hold the peer's packets, text frames the relay's own messages.
        if (f.binary) dispatch(f.data);
        else control(f.data);
      }
      return;
    }
    case RelaySocket::State::CLOSED: {
      // A reason the relay gave in an error message wins over the socket's close reason. It has to
      // be read before the socket is destroyed.
      std::string reason = failure_.empty() ? socket_->close_reason() : failure_;
      socket_.reset();
      // The same closure is a lost connection after pairing and a failed attempt before it. The
      // socket is already gone, so the next poll does not report it again.
      if (linked) lose();
      else failed.emit(reason.empty() ? std::string("unreachable") : reason);
      return;
    }
    default: return;
  }
}

void NetLink::control(const std::string& text) {
  // The relay passes on what the other side sent: the one bounded parse, like every outside text.
  const auto j = eng::json_util::parse_object(text);
  if (!j.is_object()) return;
  const auto t = j.find(protocol::KIND);
  if (t == j.end() || !t->is_string()) return;
  const std::string kind = t->get<std::string>();
  if (kind == protocol::msg::READY) {
    const auto slot = j.find(protocol::field::SLOT);
    // Slot 0 makes this side the host; any other slot, or a missing or non-integer one, makes it
    // the guest.
    const bool host0 = slot != j.end() && slot->is_number_integer() && slot->get<long long>() == 0;
    is_host = host0;
    peer_info = PeerValue();
    const auto peer = j.find(protocol::field::PEER);
    if (peer != j.end() && peer->is_object()) {
      PeerValue::Dict d;
      // What the peer says about itself is bounded: at most 16 text entries, with keys cut to 32
      // bytes and values to 64. Entries that are not text are skipped and do not count towards the
      // 16.
      for (auto it = peer->begin(); it != peer->end() && d.size() < 16; ++it)
        if (it.value().is_string()) d.emplace_back(it.key().substr(0, 32), it.value().get<std::string>().substr(0, 64));
      peer_info = PeerValue(std::move(d));
    }
    // A repeated ready message refreshes the role and the peer's details but does not emit
    // `connected` twice.
    if (linked) return;
    linked = true;
    connected.emit();
  } else if (kind == protocol::msg::PEER_LEFT) {
    // Before the pairing a departure changes nothing here: the host goes on waiting.
    if (!linked) return;
    if (socket_) socket_->close();
    socket_.reset();
    lose();
  } else if (kind == protocol::msg::ERROR) {
    // Only remembered here; poll_relay() reports it when the socket reaches CLOSED. A reason that
    // is not text is kept as its JSON form.
    const auto e = j.find(protocol::field::REASON);
    failure_ = e == j.end() ? std::string() : (e->is_string() ? e->get<std::string>() : e->dump());
  }
}

void NetLink::poll_peer() {
  auto events = peer_->service();
  for (auto& e : events) {
    if (closed_) return;
    switch (e.type) {
      case PeerTransport::Event::Type::CONNECTED:
        // The host takes the first peer only. `linked` must be set before the welcome is sent,
        // because send_packet() drops everything while it is false. A guest does nothing on this
        // event and goes on waiting for the welcome.
        if (is_host && !linked) {
          linked = true;
          send_packet(PeerValue(std::vector<PeerValue>{WELCOME, PeerValue(static_cast<int64_t>(
                                                                    eng::net::EnetLink::PROTOCOL_VERSION))}),
                      CH_LOBBY, true);
          connected.emit();
        }
        break;
      case PeerTransport::Event::Type::DISCONNECTED: lose(); break;
      case PeerTransport::Event::Type::RECEIVED:
        if (!linked) {
          // Before linking, a host ignores data, and a guest accepts only a welcome that carries
          // its own protocol version. The welcome is used up here and never reaches dispatch().
          if (is_host) break;
          auto v = eng::net::decode_peer(e.data);
          if (v && is_tag(*v, 2, WELCOME) && v->list()[1].is_int() &&
              v->list()[1].as_int() == static_cast<int64_t>(eng::net::EnetLink::PROTOCOL_VERSION)) {
            linked = true;
            connected.emit();
          }
          break;
        }
        dispatch(e.data);
        break;
    }
  }
}

void NetLink::lose() {
  if (!linked) return;
  // Cleared before the signal, so that handlers see the link as down and a second call emits
  // nothing.
  linked = false;
  disconnected.emit();
}

void NetLink::dispatch(const std::string& bytes) {
  auto v = eng::net::decode_peer(bytes);
  if (v) dispatch_value(*v);
}

// Dictionaries are messages for the listeners; lists are the link's own packets, told apart by
// their first item. A packet with an unknown tag, a wrong length or wrong types is dropped without
// a reply.
void NetLink::dispatch_value(const PeerValue& v) {
  if (v.is_dict()) {
    emit_message(v);
    return;
  }
  if (!v.is_list() || v.list().empty() || !v.list()[0].is_text()) return;
  const auto& l = v.list();
  const std::string& tag = l[0].text();
  if (tag == protocol::packet::PING && l.size() == 2 && l[1].is_int()) {
    send_packet(PeerValue(std::vector<PeerValue>{protocol::packet::PONG, l[1]}), CH_LOBBY, false);
  } else if (tag == protocol::packet::PONG && l.size() == 2 && l[1].is_int()) {
    // The returned stamp is this side's own: sent at 1000 and back at 1048, it gives a round trip
    // of 48 ms. Negative or overlong values are left out of the average.
    const std::int64_t sample = now_ms() - l[1].as_int();
    if (sample < 0 || sample > MAX_SAMPLE_MS) return;
    samples_.push_back(sample);
    // A sliding window: the oldest sample leaves, so `rtt_ms` follows recent conditions.
    if (samples_.size() > RTT_SAMPLES) samples_.erase(samples_.begin());
    double sum = 0;
    for (auto s : samples_) sum += static_cast<double>(s);
    rtt_ms = sum / static_cast<double>(samples_.size());
  } else if (tag == protocol::packet::INPUTS && l.size() == 4 && l[1].is_int() && l[2].is_int() && l[3].is_int32s()) {
    // Packets numbered for another match are ignored, so late ones cannot fill this match's
    // tables.
    if (l[1].as_int() != agreed_seq) return;
    const auto& bits = l[3].int32s();
    if (bits.empty() || bits.size() > MAX_INPUTS_PER_PACKET) return;
    const std::int64_t first = l[2].as_int();
    // The start may lie before the window by up to a packet's length, as later entries can still
    // fall inside it. Bounding it here also keeps the additions below from overflowing.
    if (first < base_tick - INPUT_BEHIND - MAX_INPUTS_PER_PACKET || first > base_tick + AHEAD) return;
    if (first_input_ms() < 0) {
      first_input_ms_ = now_ms();
      first_input_seq_ = agreed_seq;
    }
    // Entry k belongs to tick first + k: a start of 98 with three entries covers ticks 98, 99 and
    // 100. Ticks outside the window are skipped one by one, and a tick received again overwrites
    // its earlier value.
    for (std::size_t k = 0; k < bits.size(); ++k) {
      const std::int64_t t = first + static_cast<std::int64_t>(k);
      if (t < 0 || t < base_tick - INPUT_BEHIND || t > base_tick + AHEAD) continue;
      remote_inputs[t] = bits[k] & INPUT_MASK;
    }
  } else if (tag == protocol::packet::CHECK && l.size() == 4 && l[1].is_int() && l[2].is_int() && l[3].is_int()) {
    if (l[1].as_int() != agreed_seq) return;
    const std::int64_t t = l[2].as_int();
    // Checks exist only on positive multiples of CHECK_EVERY, within a window around `base_tick`,
    // which keeps the table bounded.
    if (t <= 0 || t % CHECK_EVERY != 0 || t < base_tick - CHECK_BEHIND || t > base_tick + AHEAD) return;
    remote_checks[t] = l[3].as_int();
  }
}

void NetLink::on_message(const eng::Trackable* owner, std::function<void(const PeerValue&)> fn) {
  listeners_.push_back({owner ? owner->track_token() : std::weak_ptr<eng::TrackState>{}, std::move(fn)});
}

void NetLink::emit_message(const PeerValue& m) {
  std::erase_if(listeners_, [](const Listener& l) { return !eng::token_alive(l.token); });
  if (listeners_.empty()) {
    // With nobody listening the message waits for poll() to deliver it. Once the queue is full,
    // new messages are dropped and the older ones kept.
    if (waiting_.size() < MAX_WAITING_MESSAGES) waiting_.push_back(m);
    return;
  }
  // Works on a copy because a callback may add listeners. Each token is tested again, since an
  // earlier callback may have destroyed a later listener's owner.
  auto snapshot = listeners_;
  for (auto& l : snapshot) {
    if (closed_) return;
    if (eng::token_alive(l.token)) l.fn(m);
  }
}

// Drops the packet silently when not linked, when closed or when the value cannot be encoded.
// `channel` and `reliable` matter only to a direct peer; the relay sends every packet as a binary
// frame.
void NetLink::send_packet(const PeerValue& v, int channel, bool reliable) {
  if (!linked || closed_) return;
  auto bytes = eng::net::encode_peer(v);
  if (!bytes) return;
  if (relay) {
    if (socket_) socket_->send_binary(*bytes);
  } else if (peer_) {
    // Out at once: the peer's next tick may be waiting for it, and the next service is a
    // frame away.
    peer_->send(channel, *bytes, reliable);
    peer_->flush();
  }
}

void NetLink::send(const PeerValue& message) { send_packet(message, CH_LOBBY, true); }

void NetLink::send_inputs(std::int64_t first_tick, const std::vector<std::int32_t>& bits) {
  send_packet(PeerValue(std::vector<PeerValue>{protocol::packet::INPUTS, PeerValue(static_cast<int64_t>(agreed_seq)), PeerValue(first_tick),
                                               PeerValue(bits)}),
              CH_INPUT, false);
}

void NetLink::send_check(std::int64_t tick, std::int64_t value) {
  send_packet(PeerValue(std::vector<PeerValue>{protocol::packet::CHECK, PeerValue(static_cast<int64_t>(agreed_seq)), PeerValue(tick),
                                               PeerValue(value)}),
              CH_LOBBY, true);
}

// Ends the link from this side. `linked` is cleared directly and not through lose(), so
// `disconnected` is not emitted, and a second call does nothing.
void NetLink::close() {
  if (closed_) return;
  closed_ = true;
  linked = false;
  if (peer_) peer_->close();
  if (socket_) {
    // The close frame goes out now and the socket with it, so the relay tells the peer at once.
    socket_->close();
    // One more poll is needed because the socket is destroyed on the next line and no later frame
    // would service it.
    socket_->poll();
    socket_.reset();
  }
  if (current_ == this) current_ = nullptr;
  if (is_inside_tree()) queue_free();
}

int NetLink::suggested_delay() const {
  // Without any measurement yet, a relayed link is assumed to be slower than a direct one.
  if (samples_.empty()) return relay ? 5 : 3;
  const double worst = static_cast<double>(*std::max_element(samples_.begin(), samples_.end()));
  // Averages the mean and the worst round trip, then halves that for one direction. Samples of 40
  // and 80 give a mean of 60 and a worst of 80, so (60 + 80) / 4 = 35 ms. That is rounded up to
  // whole ticks, with one tick added as margin.
  const double one_way = (rtt_ms + worst) / 4.0;
  const int advice = static_cast<int>(std::ceil(one_way / TICK_MS)) + 1;
  return std::clamp(advice, MIN_DELAY, MAX_DELAY);
}

void NetLink::clear_tables() {
  remote_inputs.clear();
  remote_checks.clear();
  base_tick = 0;
  // -1 stands for no input received yet.
  first_input_ms_ = -1;
  first_input_seq_ = -1;
}

// Applies the start message to the agreed values and the game settings, and returns the scene to
// open. Missing or mistyped numbers get defaults, so a malformed message still yields a complete
// setup.
std::string NetLink::apply_start(const PeerValue& m) {
  auto int_in = [&](const char* key, std::int64_t lo, std::int64_t hi, std::int64_t fallback) {
    const PeerValue* v = m.get(key);
    if (!v || !v->is_int()) return fallback;
    const std::int64_t x = v->as_int();
    // Out-of-range numbers become the fallback and are not clamped: a `pal2` of -1 gives palette
    // 1, not 0. The delay and the sequence number below are clamped instead.
    return x < lo || x > hi ? fallback : x;
  };
  const PeerValue* d = m.get("delay");
  const std::int64_t delay = d && d->is_int() ? d->as_int() : 3;
  agreed_delay = static_cast<int>(std::clamp<std::int64_t>(delay, MIN_DELAY, MAX_DELAY));
  const PeerValue* s = m.get(protocol::field::SEQ);
  agreed_seq = s && s->is_int() ? static_cast<int>(std::clamp<std::int64_t>(s->as_int(), 0, 1 << 30)) : 0;
  GameSettings::mode = GameSettings::Mode::VERSUS;
  GameSettings::set_p1_char(m.text_or("p1", GameSettings::DEFAULT_CHAR));
  GameSettings::set_p2_char(m.text_or("p2", GameSettings::DEFAULT_CHAR));
  GameSettings::p1_palette = static_cast<int>(int_in("pal1", 0, GameSettings::PALETTE_COUNT - 1, 0));
  GameSettings::p2_palette = static_cast<int>(int_in("pal2", 0, GameSettings::PALETTE_COUNT - 1, 1));
  GameSettings::p2_human = true;
  GameSettings::stage = static_cast<int>(int_in("stage", 0, static_cast<int>(GameSettings::STAGES.size()) - 1, 0));
  // What the previous match left in the tables is not this match's.
  if (current_) current_->clear_tables();
  return GameSettings::fight_scene();
}

std::unique_ptr<RelaySocket> NetLink::open_socket(const std::string& url) {
  auto s = std::make_unique<WsRelay>();
  // A connection that cannot be started gives null, which connect_relay() turns into -1.
  if (!s->ws.connect(url, 15.0)) return nullptr;
  return s;
}

std::vector<std::string> NetLink::local_addresses() { return eng::net::local_addresses(); }

}  // namespace game::online
