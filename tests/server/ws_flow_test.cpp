// The quick-match queue and the room relay of the stand-in, with the engine's WebSocket client,
// and the result reports that follow a relayed session.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/net/peer_codec.h"
#include "server_suite.h"

using namespace test_server;
using eng::net::WsClient;

namespace {
// Each test logs accounts in over HTTP, connects WsProbe sockets to the queue or relay path and
// says hello with the account's token. It then pumps the sockets until a condition holds and
// compares the collected frames, close codes and slots with what the server should give. Sockets
// move only while they are pumped, so every exchange goes through join and wait. A relay session
// needs both players to have "ready" before frames count. Result reports come after the session,
// because they rest on the matches its host started.
class WsFlows : public ServerSuite<WsFlows> {
 public:
  // The tests lean on these limits: a lone player leaves the queue after 2 s and a silent socket
  // is dropped after 1 s, both well inside the waits below. The high rate keeps the many joins of
  // one account from being refused.
  static std::vector<std::string> args() { return {"--test", "--rate=100000", "--queue-timeout=2", "--hello-timeout=1"}; }

 protected:
  std::string ws_base() const { return eng::net::ws_url_from_http(server->base()); }
  // Connects and says hello with a token.
  void join(WsProbe& p, const std::string& path, const std::string& token) {
    // A failed ASSERT here returns from join only, not from the calling test, so the caller goes
    // on and fails at its own next wait.
    ASSERT_TRUE(p.ws.connect(ws_base() + path, 5.0));
    ASSERT_TRUE(pump({&p.ws}, [&] { return p.ws.state() != WsClient::State::CONNECTING; }));
    ASSERT_EQ(p.ws.state(), WsClient::State::OPEN) << p.ws.error();
    p.ws.send_text(json{{"t", "hello"}, {"token", token}}.dump());
  }
  // Collects every probe's frames before each call of the predicate, so has_text, texts and got
  // are up to date when it looks. A predicate that never holds turns this into a plain pause of s
  // seconds that still pumps the sockets.
  bool wait(std::vector<WsProbe*> ps, const std::function<bool()>& pred, double s = 5.0) {
    std::vector<WsClient*> cs;
    for (auto* p : ps) cs.push_back(&p->ws);
    return pump(cs, [&] {
      for (auto* p : ps) p->collect();
      return pred();
    }, s);
  }
  static bool closed(WsProbe& p) { return p.ws.state() == WsClient::State::CLOSED; }
};

// Finds the earliest text of type t. The is_object check comes first because value() throws on
// JSON that is not an object.
json first(const WsProbe& p, const std::string& t) {
  for (const auto& j : p.texts())
    if (j.is_object() && j.value("t", "") == t) return j;
  // Null JSON stands for "no such message"; calling value() on it throws, which fails the test
  // just the same.
  return json();
}
}  // namespace

TEST_F(WsFlows, QueuePairsTwoPlayersAndClosesWithTimeoutOrUnauthorized) {
  json pa, pb;
  std::string ta = server->login(device_key(100), &pa), tb = server->login(device_key(101), &pb);
  WsProbe a, b;
  join(a, "/api/online/queue", ta);
  a.ws.send_text("pas du json");  // ignored
  join(b, "/api/online/queue", tb);
  ASSERT_TRUE(wait({&a, &b}, [&] { return closed(a) && closed(b); }));
  json ma = first(a, "match"), mb = first(b, "match");
  // Without this check two missing messages would pass the next line, since indexing null JSON
  // gives null on both sides.
  ASSERT_TRUE(ma.is_object());
  EXPECT_EQ(ma["code"], mb["code"]);
  // The whole object is compared, so the opponent's name must be the only thing disclosed.
  EXPECT_EQ(ma["opponent"], (json{{"name", pb["name"]}}));
  EXPECT_EQ(mb["opponent"], (json{{"name", pa["name"]}}));
  EXPECT_EQ(a.ws.close_code(), 1000);

  struct Case {
    std::string token;
    int code;
    const char* reason;
  };
  // The second case reuses a player who was already paired: alone in the queue, it waits out the 2
  // s and gets 4000. The 6 s allowed below leaves room for that.
  Case cases[] = {{"bogus", 4001, "unauthorized"}, {ta, 4000, "timeout"}};
  for (const auto& c : cases) {
    WsProbe p;
    join(p, "/api/online/queue", c.token);
    ASSERT_TRUE(wait({&p}, [&] { return closed(p); }, 6.0)) << c.reason;
    EXPECT_EQ(p.ws.close_code(), c.code);
    EXPECT_EQ(p.ws.close_reason(), c.reason);
    // The queue refuses through the close code and reason alone; the relay sends an "error" text
    // as well.
    EXPECT_TRUE(p.texts().empty());
  }
}

