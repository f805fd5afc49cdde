// The network link: what it keeps of the peer's packets, its delay advice, the start message,
// the relay's control frames, the messages that wait for a listener, and both transports on
// loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/scene_tree.h"
#include "engine/net/enet_link.h"
#include "game/core/game_settings.h"
#include "tests/game/online/fake_relay.h"
#include "tests/game/online/memory_pipe.h"

using eng::net::PeerValue;
using game::GameSettings;
using game::online::NetLink;
using game::online::RelaySocket;
using namespace online_test;

namespace {

PeerValue list(std::vector<PeerValue> v) { return PeerValue(std::move(v)); }
// Tick, match and time fields are wrapped explicitly as 64-bit integers, so a bare int literal
// cannot decide which PeerValue kind is built.
PeerValue i64(std::int64_t v) { return PeerValue(v); }

// Puts a packet straight into side `to`'s inbox, as if the peer had sent it.
void inject(LinkPair& p, int to, const PeerValue& v) {
  // An assertion in a void helper leaves the helper but not the calling test, so a value that
  // fails to encode marks the test failed while the caller runs on.
  auto bytes = eng::net::encode_peer(v);
  ASSERT_TRUE(bytes);
  // This goes around PipeEnd::send, so the packet is not recorded in `sent`, and latency, loss and
  // ordering rules do not apply. Due at the current time, it is handed over by the receiver's next
  // poll.
  p.pipe->to[to].push_back({p.pipe->now, 0, true, *bytes});
}

// A link through a scripted relay, linked after "ready".
std::shared_ptr<RelayScript> relay_linked(NetLink& link, int slot = 1) {
  auto sock = std::make_unique<FakeRelay>();
  // The script pointer is copied before the socket is moved into the link. The test and the socket
  // then share one script, which is how frames and states are fed in after ownership has passed
  // on.
  auto script = sock->s;
  link.use_relay(std::move(sock), "t");
  script->st = RelaySocket::State::OPEN;
  // The false flag marks a text control frame; peer packets are queued with true. The default slot
  // 1 makes the link a guest, slot 0 the host.
  script->in.push_back({false, "{\"t\":\"ready\",\"slot\":" + std::to_string(slot) + "}"});
  link.poll();
  return script;
}

// The relay counterpart of the pipe helper: the packet travels as a binary frame, and the poll is
// included, so the link has already handled it when this returns.
void inject(NetLink& link, RelayScript& s, const PeerValue& v) {
  s.in.push_back({true, *eng::net::encode_peer(v)});
  link.poll();
}

// Counts a link's signals, so tests can tell one emission from several. The handlers capture this
// object's address, so it must neither move nor die while the link can still emit.
struct Heard {
  int connected = 0, disconnected = 0;
  std::vector<std::string> failed;
  void listen(NetLink& l) {
    l.connected.connect([this] { ++connected; });
    l.disconnected.connect([this] { ++disconnected; });
    l.failed.connect([this](const std::string& r) { failed.push_back(r); });
  }
};

}  // namespace

