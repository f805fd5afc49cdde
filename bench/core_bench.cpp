/*
 * Times two engine basics: a frame over idle nodes and a signal with many listeners. Setup stays
 * outside the timed loops.
 */
#include <benchmark/benchmark.h>

#include "engine/core/scene_tree.h"

using namespace eng;

static void BM_EmptyFrame(benchmark::State& state) {
  SceneTree tree;
  for (int i = 0; i < 50; ++i) tree.root()->add<Node>("n" + std::to_string(i));
  for (auto _ : state) tree.frame(1.0 / 60.0);
  state.SetLabel("50 idle nodes");
}
BENCHMARK(BM_EmptyFrame);

static void BM_SignalTo100Listeners(benchmark::State& state) {
  Signal<int> sig;
  // Sized once up front, so the addresses handed to connect() stay put.
  std::vector<Trackable> listeners(100);
  long sum = 0;
  for (auto& l : listeners) sig.connect(&l, [&sum](int v) { sum += v; });
  for (auto _ : state) sig.emit(1);
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_SignalTo100Listeners);
