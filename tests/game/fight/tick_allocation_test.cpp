// The fight tick takes no memory from the heap: whole computer matches of every character, with
// hits, guards, supers, knock-outs and round changes, and a rollback (snapshot, eight ticks,
// restore, the same eight again) every second, counted by the test program's operator new.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/support/new_probe.h"
#include "game/fight/sim/ai_input.h"
#include "game/fight/sim/replay.h"
#include "tests/game/fight/fight_rig.h"

namespace fight_test {
namespace {

using game::fight::AiInput;
using game::fight::FightState;
using game::fight::HeadlessFight;
using game::fight::Level;
using game::fight::Phase;

// Counts what the marked thread allocates between construction and `taken()`.
class Counted {
 public:
  Counted() : start_(test_support::counted_allocs()) { test_support::count_this_thread(true); }
  ~Counted() { test_support::count_this_thread(false); }
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;
  int taken() const { return test_support::counted_allocs() - start_; }

 private:
  int start_;
};

struct Played {
  int ticks = 0, allocations = 0, hits = 0, kos = 0, rollbacks = 0;
  bool replayed_alike = true;
};

Played play(const std::string& k1, const std::string& k2) {
  HeadlessFight f(content_for(k1), content_for(k2), 120, 2480, 950);
  std::array<AiInput, 2> ai{AiInput(AiInput::SEED_FIGHT), AiInput(AiInput::SEED_FIGHT + 1)};
  for (int s = 0; s < 2; ++s) {
    AiInput& a = ai[static_cast<std::size_t>(s)];
    a.opponent = &f.match.side(1 - s);
    a.projectiles = &f.match.projectiles();
    a.level = Level::EXPERT;
    a.set_character(s == 0 ? k1 : k2, f.match.side(s));
  }
  Played p;
  // Listeners like the scene's, which only look at what they are given.
  int heard = 0;
  f.match.sound.connect([&](std::string_view n, game::Point) { heard += static_cast<int>(n.size()); });
  f.match.voice.connect([&](std::string_view n, game::Point, Fighter&) { heard += static_cast<int>(n.size()); });
  f.match.hit_landed.connect([&](Fighter&, const game::AttackData&, Outcome o) { p.hits += o == Outcome::HIT; });
  f.match.ko.connect([&](Fighter&) { ++p.kos; });
  f.match.impact.connect([&](game::Point, int, bool, int) { ++heard; });
  f.match.auto_rematch = false;
  f.match.new_match();
  std::vector<std::array<game::fight::InputWord, 2>> words;
  words.reserve(8);
  int after_end = 0;
  Counted counted;
  for (; p.ticks < 3 * 99 * 60 + 3000 && after_end < 120; ++p.ticks) {
    if (f.match.phase() == Phase::MATCH_END) ++after_end;
    std::array<game::fight::InputWord, 2> w{};
    for (int s = 0; s < 2; ++s)
      if (game::fight::polled_next_tick(f.match, s))
        w[static_cast<std::size_t>(s)] = ai[static_cast<std::size_t>(s)].poll(f.match.side(s));
    if (p.ticks % 60 == 30) {
      // The rollback a peer makes: the same words from the snapshot give the same fight.
      const FightState snap = f.match.state();
      words.clear();
      words.push_back(w);
      for (int i = 1; i < 8; ++i) words.push_back({});
      for (const auto& ws : words) f.match.physics_tick(ws[0], ws[1]);
      const std::uint64_t first = f.match.checksum();
      f.match.restore(snap);
      for (const auto& ws : words) f.match.physics_tick(ws[0], ws[1]);
      p.replayed_alike = p.replayed_alike && f.match.checksum() == first && f.match.state() != snap;
      ++p.rollbacks;
      continue;
    }
    f.match.physics_tick(w[0], w[1]);
  }
  p.allocations = counted.taken();
  EXPECT_GT(heard, 0);
  return p;
}

TEST(TickAllocation, WholeComputerMatchesOfEveryCharacterTakeNothingFromTheHeap) {
  const std::vector<std::string> keys = {"korbelam", "pelunari", "dulvaran", "samilore", "marekoba"};
  // Once for what is made on first use for the whole program (interned sound names).
  play("korbelam", "marekoba");
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string& k1 = keys[i];
    const std::string& k2 = keys[(i + 1) % keys.size()];
    SCOPED_TRACE(k1 + " vs " + k2);
    const Played p = play(k1, k2);
    EXPECT_GT(p.hits, 0);
    EXPECT_GT(p.kos, 0);
    EXPECT_GT(p.rollbacks, 10);
    EXPECT_TRUE(p.replayed_alike);
    EXPECT_EQ(p.allocations, 0) << "in " << p.ticks << " ticks";
  }
}

}  // namespace
}  // namespace fight_test