// Each row feeds one packet to the host and compares everything the link kept, so a rejected
// packet must leave both maps empty and not merely miss one entry.
TEST(NetLink, KeepsOnlyThePeersPacketsInsideTheirBounds) {
  // One entry more than the twelve a packet may carry. The whole packet is dropped, not cut down
  // to twelve.
  std::vector<std::int32_t> thirteen(13, 1);
  struct Case {
    const char* what;
    PeerValue packet;
    std::map<std::int64_t, std::int32_t> inputs;
    std::map<std::int64_t, std::int64_t> checks;
  };
  // An input packet holds "i", the match number, the first tick and one word per following tick; a
  // check holds "c", match number, tick and value. Ticks are filtered one by one: with base_tick
  // 0, words starting at 31 keep 31 and 32 but lose 33, and words starting at -2 keep just the
  // third, at tick 0.
  const Case cases[] = {
      {"inputs from their first tick", list({"i", i64(0), i64(5), PeerValue(std::vector<std::int32_t>{1, 2, 3})}),
       {{5, 1}, {6, 2}, {7, 3}}, {}},
      {"words masked to ten bits", list({"i", i64(0), i64(5), PeerValue(std::vector<std::int32_t>{-1})}), {{5, 0x3FF}}, {}},
      {"more than twelve entries", list({"i", i64(0), i64(5), PeerValue(thirteen)}), {}, {}},
      {"no entry", list({"i", i64(0), i64(5), PeerValue(std::vector<std::int32_t>{})}), {}, {}},
      {"another match", list({"i", i64(1), i64(5), PeerValue(std::vector<std::int32_t>{1})}), {}, {}},
      {"ahead of the window", list({"i", i64(0), i64(31), PeerValue(std::vector<std::int32_t>{1, 1, 1})}),
       {{31, 1}, {32, 1}}, {}},
      {"before tick 0", list({"i", i64(0), i64(-2), PeerValue(std::vector<std::int32_t>{4, 4, 4})}), {{0, 4}}, {}},
      {"far away", list({"i", i64(0), i64(1000000), PeerValue(std::vector<std::int32_t>{1})}), {}, {}},
      {"a tick that is not a number", list({"i", "x", i64(5), PeerValue(std::vector<std::int32_t>{1})}), {}, {}},
      {"the old shape", list({"i", i64(5), PeerValue(std::vector<std::int32_t>{1})}), {}, {}},
      {"a check at a check tick", list({"c", i64(0), i64(60), i64(77)}), {}, {}},
      {"a check off the beat", list({"c", i64(0), i64(59), i64(77)}), {}, {}},
      {"a check at tick 0", list({"c", i64(0), i64(0), i64(77)}), {}, {}},
      {"a check of another match", list({"c", i64(3), i64(60), i64(77)}), {}, {}},
      {"an unknown packet", list({"z", i64(1)}), {}, {}},
  };
  for (const auto& c : cases) {
    // A new pair per row keeps inputs stored by one case out of the next one's maps.
    LinkPair p;
    p.link_up();
    ASSERT_TRUE(p.a->linked);
    // The agreed match number is static, shared by all links and left over from earlier tests. It
    // must be 0 here because the accepted rows carry match 0.
    NetLink::agreed_seq = 0;
    // The accepted check is for tick 60, so that row runs with the base moved up to 40. Its table
    // entry leaves the checks empty; the expected {60, 77} is put in below.
    p.a->base_tick = std::string(c.what) == "a check at a check tick" ? 40 : 0;
    inject(p, 0, c.packet);
    p.a->poll();
    auto expect_checks = c.checks;
    if (std::string(c.what) == "a check at a check tick") expect_checks = {{60, 77}};
    EXPECT_EQ(p.a->remote_inputs, c.inputs) << c.what;
    EXPECT_EQ(p.a->remote_checks, expect_checks) << c.what;
  }
}

// Samples are made by echoing a past time back to the link: with the clock at 100000, a "q"
// carrying 99940 is a 60 ms round trip.
TEST(NetLink, RoundTripsAndDelayAdvice) {
  struct Case {
    const char* what;
    bool relay;
    std::vector<int> samples;
    int delay;
    double rtt;
  };
  // The expected rtt is the mean of the kept samples: 20, 60 and 100 give 60. In the last row the
  // two 5000s are pushed out by ten 10s, so the mean falls to 10. The advised delay stays within 3
  // to 12, and with no sample it starts at 3 locally and 5 through the relay.
  const Case cases[] = {
      {"local, no sample", false, {}, 3, 0},
      {"relay, no sample", true, {}, 5, 0},
      {"mean 60, worst 100", false, {20, 60, 100}, 4, 60},
      {"tiny", false, {1, 2}, 3, 1.5},
      {"huge", false, {9000}, 12, 9000},
      {"a sample from the future or too old is not kept", false, {-5, 20000, 40}, 3, 40},
      {"only the last ten count", false, {5000, 5000, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10}, 3, 10},
  };
  for (const auto& c : cases) {
    NetLink link;
    std::int64_t now = 0;
    link.clock = [&] { return now; };
    auto script = relay_linked(link);
    // All rows use the scripted relay as their transport; just this flag changes, after linking,
    // to choose which starting advice applies.
    link.relay = c.relay;
    // The clock jumps far from zero so that even the 20000 ms sample has a positive send time,
    // 80000. The -5 sample echoes 100005, a time still to come.
    now = 100000;
    for (int s : c.samples) inject(link, *script, list({"q", i64(100000 - s)}));
    EXPECT_EQ(link.suggested_delay(), c.delay) << c.what;
    EXPECT_DOUBLE_EQ(link.rtt_ms, c.rtt) << c.what;
  }
  // A ping is answered with its own time.
  LinkPair p;
  p.link_up();
  // Drops what the guest sent while linking, so the search below sees just its reaction to the
  // ping.
  p.pipe->sent[1].clear();
  inject(p, 1, list({"p", i64(1234)}));
  p.b->poll();
  bool answered = false;
  // The reply must be found among the guest's sent packets with the ping's time unchanged, and it
  // must have gone out unreliably: a matching reliable packet leaves `answered` false.
  for (auto& s : p.pipe->sent[1])
    if (auto v = eng::net::decode_peer(s.bytes); v && *v == list({"q", i64(1234)})) answered = !s.reliable;
  EXPECT_TRUE(answered);
}

