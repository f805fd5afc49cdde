// Two real fighters stepped from a scripted input loop, no drawing: the fighter's share of a
// whole fight tick (the goal for the whole tick, referee included, is about a microsecond).
#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "fight_bench_util.h"
#include "game/fight/sim/fighter.h"

namespace {

using game::fight::Fighter;
using game::fight::InputWord;
namespace input = game::fight::input;

using fight_bench::content;
using fight_bench::held;
using fight_bench::press;

// A 64-tick loop of walking, crouching, a motion with its button, jumps and normals.
std::array<InputWord, 64> script() {
  std::array<InputWord, 64> s{};
  for (int i = 0; i < 64; ++i) {
    int phase = i / 8;
    switch (phase) {
      case 0: s[i] = held(input::RIGHT); break;
      case 1: s[i] = held(input::DOWN) | (i % 8 == 7 ? press(input::MP) : 0); break;
      case 2: s[i] = i % 8 < 3 ? held(input::DOWN) : i % 8 < 5 ? held(input::DOWN) | held(input::RIGHT)
                                                                 : held(input::RIGHT) | (i % 8 == 7 ? press(input::LP) : 0);
        break;
      case 3: s[i] = i % 8 == 0 ? held(input::UP) | held(input::RIGHT) : 0; break;
      case 4: s[i] = i % 8 == 2 ? press(input::MK) : 0; break;
      case 5: s[i] = held(input::LEFT); break;
      case 6: s[i] = i % 2 ? press(input::LP) : 0; break;
      default: s[i] = i % 8 == 4 ? press(input::LP) | press(input::LK) : 0;
    }
  }
  return s;
}

void BM_TwoFightersTick(benchmark::State& state) {
  Fighter p1(content("korbelam"), 0, 750, 950);
  Fighter p2(content("pelunari"), 1, 1150, 950);
  for (Fighter* f : {&p1, &p2}) {
    f->training = false;
    f->stage_min_x = 120;
    f->stage_max_x = 2480;
  }
  long events = 0;
  p1.sound.connect([&](std::string_view) { ++events; });
  p2.sound.connect([&](std::string_view) { ++events; });
  const auto s = script();
  std::size_t i = 0;
  for (auto _ : state) {
    InputWord w = s[i % s.size()];
    // Side 2 mirrors the script (its forward is left).
    InputWord m = (w & ~(held(input::LEFT) | held(input::RIGHT))) | ((w & held(input::LEFT)) << 1) |
                  ((w & held(input::RIGHT)) >> 1);
    p1.step(w);
    p2.step(m);
    p1.projectile_gone(p1.projectile_serial);
    p2.projectile_gone(p2.projectile_serial);
    benchmark::DoNotOptimize(p1.current_hurtbox());
    benchmark::DoNotOptimize(p2.active_hitbox());
    ++i;
  }
  benchmark::DoNotOptimize(events);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.SetLabel("two fighters per iteration");
}
BENCHMARK(BM_TwoFightersTick);

void BM_FighterSnapshotAndChecksum(benchmark::State& state) {
  Fighter f(content("korbelam"), 0, 750, 950);
  for (auto _ : state) {
    game::fight::FighterState snap = f;
    benchmark::DoNotOptimize(snap.checksum());
  }
}
BENCHMARK(BM_FighterSnapshotAndChecksum);

}  // namespace
