// What the trial panel asks of the trials' tables on every rendered frame: the move and the
// notation of each step of the longest trial, looked up in the first fighter's compiled content.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#include "fight_bench_util.h"
#include "game/fight/sim/combo_trials.h"

namespace {

void BM_TrialPanelLookups(benchmark::State& state) {
  const auto content = fight_bench::content("korbelam");
  const game::fight::combo_trials::Trial* longest = &game::fight::combo_trials::TRIALS.front();
  for (const auto& t : game::fight::combo_trials::TRIALS)
    if (t.steps.size() > longest->steps.size()) longest = &t;
  std::size_t chars = 0;
  for (auto _ : state) {
    for (std::string_view key : longest->steps) {
      const game::AttackData* m = game::fight::combo_trials::move(*content, key);
      std::string n = game::fight::combo_trials::notation(*content, key);
      chars += n.size() + (m ? m->display_name.size() : 0);
    }
    benchmark::DoNotOptimize(chars);
  }
}
BENCHMARK(BM_TrialPanelLookups);

}  // namespace