// apply_start writes static match settings and returns the scene to open. Each field is checked on
// its own, so one bad value does not discard the others.
TEST(NetLink, StartMessageFillsTheMatchWithCheckedValues) {
  using D = PeerValue::Dict;
  struct Case {
    const char* what;
    D m;
    int delay, seq, stage, pal1, pal2;
    const char *p1, *p2;
  };
  // Delay is clamped to its range: 20 becomes 12 and 1 becomes 3. The other fields fall back to a
  // default instead: palette 9 becomes 0, palette -1 for the second player becomes 1, stage 3
  // becomes 0. A number sent as text counts as not given, so "9" yields delay 3. Both fighters
  // default to the same character, told apart by palettes 0 and 1.
  const Case cases[] = {
      {"all given", D{{"t", "start"}, {"p1", "samilore"}, {"p2", "dulvaran"}, {"pal1", 2}, {"pal2", 4}, {"stage", 2},
                     {"delay", 6}, {"seq", 3}},
       6, 3, 2, 2, 4, "samilore", "dulvaran"},
      {"nothing given", D{{"t", "start"}}, 3, 0, 0, 0, 1, "korbelam", "korbelam"},
      {"delay above the range", D{{"delay", 20}}, 12, 0, 0, 0, 1, "korbelam", "korbelam"},
      {"delay below the range", D{{"delay", 1}}, 3, 0, 0, 0, 1, "korbelam", "korbelam"},
      {"out of range", D{{"p1", "../../etc"}, {"p2", "zombie"}, {"pal1", 9}, {"pal2", -1}, {"stage", 3}, {"seq", -4}},
       3, 0, 0, 0, 1, "korbelam", "korbelam"},
      {"random card is not a stage", D{{"stage", -1}}, 3, 0, 0, 0, 1, "korbelam", "korbelam"},
      {"wrong kinds", D{{"p1", 5}, {"stage", "2"}, {"delay", "9"}}, 3, 0, 0, 0, 1, "korbelam", "korbelam"},
  };
  for (const auto& c : cases) {
    GameSettings::reset();
    // Starting from another mode proves that the message itself switches to versus with a human
    // second player.
    GameSettings::mode = GameSettings::Mode::ARCADE;
    EXPECT_EQ(NetLink::apply_start(PeerValue(c.m)), "scenes/vs_screen") << c.what;
    EXPECT_EQ(NetLink::agreed_delay, c.delay) << c.what;
    EXPECT_EQ(NetLink::agreed_seq, c.seq) << c.what;
    EXPECT_EQ(GameSettings::stage, c.stage) << c.what;
    EXPECT_EQ(GameSettings::p1_palette, c.pal1) << c.what;
    EXPECT_EQ(GameSettings::p2_palette, c.pal2) << c.what;
    EXPECT_EQ(GameSettings::p1_char, c.p1) << c.what;
    EXPECT_EQ(GameSettings::p2_char, c.p2) << c.what;
    EXPECT_TRUE(GameSettings::mode == GameSettings::Mode::VERSUS && GameSettings::p2_human) << c.what;
  }
  // These values are static and outlive the test, so they are put back for whichever test runs
  // next in the process.
  GameSettings::reset();
  NetLink::agreed_seq = 0;
  NetLink::agreed_delay = 3;
}

