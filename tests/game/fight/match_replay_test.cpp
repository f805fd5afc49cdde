// Recorded fights: the replay text form, the stored replays under tests/data/replays with their
// fingerprints (any change that alters a fight shows here and must be made on purpose), and the
// same fight run with 1, 2 or 3 ticks per rendered frame.
//
// To record the stored replays again after a deliberate change to the fight:
//   LEG_RECORD_REPLAYS=1 build/ci/tests/test_game --gtest_filter='MatchReplay.Stored*'
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "game/fight/sim/replay.h"
#include "tests/game/fight/match_rig.h"

namespace fight_test {
namespace {

using game::fight::HeadlessFight;
using game::fight::read_replay;
using game::fight::Replay;
using game::fight::write_replay;

// A busy fighter: approaches, pokes, jumps in, throws, fires its motion specials. The phrases
// come from a small fixed generator so that a seed always gives the same fight.
class Script {
 public:
  explicit Script(std::uint32_t seed) : s_(seed) {}
  std::string next() {
    if (queue_.empty()) phrase();
    std::string in = queue_.front();
    queue_.erase(queue_.begin());
    return in;
  }

 private:
  std::uint32_t rnd() {
    s_ = s_ * 1664525u + 1013904223u;
    return s_ >> 8;
  }
  void phrase() {
    static const std::vector<std::vector<std::string>> P = {
        {"6", "6", "6", "6", "6", "6", "6", "6"},
        {"6", "6", "6", "6", "5 lp", "5", "5", "5"},
        {"5 mp", "5", "5", "5", "5", "5"},
        {"2 lk", "2", "2", "2", "2"},
        {"2 mk", "2", "2", "2", "2", "2", "2"},
        {"9", "9", "5", "5", "5", "5", "5 mk", "5", "5", "5", "5", "5", "5", "5"},
        {"2", "3", "6 lp", "5", "5", "5", "5", "5", "5", "5"},
        {"4", "4", "2", "3", "6 mp", "5", "5", "5", "5", "5", "5"},
        {"6", "2", "3", "5 mp", "5", "5", "5", "5"},
        {"5 lp lk", "5", "5", "5"},
        {"4", "4", "4", "4", "4", "4"},
        {"1", "1", "1", "1", "1", "1"},
        {"6", "5", "6", "6", "6", "6", "6"},
        {"5", "5", "5"},
    };
    const auto& p = P[rnd() % P.size()];
    queue_.insert(queue_.end(), p.begin(), p.end());
  }
  std::uint32_t s_;
  std::vector<std::string> queue_;
};

// Records a fight of two scripted fighters until the match ends (or `limit` ticks).
Replay record(const std::string& k1, const std::string& k2, std::uint32_t seed, int limit) {
  Replay r;
  r.keys = {k1, k2};
  HeadlessFight fight(content_for(k1), content_for(k2), r.stage_min_x, r.stage_max_x, r.ground_y);
  fight.match.auto_rematch = false;
  fight.match.new_match();
  Script s1(seed), s2(seed * 7 + 3);
  std::array<game::fight::InputWord, 2> prev{};
  int after_end = 0;
  while (static_cast<int>(r.inputs.size()) < limit && after_end < 120) {
    std::array<game::fight::InputWord, 2> w{word_for(s1.next(), fight.p1.facing, prev[0]),
                                            word_for(s2.next(), fight.p2.facing, prev[1])};
    prev = w;
    r.inputs.push_back(w);
    fight.match.physics_tick(w[0], w[1]);
    int tick = fight.match.referee().tick;
    if (tick % Replay::FINGERPRINT_EVERY == 0) r.fingerprints.emplace_back(tick, fight.match.checksum());
    if (fight.match.phase() == Phase::MATCH_END) ++after_end;
  }
  return r;
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Stored {
  const char* file;
  const char* k1;
  const char* k2;
  std::uint32_t seed;
};
const Stored STORED[] = {
    {"korbelam_korbelam.lgr", "korbelam", "korbelam", 11},
    {"pelunari_dulvaran.lgr", "pelunari", "dulvaran", 23},
    {"samilore_marekoba.lgr", "samilore", "marekoba", 37},
};

TEST(MatchReplay, StoredReplaysKeepTheirFingerprints) {
  bool recording = std::getenv("LEG_RECORD_REPLAYS") != nullptr;
  for (const Stored& s : STORED) {
    SCOPED_TRACE(s.file);
    std::string path = std::string(LEG_TEST_DATA_DIR) + "/replays/" + s.file;
    if (recording) {
      std::ofstream(path, std::ios::binary) << write_replay(record(s.k1, s.k2, s.seed, 9000));
    }
    auto replay = read_replay(slurp(path));
    ASSERT_TRUE(replay) << "unreadable replay";
    EXPECT_GT(replay->fingerprints.size(), 60u);  // whole rounds, not a few seconds
    auto got = game::fight::play_replay(*replay, content_for(replay->keys[0]), content_for(replay->keys[1]));
    ASSERT_EQ(got.size(), replay->fingerprints.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      ASSERT_EQ(got[i], replay->fingerprints[i]) << "the fight differs from tick " << got[i].first
                                                 << ": if the change is meant, record the replays again";
    }
  }
}

TEST(MatchReplay, TheStoredFightsReachTheirMatchEnd) {
  // The recordings are worth keeping only if they cover whole rounds: check one by its log.
  auto replay = read_replay(slurp(std::string(LEG_TEST_DATA_DIR) + "/replays/" + STORED[0].file));
  ASSERT_TRUE(replay);
  HeadlessFight fight(content_for(replay->keys[0]), content_for(replay->keys[1]), replay->stage_min_x,
                      replay->stage_max_x, replay->ground_y);
  int rounds = 0, ends = 0, hits = 0;
  fight.match.round_end.connect([&](Fighter*, std::string_view) { ++rounds; });
  fight.match.match_end.connect([&](Fighter&) { ++ends; });
  fight.match.hit_landed.connect([&](Fighter&, const game::AttackData&, Outcome) { ++hits; });
  fight.match.auto_rematch = false;
  fight.match.new_match();
  for (const auto& w : replay->inputs) fight.match.physics_tick(w[0], w[1]);
  EXPECT_GE(rounds, 2);
  EXPECT_EQ(ends, 1);
  EXPECT_GT(hits, 20);
}

TEST(MatchReplay, TextFormRoundTripsAndRefusesDamagedFiles) {
  Replay r = record("korbelam", "pelunari", 5, 200);
  std::string text = write_replay(r);
  auto back = read_replay(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->keys, r.keys);
  EXPECT_EQ(back->inputs, r.inputs);
  EXPECT_EQ(back->fingerprints, r.fingerprints);
  EXPECT_EQ(back->fingerprints.size(), 3u);  // ticks 60, 120, 180

  auto damaged = [&](const std::string& from, const std::string& to) {
    std::string t = text;
    t.replace(t.find(from), from.size(), to);
    return read_replay(t).has_value();
  };
  EXPECT_FALSE(damaged("legendes-replay 2", "legendes-replay 3"));
  // Set-up lines keep plain words; a first version file has none where its tick count stands.
  EXPECT_TRUE(damaged("ticks 200", "setup mode versus\nticks 200"));
  EXPECT_FALSE(damaged("ticks 200", "setup stage ../1\nticks 200"));
  EXPECT_FALSE(damaged("ticks 200", "setup\nticks 200"));
  EXPECT_FALSE(damaged("legendes-replay 2\nfighters korbelam pelunari\nstage 120 2480 950\nticks 200",
                       "legendes-replay 1\nfighters korbelam pelunari\nstage 120 2480 950\nsetup mode versus\nticks 200"));
  EXPECT_FALSE(damaged("fighters korbelam", "fighters ../korbelam"));
  EXPECT_FALSE(damaged("ticks 200", "ticks 201"));
  EXPECT_FALSE(damaged("ticks 200", "ticks 99999999"));
  EXPECT_FALSE(damaged("stage 120 2480", "stage 2480 120"));
  EXPECT_FALSE(damaged("fingerprint 60", "fingerprint x60"));
  EXPECT_FALSE(read_replay("").has_value());
}

// The same input words run in frames of 1, 2 and 3 ticks: one log, one set of launch ticks.
TEST(MatchReplay, TicksPerFrameDoNotChangeTheFight) {
  Replay r = record("korbelam", "dulvaran", 41, 2400);
  std::vector<std::vector<std::string>> logs;
  std::vector<std::vector<int>> launches;
  std::vector<std::uint64_t> ends;
  for (int per_frame : {1, 2, 3}) {
    MatchRig rig("korbelam", "dulvaran", false);
    std::vector<int> launched;
    rig.p1().projectile_launched.connect([&](const game::fight::ProjectileSpawn&) { launched.push_back(rig.tick()); });
    rig.p2().projectile_launched.connect([&](const game::fight::ProjectileSpawn&) { launched.push_back(rig.tick()); });
    rig.match.new_match();
    std::size_t i = 0;
    while (i < r.inputs.size()) {
      for (int k = 0; k < per_frame && i < r.inputs.size(); ++k, ++i) rig.match.physics_tick(r.inputs[i][0], r.inputs[i][1]);
    }
    logs.push_back(rig.log);
    launches.push_back(launched);
    ends.push_back(rig.match.checksum());
  }
  EXPECT_GT(launches[0].size(), 2u);
  EXPECT_GT(logs[0].size(), 200u);
  for (int k = 1; k < 3; ++k) {
    EXPECT_EQ(logs[static_cast<std::size_t>(k)], logs[0]);
    EXPECT_EQ(launches[static_cast<std::size_t>(k)], launches[0]);
    EXPECT_EQ(ends[static_cast<std::size_t>(k)], ends[0]);
  }
}

TEST(MatchReplay, AStateSnapshotRestoresTheWholeFight) {
  Replay r = record("samilore", "marekoba", 9, 1500);
  HeadlessFight a(content_for("samilore"), content_for("marekoba"), 120, 2480, 950);
  a.match.new_match();
  for (std::size_t i = 0; i < 900; ++i) a.match.physics_tick(r.inputs[i][0], r.inputs[i][1]);
  game::fight::FightState snap = a.match.state();
  for (std::size_t i = 900; i < 1500; ++i) a.match.physics_tick(r.inputs[i][0], r.inputs[i][1]);
  std::uint64_t end = a.match.checksum();
  a.match.restore(snap);
  EXPECT_EQ(a.match.state(), snap);
  for (std::size_t i = 900; i < 1500; ++i) a.match.physics_tick(r.inputs[i][0], r.inputs[i][1]);
  EXPECT_EQ(a.match.checksum(), end);
}

// The match reads its fingerprint from where its parts live: the same value as its copied state's
// at every tick of a busy fight (projectiles in flight, supers, rounds), and alone on the stage.
TEST(MatchReplay, TheMatchFingerprintIsItsStatesAtEveryTick) {
  Replay r = record("pelunari", "dulvaran", 23, 4000);
  HeadlessFight a(content_for("pelunari"), content_for("dulvaran"), 120, 2480, 950);
  a.match.new_match();
  std::size_t with_projectiles = 0, differing = 0;
  for (const auto& w : r.inputs) {
    a.match.physics_tick(w[0], w[1]);
    with_projectiles += !a.match.projectiles().empty();
    differing += a.match.checksum() != a.match.state().checksum();
  }
  EXPECT_GT(with_projectiles, 30u);
  EXPECT_EQ(differing, 0u);
  game::fight::Fighter alone(content_for("korbelam"), 0, 1200, 950);
  game::fight::FightMatch workbench;
  workbench.setup(alone, nullptr);
  for (int t = 0; t < 120; ++t) {
    workbench.step(t % 20 == 0 ? fight_test::word_for("6 mp", 1, 0) : 0, 0);
    ASSERT_EQ(workbench.checksum(), workbench.state().checksum()) << "tick " << t;
  }
}

// The fingerprint tells apart every state that differs from a real mid-fight state in one word
// or in one bit of any word, and says nothing but the state: an equal copy has the same one.
TEST(MatchReplay, AnyOneWordOfTheStateChangesTheFingerprint) {
  Replay r = record("samilore", "marekoba", 9, 900);
  HeadlessFight a(content_for("samilore"), content_for("marekoba"), 120, 2480, 950);
  a.match.new_match();
  for (const auto& w : r.inputs) a.match.physics_tick(w[0], w[1]);
  const game::fight::FightState snap = a.match.state();
  const std::uint64_t base = snap.checksum();
  EXPECT_EQ(base, a.match.checksum());
  game::fight::FightState copy = snap;
  EXPECT_EQ(copy.checksum(), base);
  constexpr std::size_t WORDS = sizeof(game::fight::FightState) / 4;
  std::vector<std::uint64_t> seen{base};
  for (std::size_t i = 0; i < WORDS; ++i) {
    for (std::uint32_t flip : {1u, 0x80000000u, 0x00010000u, 0xffffffffu}) {
      game::fight::FightState changed = snap;
      std::uint32_t word;
      std::memcpy(&word, reinterpret_cast<const char*>(&changed) + 4 * i, 4);
      word ^= flip;
      std::memcpy(reinterpret_cast<char*>(&changed) + 4 * i, &word, 4);
      const std::uint64_t h = changed.checksum();
      ASSERT_NE(h, base) << "word " << i << " flip " << flip;
      seen.push_back(h);
    }
  }
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "two one-word changes share a fingerprint";
}

}  // namespace
}  // namespace fight_test
