// The fight tick on one core, no drawing and no sound: two real fighters, the referee and the
// computer on both sides (expert level), which walks in, guards, lands hits and combos and knocks
// out, so the hit, guard and round code is in the figure. Every figure fails (skips with an
// error) if the match lost its contact: no hit, no guard, no combo or no knock-out.
// Goals: ≥ 5,000,000 ticks/s for the match with the computer on both sides; an 8-tick rollback
// (restore, 8 ticks, checksum) ≤ 1.5 µs; the checksum cheaper than one tick.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

#include "fight_bench_util.h"
#include "game/fight/sim/ai_input.h"
#include "game/fight/sim/replay.h"

namespace {

using game::fight::AiInput;
using game::fight::Fighter;
using game::fight::FightState;
using game::fight::InputWord;
using game::fight::Outcome;
using game::fight::Phase;
using game::fight::State;

using fight_bench::content;

constexpr int MATCH_CAP = 3 * 99 * 60 + 3000;  // three full rounds with their intros and ends

// Compiled once: the content is read-only and shared by every match.
const std::shared_ptr<const game::fight::FighterContent>& compiled(int side) {
  static const std::array<std::shared_ptr<const game::fight::FighterContent>, 2> c{content("korbelam"), content("pelunari")};
  return c[static_cast<std::size_t>(side)];
}

// A headless match between the computer on both sides, with what the fight did counted.
struct ComputerMatch {
  game::fight::HeadlessFight fight{compiled(0), compiled(1), 120, 2480, 950};
  std::array<AiInput, 2> ai{AiInput(AiInput::SEED_FIGHT), AiInput(AiInput::SEED_FIGHT + 1)};
  std::array<State, 2> before{};
  bool over = false;
  int hits = 0, blocks = 0, combo_hits = 0, kos = 0;

  ComputerMatch() {
    auto& m = fight.match;
    m.auto_rematch = false;
    for (int s = 0; s < 2; ++s) {
      AiInput& a = ai[static_cast<std::size_t>(s)];
      a.opponent = &m.side(1 - s);
      a.projectiles = &m.projectiles();
      a.level = game::fight::Level::EXPERT;
      a.set_character(s == 0 ? "korbelam" : "pelunari", m.side(s));
    }
    m.hit_landed.connect([this](Fighter& d, const game::AttackData&, Outcome o) {
      if (o == Outcome::BLOCKED) ++blocks;
      if (o != Outcome::HIT) return;
      ++hits;
      if (before[static_cast<std::size_t>(d.side())] == State::HITSTUN) ++combo_hits;
    });
    m.ko.connect([this](Fighter&) { ++kos; });
    m.match_end.connect([this](Fighter&) { over = true; });
    m.stepped.connect([this] {
      before = {fight.match.side(0).state, fight.match.side(1).state};
    });
    m.new_match();
  }

  std::array<InputWord, 2> words() {
    std::array<InputWord, 2> w{};
    for (int s = 0; s < 2; ++s)
      if (game::fight::polled_next_tick(fight.match, s))
        w[static_cast<std::size_t>(s)] = ai[static_cast<std::size_t>(s)].poll(fight.match.side(s));
    return w;
  }
  // Plays to the match's end (or the cap); returns the ticks stepped.
  int play(std::vector<std::array<InputWord, 2>>* record = nullptr) {
    int t = 0;
    for (; t < MATCH_CAP && !over; ++t) {
      const auto w = words();
      if (record) record->push_back(w);
      fight.match.physics_tick(w[0], w[1]);
    }
    return t;
  }
  bool honest() const { return hits > 0 && blocks > 0 && combo_hits > 0 && kos > 0; }
};

void BM_FightRound(benchmark::State& state) {
  std::int64_t ticks = 0;
  int hits = 0, blocks = 0, combos = 0, kos = 0, matches = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto m = std::make_unique<ComputerMatch>();
    state.ResumeTiming();
    ticks += m->play();
    benchmark::DoNotOptimize(m->fight.match.checksum());
    state.PauseTiming();
    if (!m->honest()) {
      state.SkipWithError("the match had no hit, guard, combo or knock-out");
      return;
    }
    hits += m->hits, blocks += m->blocks, combos += m->combo_hits, kos += m->kos, ++matches;
    m.reset();
    state.ResumeTiming();
  }
  state.counters["ticks_per_s"] = benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
  const double n = matches;
  state.counters["ticks_per_match"] = static_cast<double>(ticks) / n;
  state.counters["hits"] = hits / n;
  state.counters["blocks"] = blocks / n;
  state.counters["combo_hits"] = combos / n;
  state.counters["kos"] = kos / n;
}
BENCHMARK(BM_FightRound)->Unit(benchmark::kMillisecond);

// The rollback a peer does when a late input arrives: back to a snapshot in mid-fight, the same
// eight ticks again, the fingerprint.
void BM_FightRollback8(benchmark::State& state) {
  ComputerMatch m;
  std::vector<std::array<InputWord, 2>> inputs;
  m.play(&inputs);
  if (!m.honest()) {
    state.SkipWithError("the match had no hit, guard, combo or knock-out");
    return;
  }
  // Again from the start to the middle of the match, where both fighters are busy.
  ComputerMatch again;
  const std::size_t mid = inputs.size() / 2;
  for (std::size_t t = 0; t < mid; ++t) again.fight.match.physics_tick(inputs[t][0], inputs[t][1]);
  const FightState snap = again.fight.match.state();
  for (auto _ : state) {
    again.fight.match.restore(snap);
    for (std::size_t t = mid; t < mid + 8; ++t) again.fight.match.physics_tick(inputs[t][0], inputs[t][1]);
    benchmark::DoNotOptimize(again.fight.match.checksum());
  }
}
BENCHMARK(BM_FightRollback8);

void BM_FightChecksum(benchmark::State& state) {
  game::fight::HeadlessFight fight(content("korbelam"), content("korbelam"), 120, 2480, 950);
  fight.match.new_match();
  for (auto _ : state) benchmark::DoNotOptimize(fight.match.checksum());
}
BENCHMARK(BM_FightChecksum);

}  // namespace