TEST(NetLink, MatchNumbersCountPerLinkAndAStartClearsThePreviousMatch) {
  eng::SceneTree tree;
  NetLink* l = NetLink::open_link(tree);
  EXPECT_EQ(NetLink::current(tree), l);
  EXPECT_EQ(l->next_seq(), 0);
  EXPECT_EQ(l->next_seq(), 1);
  EXPECT_EQ(l->next_seq(), 2);
  // Fills the link with leftovers of a match, so the empty maps and zero base checked below can
  // only come from apply_start. That call is static and is given no link, yet it has to reach the
  // open one.
  l->remote_inputs[5] = 1;
  l->remote_checks[60] = 9;
  l->base_tick = 70;
  NetLink::apply_start(PeerValue(PeerValue::Dict{{"seq", 2}}));
  EXPECT_TRUE(l->remote_inputs.empty());
  EXPECT_TRUE(l->remote_checks.empty());
  EXPECT_EQ(l->base_tick, 0);
  // Opening a second link closes the first and restarts the numbering at 0. The old pointer is
  // read before the tree steps a frame, so the closed node must still exist at that point.
  NetLink* again = NetLink::open_link(tree);
  EXPECT_TRUE(l->closed());
  EXPECT_EQ(NetLink::current(tree), again);
  EXPECT_EQ(again->next_seq(), 0);
  again->close();
  EXPECT_EQ(NetLink::current(tree), nullptr);
  tree.step_frames(1);
  NetLink::agreed_seq = 0;
  GameSettings::reset();
}

TEST(NetLink, RelayControlFrames) {
  using S = RelaySocket::State;
  // One scripted relay conversation and the exact signals it may cause. `host` is compared just
  // for rows that connect, since the role comes from the ready frame.
  struct Case {
    const char* what;
    std::vector<const char*> frames;  // nullptr closes the socket
    std::string close_reason;
    int connected, disconnected;
    std::vector<std::string> failed;
    bool host;
  };
  // Nested far past what any message of ours holds: refused whole, so its slot counts for nothing.
  const std::string deep = R"({"t":"ready","slot":0,"peer":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
  // The rows hold raw pointers, so `deep` has to outlive this table. An error frame followed by
  // the close reports one failure, not two, and likewise peer_left followed by the close gives one
  // disconnect. Only a numeric slot 0 makes a host: a missing slot or the text "0" gives a guest.
  const Case cases[] = {
      {"nested past the limit", {deep.c_str()}, "", 0, 0, {}, false},
      {"full, then the close", {R"({"t":"error","e":"full"})", nullptr}, "", 0, 0, {"full"}, false},
      {"a close without a word", {nullptr}, "", 0, 0, {"unreachable"}, false},
      {"a close with its reason", {nullptr}, "unauthorized", 0, 0, {"unauthorized"}, false},
      {"ready as host", {R"({"t":"ready","slot":0,"peer":{"name":"Amina"}})"}, "", 1, 0, {}, true},
      {"ready as guest", {R"({"t":"ready","slot":1})"}, "", 1, 0, {}, false},
      {"ready without a slot", {R"({"t":"ready"})"}, "", 1, 0, {}, false},
      {"a slot that is not a number", {R"({"t":"ready","slot":"0"})"}, "", 1, 0, {}, false},
      {"peer left after ready", {R"({"t":"ready","slot":0})", R"({"t":"peer_left"})", nullptr}, "", 1, 1, {}, true},
      {"closed after ready", {R"({"t":"ready","slot":0})", nullptr}, "", 1, 1, {}, true},
      {"peer left before ready keeps waiting", {R"({"t":"peer_left"})", R"({"t":"ready","slot":0})"}, "", 1, 0, {},
       true},
      {"not objects", {"[1,2]", "nonsense", R"({"t":5})", R"({"t":"ready","slot":1})"}, "", 1, 0, {}, false},
  };
  for (const auto& c : cases) {
    NetLink link;
    // Time stands still, so no outcome here can come from a timeout.
    link.clock = [] { return 0; };
    auto sock = std::make_unique<FakeRelay>();
    auto s = sock->s;
    link.use_relay(std::move(sock), "jeton");
    Heard h;
    h.listen(link);
    link.poll();
    EXPECT_TRUE(s->texts.empty()) << c.what;  // nothing before the socket is open
    s->st = S::OPEN;
    // The reason is set before any frame is played, so it is already in place when a row closes
    // the socket.
    s->reason = c.close_reason;
    link.poll();
    // Polling after every frame makes the link handle each one separately, so a close cannot
    // overtake the text frame before it.
    for (const char* f : c.frames) {
      if (!f) s->st = S::CLOSED;
      else s->in.push_back({false, f});
      link.poll();
    }
    // One poll beyond the last frame: a signal repeated on a socket that stays closed would raise
    // the counts.
    link.poll();
    ASSERT_FALSE(s->texts.empty()) << c.what;
    EXPECT_EQ(s->texts[0], R"({"t":"hello","token":"jeton"})") << c.what;
    EXPECT_EQ(h.connected, c.connected) << c.what;
    EXPECT_EQ(h.disconnected, c.disconnected) << c.what;
    EXPECT_EQ(h.failed, c.failed) << c.what;
    if (c.connected) {
      EXPECT_EQ(link.is_host, c.host) << c.what;
    }
  }
}

