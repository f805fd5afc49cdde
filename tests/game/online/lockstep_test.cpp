// Two lockstep drivers over an in-memory link pair, each stepping a real fight with real
// content from scripted local inputs: both machines step the same ticks with the same words,
// the fingerprints agree through latency, loss and jitter, a difference is caught at the next
// check, and a silent or departed peer stops the fight with the right notice.
#include <gtest/gtest.h>

#include "game/core/game_settings.h"
#include "game/online/lockstep_driver.h"
#include "game/online/online_fight_overlay.h"
#include "tests/game/fight/match_rig.h"
#include "tests/game/online/lockstep_machine.h"
#include "tests/game/online/memory_pipe.h"

using game::fight::InputWord;
using game::fight::NetInput;
using game::online::LockstepDriver;
using game::online::NetLink;
using game::online::OnlineFightOverlay;
using namespace online_test;

namespace {

struct Online {
  LinkPair links;
  std::unique_ptr<Machine> a, b;
  explicit Online(int delay = 3) {
    NetLink::agreed_delay = delay;
    NetLink::agreed_seq = 0;
    links.link_up();
    a = std::make_unique<Machine>(links.a.get(), 0);
    b = std::make_unique<Machine>(links.b.get(), 1);
  }
  ~Online() {
    NetLink::agreed_delay = 3;
    NetLink::agreed_seq = 0;
    game::GameSettings::reset();
  }
  // Frames of 1/60 s: each machine runs one gated tick.
  void frames(int n, const std::function<void(int)>& each = {}) {
    for (int i = 0; i < n; ++i) {
      links.pipe->now += 16;
      a->tick();
      b->tick();
      if (each) each(i);
    }
  }
  std::size_t common() const { return std::min(a->fingerprints.size(), b->fingerprints.size()); }
  void expect_same_fight() const {
    const std::size_t n = common();
    ASSERT_GT(n, 0u);
    for (std::size_t i = 0; i < n; ++i) {
      ASSERT_EQ(a->words[i], b->words[i]) << "tick " << i;
      ASSERT_EQ(a->fingerprints[i], b->fingerprints[i]) << "tick " << i;
    }
  }
};

std::vector<std::int32_t> input_bits(const Pipe::Packet& p, std::int64_t* first) {
  auto v = eng::net::decode_peer(p.bytes);
  if (!v || !v->is_list() || v->list().size() != 4 || v->list()[0].text() != "i") return {};
  *first = v->list()[2].as_int();
  return v->list()[3].int32s();
}

}  // namespace

TEST(Lockstep, BothMachinesStepTheSameFightThroughLatencyLossAndJitter) {
  struct Case {
    const char* what;
    int latency, jitter;
    std::function<bool(int)> lose;
  };
  const Case cases[] = {
      {"no fault", 0, 0, nullptr},
      {"40 ms each way", 40, 0, nullptr},
      {"5 % loss and 100 ms of jitter", 30, 100, [](int n) { return n % 20 == 7; }},
      {"eleven packets lost in a row", 20, 0, [](int n) { return n % 50 < 11; }},
  };
  for (const auto& c : cases) {
    Online o;
    o.links.pipe->latency_ms = c.latency;
    o.links.pipe->jitter_ms = c.jitter;
    o.links.pipe->lose = c.lose;
    o.frames(1500);
    SCOPED_TRACE(c.what);
    o.expect_same_fight();
    EXPECT_GT(o.common(), 600u);
    EXPECT_EQ(o.a->driver->status(), "");
    EXPECT_EQ(o.b->driver->status(), "");
    EXPECT_GE(o.a->driver->checks_taken(), 10);
    EXPECT_FALSE(o.a->driver->desynced() || o.b->driver->desynced());
    EXPECT_TRUE(o.a->broke.empty() && o.b->broke.empty());
    // The fight really was played: the fighters moved and were hit.
    EXPECT_NE(o.a->rig.p1().x, 1200);
    EXPECT_GT(o.a->rig.count("hit_landed"), 0);
    // Local tables stay small.
    EXPECT_LE(o.a->driver->local_inputs().size(), 40u);
    EXPECT_LE(o.links.a->remote_inputs.size(), 60u);
  }
}

