// The whole fight scene at 1920×1080 on the offscreen driver: one scripted round of two
// computer-like sides (walk in, punch, kick, jump), every frame drawn and waited for. Reports
// the median and 99th-percentile frame time and the process's peak memory.
// Goals: median ≤ 16.7 ms, peak memory ≤ 250 MB.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "engine/core/scene_tree.h"
#include "engine/io/resources.h"
#include "engine/render/graphics.h"
#include "game/core/game_settings.h"
#include "game/fight/fight_scene.h"
#include "leg_res_dir.h"

namespace {

using game::fight::Fighter;
using game::fight::InputWord;
namespace input = game::fight::input;

// Walks toward the other side and cycles through its buttons once close; jumps now and then.
class ScriptedSide : public game::fight::SideController {
 public:
  ScriptedSide(const Fighter* const& other, int phase) : other_(other), phase_(phase) {}
  InputWord word(const Fighter& f, std::int64_t tick) override {
    InputWord held = 0;
    const std::int64_t t = tick + phase_;
    const bool far = other_ && std::abs(other_->x - f.x) > 340;
    if (far) held |= 1u << (f.facing > 0 ? input::RIGHT : input::LEFT);
    else if (t % 24 < 4) held |= 1u << (t % 48 < 24 ? input::LP : input::LK);
    else if (t % 24 >= 12 && t % 24 < 16) held |= 1u << input::MP;
    if (t % 300 > 290) held |= 1u << input::UP;
    const InputWord pressed = held & ~prev_;
    prev_ = held;
    return held | (pressed << input::PRESSED_SHIFT);
  }

 private:
  const Fighter* const& other_;
  int phase_;
  InputWord prev_ = 0;
};

double peak_mb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void BM_FightSceneRound(benchmark::State& state) {
  std::string error;
  auto g = eng::Graphics::open_headless(1920, 1080, error);
  if (!g) {
    state.SkipWithError(("no GL context: " + error).c_str());
    return;
  }
  if (!eng::res::is_initialised()) eng::res::init(LEG_DEFAULT_RES_DIR);
  game::GameSettings::reset();
  game::GameSettings::p2_char = "dulvaran";
  std::vector<double> ms;
  for (auto _ : state) {
    eng::SceneTree tree;
    g->attach(tree);
    tree.change_scene_to(std::make_unique<game::fight::FightScene>(), game::fight::FightScene::PATH);
    tree.frame(1.0 / 60);
    auto* scene = dynamic_cast<game::fight::FightScene*>(tree.current_scene());
    if (!scene) {
      state.SkipWithError("no fight scene");
      return;
    }
    const Fighter* p1 = scene->fighter();
    const Fighter* p2 = scene->opponent();
    scene->set_controller(0, std::make_unique<ScriptedSide>(p2, 0));
    scene->set_controller(1, std::make_unique<ScriptedSide>(p1, 7));
    bool ended = false;
    scene->fight().round_end.connect([&ended](Fighter*, std::string_view) { ended = true; });
    std::vector<std::uint8_t> px;
    // The intro, the round (its timer runs out at worst), and a second of its end.
    for (int frame = 0, after = 0; frame < 60 * 130 && after < 60; ++frame) {
      const auto t0 = std::chrono::steady_clock::now();
      tree.frame(1.0 / 60);
      g->renderer().backend().read_pixels(0, 0, 0, 1, 1, px);  // waits for the GPU
      g->present();
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      if (ended) ++after;
    }
  }
  std::sort(ms.begin(), ms.end());
  if (!ms.empty()) {
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["frames"] = static_cast<double>(ms.size());
  }
  state.counters["peak_mb"] = peak_mb();
  game::GameSettings::reset();
}
BENCHMARK(BM_FightSceneRound)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