TEST(NetLink, MessagesWaitForAListenerAndStopWhenTheListenerCloses) {
  LinkPair p;
  p.link_up();
  // Nobody listens yet (a screen being replaced): the message waits for the next listener.
  inject(p, 1, PeerValue(PeerValue::Dict{{"t", "start"}, {"stage", 1}}));
  p.b->poll();
  std::vector<std::string> got;
  {
    // This listener dies with its node before the link is polled again. The message must neither
    // be delivered on registration nor be lost with the dead screen, so "old" may not appear in
    // `got`.
    eng::Node old_screen;
    p.b->on_message(&old_screen, [&](const PeerValue&) { got.push_back("old"); });
  }
  eng::Node screen;
  p.b->on_message(&screen, [&](const PeerValue& m) { got.push_back(m.text_or("t", "")); });
  p.b->poll();
  EXPECT_EQ(got, (std::vector<std::string>{"start"}));

  // A listener that closes the link in the middle of a burst: the rest is not read.
  got.clear();
  eng::Node closer;
  // Listeners add up: `screen` still records while `closer` closes the link from inside its own
  // handler. Both packets are due before the single poll, so the second is dropped because of the
  // close, not because it came late.
  p.b->on_message(&closer, [&](const PeerValue& m) {
    if (m.text_or("t", "") == "sel") p.b->close();
  });
  inject(p, 1, PeerValue(PeerValue::Dict{{"t", "sel"}}));
  inject(p, 1, PeerValue(PeerValue::Dict{{"t", "stage_cur"}}));
  p.b->poll();
  EXPECT_EQ(got, (std::vector<std::string>{"sel"}));
  EXPECT_TRUE(p.b->closed());
}

TEST(NetLink, ClosingTellsOnlyThePeerOnce) {
  LinkPair p;
  Heard ha, hb;
  ha.listen(*p.a);
  hb.listen(*p.b);
  p.link_up();
  EXPECT_EQ(ha.connected, 1);
  EXPECT_EQ(hb.connected, 1);
  // Exactly one end may be the host, whichever it is.
  EXPECT_FALSE(p.a->is_host == p.b->is_host);
  p.a->close();
  // Several rounds after the close, so that a second disconnect signal on either side would show
  // up in the counts.
  for (int i = 0; i < 3; ++i) {
    p.a->poll();
    p.b->poll();
  }
  EXPECT_EQ(ha.disconnected, 0);
  EXPECT_EQ(hb.disconnected, 1);
  EXPECT_FALSE(p.b->linked);
  // Nothing is sent while unlinked.
  const auto before = p.pipe->sent[1].size();
  p.b->send(PeerValue(PeerValue::Dict{{"t", "sel"}}));
  EXPECT_EQ(p.pipe->sent[1].size(), before);
}