TEST(Lockstep, ADifferenceIsCaughtAtTheNextCheck) {
  using game::fight::Fighter;
  struct Case {
    const char* what;
    std::function<void(Fighter&)> change;
  };
  const Case cases[] = {
      {"position", [](Fighter& f) { f.x += 1; }},
      {"health", [](Fighter& f) { f.health -= 1; }},
      {"meter", [](Fighter& f) { f.meter += 5; }},
      {"state", [](Fighter& f) { f.state = game::fight::State::CROUCH; }},
  };
  for (const auto& c : cases) {
    Online o;
    o.links.pipe->latency_ms = 30;
    bool changed = false;
    std::string first_a, first_b;
    o.frames(400, [&](int) {
      if (!changed && o.b->fingerprints.size() == 130) {
        c.change(o.b->rig.p2());
        changed = true;
      }
      if (first_a.empty()) first_a = o.a->driver->status();
      if (first_b.empty()) first_b = o.b->driver->status();
    });
    ASSERT_TRUE(changed) << c.what;
    EXPECT_EQ(first_a, "DÉSYNCHRONISÉ (tick 180)") << c.what;
    EXPECT_EQ(first_b, "DÉSYNCHRONISÉ (tick 180)") << c.what;
    EXPECT_TRUE(o.a->driver->desynced()) << c.what;
    // The fight goes on.
    EXPECT_GT(o.common(), 300u) << c.what;
  }
}

TEST(Lockstep, DelayInputsAndPackets) {
  for (int delay : {3, 5, 12}) {
    SCOPED_TRACE(delay);
    Online o(delay);
    o.links.pipe->latency_ms = 200;  // nothing arrives for a while
    // Until each has seen the other in the fight, nothing is stepped or sampled, and the packets
    // carry only the ticks known to both.
    o.frames(11);
    EXPECT_TRUE(o.a->words.empty() && o.b->words.empty());
    EXPECT_TRUE(o.a->sampled.empty());
    ASSERT_FALSE(o.links.pipe->sent[0].empty());
    for (const auto& p : o.links.pipe->sent[0]) {
      if (p.channel != NetLink::CH_INPUT) continue;
      std::int64_t first = -1;
      const auto bits = input_bits(p, &first);
      EXPECT_EQ(first, 0);
      EXPECT_EQ(bits, std::vector<std::int32_t>(static_cast<std::size_t>(delay), 0));
    }
    const std::size_t before = o.links.pipe->sent[0].size();
    // Then the first `delay` ticks step at once, with no input on either side.
    for (int i = 0; i < 20 && o.a->words.size() < static_cast<std::size_t>(delay); ++i) o.frames(1);
    ASSERT_EQ(o.a->words.size(), static_cast<std::size_t>(delay));
    EXPECT_EQ(o.b->words.size(), o.a->words.size()) << "both start on the same frame";
    for (const auto& w : o.a->words) EXPECT_EQ(w, (std::array<InputWord, 2>{0, 0}));
    ASSERT_FALSE(o.a->sampled.empty());
    EXPECT_EQ(o.a->sampled.front(), delay);
    // The packet of tick 0 covers ticks 0 .. delay
    // (never more than twelve: with a delay of 12 the pre-known tick 0 is left out).
    std::int64_t first = -1;
    std::vector<std::int32_t> bits;
    for (std::size_t k = before; k < o.links.pipe->sent[0].size(); ++k) {
      bits = input_bits(o.links.pipe->sent[0][k], &first);
      if (!bits.empty() && first + static_cast<std::int64_t>(bits.size()) - 1 == delay) break;
    }
    const int from = std::max(0, delay - LockstepDriver::REDUNDANCY + 1);
    EXPECT_EQ(first, from);
    EXPECT_EQ(bits.size(), static_cast<std::size_t>(delay - from + 1));
  }
  // With a delay of 3, every packet from tick 8 on covers exactly 12 ticks.
  Online o(3);
  o.frames(200);
  int full = 0;
  for (const auto& p : o.links.pipe->sent[0]) {
    std::int64_t first = -1;
    auto bits = input_bits(p, &first);
    if (bits.empty() || first + static_cast<std::int64_t>(bits.size()) - 1 < 8 + 3) continue;
    EXPECT_EQ(bits.size(), 12u);
    ++full;
  }
  EXPECT_GT(full, 100);
}