TEST_F(WsFlows, RelayLinksTheCreatorAsHostForwardsInOrderAndReportsResults) {
  json pa, pb;
  std::string ta = server->login(device_key(110), &pa), tb = server->login(device_key(111), &pb);
  std::string tc = server->login(device_key(112));
  // The account that creates the room is the one that must get slot 0, whatever the order of
  // arrival.
  std::string code = server->post("/api/online/room", json::object(), ta).json.value("code", "");
  WsProbe a, b, c;
  // The guest comes first; the creator still hosts. Nothing travels before "ready".
  join(b, "/api/online/ws?code=" + code, tb);
  // The predicate is always false on purpose: this gives the guest's hello 0.3 s to reach the
  // server before the creator connects.
  wait({&b}, [&] { return false; }, 0.3);
  // Must never reach the host: the check further down that the host's first binary frame is "b0"
  // would fail if it did.
  b.ws.send_binary("early");
  join(a, "/api/online/ws?code=" + code, ta);
  ASSERT_TRUE(wait({&a, &b}, [&] { return a.has_text("ready") && b.has_text("ready"); }));
  EXPECT_EQ(first(a, "ready"), (json{{"t", "ready"}, {"slot", 0}, {"peer", {{"name", pb["name"]}}}}));
  EXPECT_EQ(first(b, "ready").value("slot", -1), 1);

  // A third account with a valid token and the right code is still turned away, as both places are
  // taken.
  join(c, "/api/online/ws?code=" + code, tc);
  ASSERT_TRUE(wait({&c}, [&] { return closed(c); }));
  EXPECT_EQ(first(c, "error").value("e", ""), "full");

  for (int i = 0; i < 50; ++i) {
    a.ws.send_binary("a" + std::to_string(i));
    b.ws.send_binary("b" + std::to_string(i));
  }
  // A frame of exactly MAX_FRAME bytes passes; one byte more is refused by the sending client
  // itself. The guest therefore expects 50 + 1 = 51 frames, the host 50.
  std::string big(WsClient::MAX_FRAME, 'z');
  EXPECT_TRUE(a.ws.send_binary(big));
  EXPECT_FALSE(a.ws.send_binary(big + "z"));
  auto binaries = [](const WsProbe& p) {
    std::vector<std::string> out;
    for (const auto& m : p.got)
      if (m.binary) out.push_back(m.data);
    return out;
  };
  ASSERT_TRUE(wait({&a, &b}, [&] { return binaries(b).size() == 51 && binaries(a).size() == 50; }));
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(binaries(b)[size_t(i)], "a" + std::to_string(i));
    EXPECT_EQ(binaries(a)[size_t(i)], "b" + std::to_string(i));
  }
  EXPECT_EQ(binaries(b).back(), big);

  // The host starts matches 0 and 1; a guest's start, a skipped or a repeated number count for
  // nothing, so no result beyond match 1 can be reported.
  auto start = [](int64_t seq) {
    using eng::net::PeerValue;
    return *eng::net::encode_peer(PeerValue(PeerValue::Dict{{"t", "start"}, {"seq", seq}}));
  };
  // Traced: 0 counts, the guest's 1 does not, 5 skips ahead of the expected 1 and does not, 1
  // counts, and its repeat does not. Matches 0 and 1 are then the only ones open to reports.
  a.ws.send_binary(start(0));
  b.ws.send_binary(start(1));
  a.ws.send_binary(start(2 + 3));
  a.ws.send_binary(start(1));
  a.ws.send_binary(start(1));
  // Starts that do not count are still relayed: 51 + 4 = 55 frames at the guest, 50 + 1 = 51 at
  // the host.
  ASSERT_TRUE(wait({&a, &b}, [&] { return binaries(b).size() == 55 && binaries(a).size() == 51; }));

  // The host leaves: the guest hears "peer_left"; the room is spent.
  a.ws.close();
  ASSERT_TRUE(wait({&a, &b}, [&] { return b.has_text("peer_left") && closed(b); }));
  WsProbe again;
  // Even the creator cannot reopen the room with its old code.
  join(again, "/api/online/ws?code=" + code, ta);
  ASSERT_TRUE(wait({&again}, [&] { return closed(again); }));
  EXPECT_EQ(first(again, "error").value("e", ""), "no_room");

  // Reports: members only, once per (code, seq); disagreeing reports void the match.
  struct Report {
    std::string token;
    json body;
    int status;
    const char* result;
  };
  // The order matters, as each report builds on the ones before it. For match 0 the host's report
  // is recorded, its repeat is a duplicate and the guest's equal one confirms it; for match 1 the
  // two name different winners, so it is voided.
  Report reports[] = {
      {tc, {{"code", code}, {"seq", 0}, {"winner", 0}}, 403, ""},
      {ta, {{"code", code}, {"seq", 0}, {"winner", 2}}, 400, ""},
      {ta, {{"code", code}, {"seq", -1}, {"winner", 0}}, 400, ""},
      {ta, {{"code", "ZZZZZ"}, {"seq", 0}, {"winner", 0}}, 403, ""},
      {ta, {{"code", code}, {"seq", 0}, {"winner", 0}}, 200, "recorded"},
      {ta, {{"code", code}, {"seq", 0}, {"winner", 0}}, 200, "duplicate"},
      {tb, {{"code", code}, {"seq", 0}, {"winner", 0}}, 200, "confirmed"},
      {ta, {{"code", code}, {"seq", 1}, {"winner", 1}}, 200, "recorded"},
      {tb, {{"code", code}, {"seq", 1}, {"winner", 0}}, 200, "voided"},
      {ta, {{"code", code}, {"seq", 2}, {"winner", 0}}, 403, ""},
      {ta, {{"code", code}, {"seq", 5}, {"winner", 0}}, 403, ""},
      {tb, {{"code", code}, {"seq", 2}, {"winner", 1}}, 403, ""},
  };
  for (const auto& r : reports) {
    auto res = server->post("/api/online/result", r.body, r.token);
    EXPECT_EQ(res.status, r.status) << r.body.dump();
    // Refused reports carry an empty result in the table, so only accepted ones have their status
    // compared.
    if (r.status == 200) {
      EXPECT_EQ(res.json.value("status", ""), r.result) << r.body.dump();
    }
  }
  json now_a, now_b;
  // Logging in again with the same device key fetches the account's current totals.
  server->login(device_key(110), &now_a);
  server->login(device_key(111), &now_b);
  // Only match 0 counts: winner 0 is the host's slot, so the host has 1 match and 1 win, the guest
  // 1 match and 0 wins. The voided match 1 adds nothing to either.
  EXPECT_EQ(now_a.value("matches", -1), 1);
  EXPECT_EQ(now_a.value("wins", -1), 1);
  EXPECT_EQ(now_b.value("matches", -1), 1);
  EXPECT_EQ(now_b.value("wins", -1), 0);
}