namespace {
// The process id picks a block of eight ports, so test processes running side by side seldom meet:
// id 1234 gives 47900 + 34 * 8 = 48172. Later calls in the same process count up from there.
int free_udp_port() {
  static int next = 47900 + static_cast<int>(::getpid() % 400) * 8;
  return next++;
}
// Steps at least once before testing `done` when there is time, and tests it a last time after the
// deadline. With a `done` that stays false it simply runs the links for the given time, which is
// how the tests check that something does not happen.
bool pump(const std::function<void()>& step, const std::function<bool()>& done, double seconds = 5.0) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    step();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return done();
}
}  // namespace

TEST(NetLink, LocalNetworkOnLoopback) {
  NetLink::listen_address = "127.0.0.1";
  // Address and port are static settings read by host() and join(), so they must be set before
  // either call.
  NetLink::listen_port = free_udp_port();
  NetLink host, guest;
  Heard hh, hg;
  hh.listen(host);
  hg.listen(guest);
  ASSERT_EQ(host.host(), 0);
  // A malformed address is refused at once, and the same link can still join properly afterwards.
  EXPECT_NE(guest.join("300.1.1.1"), 0);
  ASSERT_EQ(guest.join("127.0.0.1"), 0);
  // Both ends live on this one thread, so the handshake moves forward only if each step polls
  // both.
  ASSERT_TRUE(pump([&] { host.poll(); guest.poll(); }, [&] { return host.linked && guest.linked; }));
  EXPECT_TRUE(host.is_host);
  EXPECT_FALSE(guest.is_host);
  std::vector<std::string> got;
  eng::Node screen;
  guest.on_message(&screen, [&](const PeerValue& m) { got.push_back(m.text_or("t", "")); });
  host.send(PeerValue(PeerValue::Dict{{"t", "sel"}, {"cursor", 3}}));
  ASSERT_TRUE(pump([&] { host.poll(); guest.poll(); }, [&] { return !got.empty(); }));
  EXPECT_EQ(got, (std::vector<std::string>{"sel"}));
  host.close();
  // The host is not polled after closing: the guest has to learn of it without further help from
  // that side.
  ASSERT_TRUE(pump([&] { guest.poll(); }, [&] { return hg.disconnected > 0; }));
  // Keeps listening a little longer to catch a second disconnect signal.
  pump([&] { guest.poll(); }, [] { return false; }, 0.2);
  EXPECT_EQ(hg.disconnected, 1);
  EXPECT_EQ(hh.disconnected, 0);
  NetLink::listen_address.clear();
  NetLink::listen_port = NetLink::PORT;
}

TEST(NetLink, APeerOfAnotherVersionIsNeverConnected) {
  NetLink::listen_address = "127.0.0.1";
  // Our host against a client of another version.
  {
    NetLink::listen_port = free_udp_port();
    NetLink host;
    Heard h;
    h.listen(host);
    ASSERT_EQ(host.host(), 0);
    eng::net::EnetLink other;
    other.version = 99;
    ASSERT_EQ(other.connect("127.0.0.1", static_cast<std::uint16_t>(NetLink::listen_port)), 0);
    // The foreign client is a bare transport with no NetLink above it, so it is serviced directly.
    // The half second always runs out, since a missing connection can be shown only by waiting for
    // it.
    pump([&] { host.poll(); other.service(); }, [] { return false; }, 0.5);
    EXPECT_EQ(h.connected, 0);
    EXPECT_FALSE(host.linked);
  }
  // Our guest against a host of another version, which turns it away.
  {
    // A new port keeps this half apart from the host opened in the block above.
    NetLink::listen_port = free_udp_port();
    eng::net::EnetLink other;
    other.version = 99;
    ASSERT_EQ(other.host(static_cast<std::uint16_t>(NetLink::listen_port), "127.0.0.1"), 0);
    NetLink guest;
    Heard h;
    h.listen(guest);
    ASSERT_EQ(guest.join("127.0.0.1"), 0);
    pump([&] { guest.poll(); other.service(); }, [] { return false; }, 0.5);
    EXPECT_EQ(h.connected, 0);
    // Being turned away is not a lost connection: disconnected belongs to links that were
    // connected first.
    EXPECT_EQ(h.disconnected, 0);
    EXPECT_FALSE(guest.linked);
  }
  NetLink::listen_address.clear();
  NetLink::listen_port = NetLink::PORT;
}