// One copy finishes loading the fight long before the other: neither holds a tick once the
// fight has started, and a peer that never comes breaks the fight off like a silent one.
TEST(Lockstep, BothSidesStartTheFightTogether) {
  struct Case {
    int latency, delay, late_frames;
  };
  const Case cases[] = {{0, 3, 0}, {0, 3, 120}, {30, 3, 40}, {30, 3, 240}, {100, 8, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.latency << " ms, delay " << c.delay << ", " << c.late_frames << " frames late");
    Online o(c.delay);
    o.links.pipe->latency_ms = c.latency;
    // Pings have measured the round trip before the fight, as in the select screens.
    for (int i = 0; i < 120; ++i) {
      o.links.pipe->now += 16;
      o.links.a->poll();
      o.links.b->poll();
    }
    o.b.reset();
    for (int i = 0; i < c.late_frames; ++i) {
      o.links.pipe->now += 16;
      o.a->tick();
    }
    EXPECT_TRUE(o.a->words.empty());
    o.b = std::make_unique<Machine>(o.links.b.get(), 1);
    o.frames(400);
    o.expect_same_fight();
    EXPECT_GT(o.common(), 350u);
    EXPECT_EQ(o.a->driver->held_total(), 0);
    EXPECT_EQ(o.b->driver->held_total(), 0);
    EXPECT_GE(o.a->driver->start_wait(), c.late_frames);
  }
  Online o;
  o.b.reset();
  for (int i = 0; i < 500 && o.a->broke.empty(); ++i) {
    o.links.pipe->now += 16;
    o.a->tick();
  }
  EXPECT_EQ(o.a->broke, (std::vector<std::string>{LockstepDriver::LOST}));
  EXPECT_EQ(o.a->driver->start_wait(), LockstepDriver::STALL_LIMIT + 1);
}

TEST(Lockstep, ASilentPeerHoldsThenBreaksOff) {
  game::GameSettings::online = true;
  Online o;
  // (the first frame goes to seeing the peer)
  o.frames(60);
  ASSERT_EQ(o.a->driver->tick(), 59);
  // The peer's machine stops dead and the network with it.
  o.links.pipe->cut = true;
  auto alone = [&](int n) {
    for (int i = 0; i < n; ++i) {
      o.links.pipe->now += 16;
      o.a->tick();
    }
  };
  OnlineFightOverlay overlay(*o.a->driver);
  overlay.ready();
  // What already travelled is stepped; then every gate holds.
  alone(12);
  const std::int64_t held_at = o.a->driver->tick();
  ASSERT_GE(o.a->driver->stall_count(), 1);
  const auto samples_before = o.a->sampled.size();
  const int checks_before = o.a->driver->checks_taken();
  int first_notice = -1;
  for (int i = 0; i < 600 && o.a->driver->break_reason().empty(); ++i) {
    alone(1);
    overlay.process(1.0 / 60);
    if (first_notice < 0 && overlay.status_line() == "CONNEXION…") first_notice = o.a->driver->stall_count();
  }
  EXPECT_EQ(o.a->driver->tick(), held_at);
  EXPECT_EQ(first_notice, 21);
  EXPECT_EQ(o.a->driver->stall_count(), 481);
  // A held tick is sampled once and fingerprinted once.
  EXPECT_EQ(o.a->sampled.size(), samples_before);
  EXPECT_EQ(o.a->driver->checks_taken(), checks_before);
  EXPECT_EQ(o.a->driver->checks_taken(), 1);
  EXPECT_EQ(o.a->driver->break_reason(), LockstepDriver::LOST);
  EXPECT_TRUE(o.links.a->closed());
  EXPECT_FALSE(game::GameSettings::online);
  EXPECT_TRUE(overlay.dialog_open());
  EXPECT_EQ(overlay.dialog_title(), LockstepDriver::LOST);
  alone(10);
  EXPECT_EQ(o.a->driver->tick(), held_at);
}