TEST_F(WsFlows, RelayRefusalsAndAMatchedPairHostsByArrival) {
  std::string ta = server->login(device_key(120)), tb = server->login(device_key(121));
  struct Case {
    std::string path, token;
    const char* error;
  };
  std::string code = server->post("/api/online/room", json::object(), ta).json.value("code", "");
  Case cases[] = {
      {"/api/online/ws?code=" + code, "bogus", "unauthorized"},
      {"/api/online/ws?code=" + code, "", "unauthorized"},  // refused, not left open
      {"/api/online/ws?code=AAAAA", tb, "no_room"},
      {"/api/online/ws", tb, "no_room"},
  };
  for (const auto& c : cases) {
    WsProbe p;
    join(p, c.path, c.token);
    ASSERT_TRUE(wait({&p}, [&] { return closed(p); })) << c.error;
    EXPECT_EQ(first(p, "error").value("e", ""), c.error);
  }
  // A created room nobody used is gone after 15 minutes.
  std::string stale = server->post("/api/online/room", json::object(), ta).json.value("code", "");
  // 901 s is one second past the 15 minutes (15 * 60 = 900), moved on the server's test clock
  // instead of waited for.
  server->post("/test/clock", json{{"advance_s", 901}});
  WsProbe late;
  join(late, "/api/online/ws?code=" + stale, ta);
  ASSERT_TRUE(wait({&late}, [&] { return closed(late); }));
  EXPECT_EQ(first(late, "error").value("e", ""), "no_room");
  // Silence after the handshake: the socket is dropped once the hello is late.
  WsProbe mute;
  // Connects directly rather than through join, which would send the hello this case has to leave
  // out.
  ASSERT_TRUE(mute.ws.connect(ws_base() + "/api/online/ws?code=" + code, 5.0));
  ASSERT_TRUE(wait({&mute}, [&] { return closed(mute); }, 5.0));
  EXPECT_TRUE(mute.got.empty());
  // A queue pair: the first to connect is slot 0.
  WsProbe qa, qb;
  join(qa, "/api/online/queue", ta);
  join(qb, "/api/online/queue", tb);
  ASSERT_TRUE(wait({&qa, &qb}, [&] { return closed(qa) && closed(qb); }));
  std::string qcode = first(qa, "match").value("code", "");
  WsProbe a, b, c;
  // The second player of the queue enters the relay first, with a 0.2 s lead, and gets slot 0.
  // Arrival at the relay decides here, not the place in the queue, unlike in a created room.
  join(b, "/api/online/ws?code=" + qcode, tb);
  wait({&b}, [&] { return false; }, 0.2);
  join(a, "/api/online/ws?code=" + qcode, ta);
  ASSERT_TRUE(wait({&a, &b}, [&] { return a.has_text("ready") && b.has_text("ready"); }));
  EXPECT_EQ(first(b, "ready").value("slot", -1), 0);
  EXPECT_EQ(first(a, "ready").value("slot", -1), 1);
  // The drop switch cuts the next sender's socket without a close: the other sees peer_left.
  server->fault({{"drop_socket", true}});
  a.ws.send_binary("x");
  ASSERT_TRUE(wait({&a, &b}, [&] { return closed(a) && b.has_text("peer_left"); }));
  // Code 0 means that no close frame arrived before the socket ended.
  EXPECT_EQ(a.ws.close_code(), 0);
}

