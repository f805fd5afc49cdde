// A whole 99-second round (5,940 ticks) of two real fighters with the referee, from scripted
// inputs, no drawing and no sound: fight ticks per second on one core. Goal: 1,000,000.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

#include "fight_bench_util.h"
#include "game/fight/sim/replay.h"

namespace {

using game::fight::InputWord;
namespace input = game::fight::input;

using fight_bench::content;
using fight_bench::held;
using fight_bench::press;

// Screen words for a fighter on the left: walk in, poke, crouch kicks, jump-ins, a fireball.
std::vector<InputWord> loop_for(bool left) {
  int fwd = left ? input::RIGHT : input::LEFT;
  int back = left ? input::LEFT : input::RIGHT;
  std::vector<InputWord> s;
  auto add = [&](InputWord w, int n) { s.insert(s.end(), static_cast<std::size_t>(n), w); };
  add(held(fwd), 12);
  add(press(input::LP), 1);
  add(0, 10);
  add(held(input::DOWN) | press(input::LK), 1);
  add(held(input::DOWN), 12);
  add(held(input::DOWN), 1);
  add(held(input::DOWN) | held(fwd), 1);
  add(held(fwd) | press(input::LP), 1);
  add(0, 20);
  add(held(input::UP) | held(fwd), 3);
  add(0, 8);
  add(press(input::MK), 1);
  add(0, 30);
  add(held(back), 10);
  add(press(input::MP), 1);
  add(0, 14);
  return s;
}

void BM_FightRound(benchmark::State& state) {
  auto c1 = content("korbelam");
  auto c2 = content("pelunari");
  auto s1 = loop_for(true);
  auto s2 = loop_for(false);
  constexpr int ROUND = 99 * 60;
  std::int64_t ticks = 0;
  for (auto _ : state) {
    game::fight::HeadlessFight fight(c1, c2, 120, 2480, 950);
    fight.match.new_match();
    for (int t = 0; t < ROUND; ++t)
      fight.match.physics_tick(s1[static_cast<std::size_t>(t) % s1.size()], s2[static_cast<std::size_t>(t) % s2.size()]);
    benchmark::DoNotOptimize(fight.match.checksum());
    ticks += ROUND;
  }
  state.counters["ticks_per_s"] = benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FightRound)->Unit(benchmark::kMillisecond);

void BM_FightChecksum(benchmark::State& state) {
  game::fight::HeadlessFight fight(content("korbelam"), content("korbelam"), 120, 2480, 950);
  fight.match.new_match();
  for (auto _ : state) benchmark::DoNotOptimize(fight.match.checksum());
}
BENCHMARK(BM_FightChecksum);

}  // namespace