// A faster developer clock runs more ticks in a real second; the wait for a silent peer stays
// the same real time, before the start and in play.
TEST(Lockstep, TheWaitForASilentPeerIsRealTimeWhateverTheClocksPace) {
  struct Case {
    double pace;
    bool started;
    int ticks;
  };
  for (const Case c : {Case{1, true, 481}, Case{2, true, 961}, Case{2, false, 961}, Case{4, true, 1921}}) {
    SCOPED_TRACE(testing::Message() << "pace " << c.pace << (c.started ? " in play" : " before the start"));
    LockstepDriver::clock_pace = c.pace;
    Online o;
    if (c.started) {
      o.frames(60);
      o.links.pipe->cut = true;
    } else {
      o.b.reset();
    }
    for (int i = 0; i < 4000 && o.a->broke.empty(); ++i) {
      o.links.pipe->now += 16;
      o.a->tick();
    }
    LockstepDriver::clock_pace = 1;
    EXPECT_EQ(o.a->broke, (std::vector<std::string>{LockstepDriver::LOST}));
    EXPECT_EQ(c.started ? o.a->driver->stall_count() : o.a->driver->start_wait(), c.ticks);
  }
}

TEST(Lockstep, APeerThatLeavesStopsTheFightOnce) {
  Online o;
  o.frames(100);
  o.b->driver->quit();
  EXPECT_TRUE(o.links.b->closed());
  o.frames(20);
  EXPECT_EQ(o.a->broke, (std::vector<std::string>{LockstepDriver::PEER_LEFT}));
  EXPECT_TRUE(o.b->broke.empty());
  // A driver freed before its link: the link no longer calls it.
  LinkPair p;
  p.link_up();
  {
    fight_test::MatchRig rig;
    LockstepDriver d(p.a.get(), [] { return 0u; });
    d.setup(0, rig.match);
  }
  p.b->close();
  for (int i = 0; i < 3; ++i) p.a->poll();
  EXPECT_FALSE(p.a->linked);
}

TEST(Lockstep, ASecondMatchOnTheSameLinkIgnoresTheFirstMatchsLeftovers) {
  Online o;
  o.links.pipe->latency_ms = 50;
  o.frames(250);
  // The host starts the next match while the first one's packets are still in flight.
  const eng::net::PeerValue start(eng::net::PeerValue::Dict{{"t", "start"}, {"seq", 1}, {"delay", 4}});
  o.a.reset();
  NetLink::apply_start(start);
  o.links.a->base_tick = 0;
  auto a2 = std::make_unique<Machine>(o.links.a.get(), 0);
  // The guest gets there a little later, with its old fight's tables still full.
  o.links.b->remote_inputs[3] = 0x3FF;
  o.links.b->remote_checks[60] = 1234;
  o.b.reset();
  o.links.b->remote_inputs.clear();
  o.links.b->remote_checks.clear();
  o.links.b->base_tick = 0;
  auto b2 = std::make_unique<Machine>(o.links.b.get(), 1);
  o.a = std::move(a2);
  o.b = std::move(b2);
  o.frames(600);
  o.expect_same_fight();
  EXPECT_GT(o.common(), 400u);
  EXPECT_EQ(o.a->driver->delay(), 4);
  EXPECT_EQ(o.a->driver->status(), "");
  EXPECT_EQ(o.b->driver->status(), "");
}