TEST_F(WsFlows, RelayDelayAndJitterKeepTheOrderPerDirection) {
  std::string ta = server->login(device_key(130)), tb = server->login(device_key(131));
  std::string code = server->post("/api/online/room", json::object(), ta).json.value("code", "");
  // The suffix 0 selects frames sent by slot 0, here the room's creator, so the other direction
  // stays undelayed and serves as the comparison.
  server->fault({{"relay_delay_ms_0", 800}, {"relay_jitter_ms_0", 80}});
  WsProbe a, b;
  join(a, "/api/online/ws?code=" + code, ta);
  join(b, "/api/online/ws?code=" + code, tb);
  ASSERT_TRUE(wait({&a, &b}, [&] { return a.has_text("ready") && b.has_text("ready"); }));
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < 20; ++i) {
    a.ws.send_binary(std::to_string(i));
    b.ws.send_binary(std::to_string(i));
  }
  // Zero means "not reached yet": the predicate below stores each time once, when the 20th frame
  // of that direction is in.
  std::chrono::steady_clock::duration a_to_b{}, b_to_a{};
  auto count = [](const WsProbe& p) {
    int n = 0;
    for (const auto& m : p.got) n += m.binary;
    return n;
  };
  ASSERT_TRUE(wait({&a, &b}, [&] {
    if (count(a) == 20 && b_to_a == decltype(b_to_a){}) b_to_a = std::chrono::steady_clock::now() - t0;
    if (count(b) == 20 && a_to_b == decltype(a_to_b){}) a_to_b = std::chrono::steady_clock::now() - t0;
    return count(a) == 20 && count(b) == 20;
  }));
  EXPECT_GE(a_to_b, std::chrono::milliseconds(800));
  EXPECT_LT(b_to_a, a_to_b);
  int i = 0;
  for (const auto& m : b.got) {
    if (m.binary) {
      // Jitter may vary the delay of single frames but must not let one overtake another.
      EXPECT_EQ(m.data, std::to_string(i++));
    }
  }
}

TEST(WsFlowsServer, OutsideTestModeOneAccountIsNeverItsOwnOpponentAndJoinsAreRateLimited) {
  // Starts its own server, because the shared one runs with --test and a rate too high to hit.
  StandIn s({"--rate=2", "--queue-timeout=1"});
  ASSERT_TRUE(s.running());
  std::string ta = s.login(device_key(140));
  std::string ws = eng::net::ws_url_from_http(s.base());
  auto hello = [&](WsProbe& p, const std::string& path) {
    ASSERT_TRUE(p.ws.connect(ws + path, 5.0));
    ASSERT_TRUE(pump({&p.ws}, [&] { return p.ws.state() == WsClient::State::OPEN; }));
    p.ws.send_text(json{{"t", "hello"}, {"token", ta}}.dump());
  };
  auto ended = [](std::vector<WsProbe*> ps) {
    std::vector<WsClient*> cs;
    for (auto* p : ps) cs.push_back(&p->ws);
    return pump(cs, [&] {
      bool all = true;
      for (auto* p : ps) {
        // Collected on a line of its own, so that the short-circuit below cannot skip a probe once
        // one is found still open.
        p->collect();
        all = all && p->ws.state() == WsClient::State::CLOSED;
      }
      return all;
    });
  };
  WsProbe q1, q2;
  hello(q1, "/api/online/queue");
  hello(q2, "/api/online/queue");
  ASSERT_TRUE(ended({&q1, &q2}));
  EXPECT_EQ(q1.ws.close_reason(), "timeout");
  EXPECT_EQ(q2.ws.close_reason(), "timeout");
  EXPECT_FALSE(q1.has_text("match"));

  std::string code = s.post("/api/online/room", json::object(), ta).json.value("code", "");
  WsProbe j1, j2, j3;
  hello(j1, "/api/online/ws?code=" + code);
  hello(j2, "/api/online/ws?code=" + code);  // the same account again: not a second player
  ASSERT_TRUE(ended({&j2}));
  EXPECT_EQ(j2.texts().at(0).value("e", ""), "full");
  hello(j3, "/api/online/ws?code=" + code);
  ASSERT_TRUE(ended({&j3}));
  // With --rate=2 the third join is stopped by the limit, so it hears "busy" and not the "full"
  // that the second got.
  EXPECT_EQ(j3.texts().at(0).value("e", ""), "busy");
}

TEST_F(WsFlows, RelayLossLosesOnlyWhatTheGameSendsAgainOrCanDoWithout) {
  std::string ta = server->login(device_key(132)), tb = server->login(device_key(133));
  std::string code = server->post("/api/online/room", json::object(), ta).json.value("code", "");
  // Everything that may be lost is lost from the host; nothing from the guest.
  server->fault({{"relay_loss_pct_0", 100}});
  WsProbe a, b;
  join(a, "/api/online/ws?code=" + code, ta);
  join(b, "/api/online/ws?code=" + code, tb);
  ASSERT_TRUE(wait({&a, &b}, [&] { return a.has_text("ready") && b.has_text("ready"); }));
  using eng::net::PeerValue;
  auto list = [](std::vector<PeerValue> l) { return *eng::net::encode_peer(PeerValue(std::move(l))); };
  struct Case {
    const char* what;
    std::string frame;
    bool lost;
  };
  // Inputs, pings and pongs may vanish; checks and messages may not. The bare "i" is the same
  // letter as the inputs' tag but not an encoded list, so it must pass, as must the empty list.
  const Case cases[] = {
      {"inputs", list({"i", PeerValue(int64_t{0}), PeerValue(int64_t{0}), PeerValue(std::vector<int32_t>{1, 2, 3})}), true},
      {"ping", list({"p", PeerValue(int64_t{5})}), true},
      {"pong", list({"q", PeerValue(int64_t{5})}), true},
      {"check", list({"c", PeerValue(int64_t{0}), PeerValue(int64_t{60}), PeerValue(int64_t{77})}), false},
      {"message", *eng::net::encode_peer(PeerValue(PeerValue::Dict{{"t", "start"}, {"seq", 0}})), false},
      {"a frame that is no packet", "i", false},
      {"an empty list", list({}), false},
  };
  for (const auto& c : cases) {
    a.ws.send_binary(c.frame);
    b.ws.send_binary(c.frame);
  }
  // "end" is no packet either, so it survives the full loss. As order is kept, its arrival shows
  // that whatever was going to come through before it has come.
  a.ws.send_binary("end");
  b.ws.send_binary("end");
  auto binaries = [](const WsProbe& p) {
    std::vector<std::string> out;
    for (const auto& m : p.got)
      if (m.binary) out.push_back(m.data);
    return out;
  };
  ASSERT_TRUE(wait({&a, &b}, [&] {
    auto x = binaries(a), y = binaries(b);
    return !x.empty() && x.back() == "end" && !y.empty() && y.back() == "end";
  }));
  std::vector<std::string> kept, all;
  for (const auto& c : cases) {
    if (!c.lost) kept.push_back(c.frame);
    all.push_back(c.frame);
  }
  kept.push_back("end");
  all.push_back("end");
  // Comparing whole lists checks order and content together: the guest gets the kept frames only,
  // the host gets every frame.
  EXPECT_EQ(binaries(b), kept);
  EXPECT_EQ(binaries(a), all);
}
