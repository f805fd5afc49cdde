// The whole fight scene at 1920×1080 on the offscreen driver (software GL here): one whole match
// of the computer against itself, every frame drawn and waited for. Reports the median,
// 99th-percentile and longest frame, the frames over one 60 Hz frame, the pictures decoded
// inside the match, and the process's memory: its peak (and the peak while the splash prepared
// the fight), and at the start of the first and the last round (a match that holds its pictures
// stays flat), beside the fight's sound table, the most decoded pixels that waited for their
// texture and the font's atlas pages; at each round, what is resident is also split into the
// process's own memory and the pages of mapped files (llvmpipe's LLVM is most of those), and
// the heap into what is in use and what is free but kept.
// Goals on software GL: median ≤ 7 ms, 99th percentile ≤ 10 ms, no frame over 16.7 ms,
// no decode, peak memory ≤ 200 MB (10⁶ bytes) and flat from the first round to the last.
// LEG_BENCH_SHORT=1 draws two frames only (memory figures); LEG_BENCH_LIST=1 lists the held
// pictures by the bytes they store; LEG_BENCH_STAGE=0..2 fights on that stage (default the
// savanna).
//
// And the switch from the VS screen to the fight: the frame that takes the prepared fight and
// builds the scene, then the frame that draws its first picture, beside a splash frame and the
// fight's next frames. Goal: both under one frame (16.7 ms).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "engine/audio/audio_stream.h"
#include "engine/core/rng.h"
#include "engine/core/scene_tree.h"
#include "engine/io/resources.h"
#include "engine/os/os.h"
#include "engine/render/font.h"
#include "engine/render/graphics.h"
#include "engine/render/image.h"
#include "engine/render/node2d.h"
#include "engine/render/canvas.h"
#include "engine/render/texture_cache.h"
#include "game/core/game_settings.h"
#include "game/fight/fight_controllers.h"
#include "game/fight/fight_scene.h"
#include "game/fight/fight_sfx.h"
#include "game/fight/stage.h"
#include "game/frontend/fight_preload.h"
#include "game/frontend/vs_screen.h"
#include "leg_res_dir.h"

namespace {

using game::fight::FightScene;
using game::fight::Fighter;

double peak_mb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) * 1024.0 / 1e6;
}

double resident_mb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

// Of what is resident, the process's own memory (heap, stacks, anonymous maps) and the pages of
// mapped files (the program, its libraries: llvmpipe's LLVM and driver above all), in MB.
std::pair<double, double> resident_own_and_files_mb() {
  double own = 0, files = 0;
  if (FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, f)) {
      if (std::sscanf(line, "RssAnon: %ld", &kb) == 1) own += static_cast<double>(kb) * 1024 / 1e6;
      if (std::sscanf(line, "RssShmem: %ld", &kb) == 1) own += static_cast<double>(kb) * 1024 / 1e6;
      if (std::sscanf(line, "RssFile: %ld", &kb) == 1) files = static_cast<double>(kb) * 1024 / 1e6;
    }
    std::fclose(f);
  }
  return {own, files};
}

double ms_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

double cpu_ms_now() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// One drawn frame, waited for.
double timed_frame(eng::Graphics& g, eng::SceneTree& tree, std::vector<std::uint8_t>& px) {
  const auto t0 = std::chrono::steady_clock::now();
  tree.frame(1.0 / 60);
  g.renderer().backend().read_pixels(0, 0, 0, 1, 1, px);  // waits for the GPU
  g.present();
  return ms_since(t0);
}

// The splash's frames, while the worker prepares: a few milliseconds of texture making each,
// and drawn frames that warm the renderer up for the fight's pictures, under a background. The
// longest of those frames, in milliseconds.
double prepare_as_the_splash_does(game::FightPreload& preload, eng::Graphics& g, eng::SceneTree& tree) {
  preload.warm_palettes(FightScene::chosen_setup().palettes);
  auto splash = std::make_unique<eng::Node2D>("Splash");
  splash->add<game::FightWarmUp>(preload);
  auto* background = splash->add<eng::Node2D>("Background");
  background->on_draw = [](eng::Canvas& c) { c.draw_rect({0, 0, 1920, 1080}, eng::Color{0.05f, 0.07f, 0.2f, 1}); };
  tree.change_scene_to(std::move(splash));
  std::vector<std::uint8_t> px;
  double longest = 0;
  auto frame = [&] {
    const auto t0 = std::chrono::steady_clock::now();
    preload.pump(game::VsScreen::UPLOAD_MS_PER_FRAME);
    tree.frame(1.0 / 60);
    g.renderer().backend().read_pixels(0, 0, 0, 1, 1, px);  // a window's swap waits likewise
    g.present();
    longest = std::max(longest, ms_since(t0));
  };
  while (preload.status() != game::FightPreload::Status::DONE) {
    frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
  preload.wait();
  for (int f = 0; f < 200; ++f) frame();
  return longest;
}

// A hidden 1080p window, the resources and the fight this file measures (the first fighter
// against "dulvaran"); null, with the benchmark skipped, when there is no GL context.
std::unique_ptr<eng::Graphics> open_fight_bench(benchmark::State& state) {
  eng::os::tune_allocator();  // as the game's main does
  std::string error;
  auto g = eng::Graphics::open_headless(1920, 1080, error);
  if (!g) {
    state.SkipWithError(("no GL context: " + error).c_str());
    return nullptr;
  }
  if (!eng::res::is_initialised()) eng::res::init(LEG_DEFAULT_RES_DIR);
  game::GameSettings::reset();
  game::GameSettings::p2_char = "dulvaran";
  FightScene::register_scene();
  return g;
}

void BM_FightSceneMatch(benchmark::State& state) {
  auto g = open_fight_bench(state);
  if (!g) return;
  if (const char* stage = std::getenv("LEG_BENCH_STAGE")) game::GameSettings::stage = game::GameSettings::valid_stage(std::atoll(stage));
  std::vector<double> ms;
  double first_round_mb = 0, last_round_mb = 0;
  std::pair<double, double> first_round_split, last_round_split;
  std::pair<double, double> first_round_heap, last_round_heap;  // in use, free but kept
  std::uint64_t decodes = 0;
  int rounds = 0;
  double slowest_ms = 0;
  int slowest_frame = -1;
  for (auto _ : state) {
    eng::SceneTree tree;
    g->attach(tree);
    // As the VS screen does: the fight prepared in the background, then taken.
    state.counters["start_MB"] = resident_mb();
    game::FightPreload preload;
    preload.start_fight(FightScene::PATH, {game::GameSettings::p1_key(), game::GameSettings::p2_key()},
                        game::GameSettings::stage_entry().scene);
    prepare_as_the_splash_does(preload, *g, tree);
    state.counters["decoded_MB"] = resident_mb();
    state.counters["splash_peak_MB"] = peak_mb();
    state.counters["queue_peak_MB"] = static_cast<double>(preload.queue_peak_bytes()) / 1e6;
    tree.change_scene_to(preload.take(), FightScene::PATH);
    state.counters["taken_MB"] = resident_mb();
    std::vector<std::uint8_t> px;
    // The switch frame on its own: here it also waits for the uploads' GPU work, which the
    // game's splash frames absorb (BM_VsToFightSwitch times the switch as the game makes it).
    const double switch_ms = timed_frame(*g, tree, px);
    state.counters["switch_frame_ms"] = switch_ms;
    state.counters["first_frame_MB"] = resident_mb();
    if (eng::FontPtr font = eng::default_font()) state.counters["font_pages_first"] = static_cast<double>(font->page_count());
    auto* scene = dynamic_cast<FightScene*>(tree.current_scene());
    if (!scene) {
      state.SkipWithError("no fight scene");
      return;
    }
    double held = 0;
    for (const auto& t : scene->held_pictures()) held += static_cast<double>(t->stored_bytes()) / 1e6;
    state.counters["held_MB"] = held;
    // The fight's sound table as the fight holds it (its two fighters' sounds).
    double sound_bytes = 0;
    std::set<const eng::AudioStream*> counted;
    for (const auto& [name, entry] : scene->sfx()->table())
      for (const auto& v : entry.variants)
        if (const auto* pcm = dynamic_cast<const eng::AudioStreamPcm*>(v.get()); pcm && counted.insert(pcm).second)
          sound_bytes += static_cast<double>(pcm->bytes());
    state.counters["sounds_MB"] = sound_bytes / 1e6;
    if (std::getenv("LEG_BENCH_LIST")) {
      std::vector<std::pair<double, std::string>> rows;
      for (const auto& t : scene->held_pictures())
        rows.emplace_back(static_cast<double>(t->stored_bytes()) / 1e6, t->label() + " " + std::to_string(t->width()) + "x" + std::to_string(t->height()));
      std::sort(rows.rbegin(), rows.rend());
      for (const auto& [mb, what] : rows) std::fprintf(stderr, "%8.2f %s\n", mb, what.c_str());
    }
    const int limit = std::getenv("LEG_BENCH_SHORT") ? 2 : 60 * 60 * 6;
    game::fight::ComputerSpec own{FightScene::AI_SEED + 1, scene->opponent(), game::GameSettings::p1_key(),
                                  scene->fighter(), &scene->fight()};
    scene->set_controller(0, std::make_unique<game::fight::ComputerController>(own));
    bool over = false;
    scene->fight().match_end.connect([&over](Fighter&) { over = true; });
    scene->fight().round_intro.connect([&](int n, bool) {
      ++rounds;
      (n == 1 ? first_round_mb : last_round_mb) = resident_mb();
      (n == 1 ? first_round_split : last_round_split) = resident_own_and_files_mb();
      const struct mallinfo2 mi = mallinfo2();
      (n == 1 ? first_round_heap : last_round_heap) = {static_cast<double>(mi.uordblks + mi.hblkhd) / 1e6,
                                                       static_cast<double>(mi.fordblks) / 1e6};
    });
    const std::uint64_t decodes_before = eng::TextureCache::decodes();
    // The match, and two seconds of its end; three full rounds at worst.
    for (int frame = 0, after = 0; frame < limit && after < 120; ++frame) {
      ms.push_back(timed_frame(*g, tree, px));
      // Where the slowest frame falls tells a one-off (the first frames) from a recurring cost.
      if (ms.back() > slowest_ms) {
        slowest_ms = ms.back();
        slowest_frame = frame;
      }
      if (over) ++after;
    }
    decodes += eng::TextureCache::decodes() - decodes_before;
  }
  std::sort(ms.begin(), ms.end());
  if (!ms.empty()) {
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["max_ms"] = ms.back();
    state.counters["max_at_frame"] = slowest_frame;
    state.counters["over_16.7ms"] = static_cast<double>(ms.end() - std::upper_bound(ms.begin(), ms.end(), 1000.0 / 60));
    state.counters["frames"] = static_cast<double>(ms.size());
  }
  state.counters["decodes"] = static_cast<double>(decodes);
  state.counters["rounds"] = rounds;
  state.counters["round1_MB"] = first_round_mb;
  if (eng::FontPtr font = eng::default_font()) state.counters["font_pages"] = static_cast<double>(font->page_count());
  state.counters["last_round_MB"] = last_round_mb;
  state.counters["round1_own_MB"] = first_round_split.first;
  state.counters["round1_files_MB"] = first_round_split.second;
  state.counters["last_round_own_MB"] = last_round_split.first;
  state.counters["last_round_files_MB"] = last_round_split.second;
  state.counters["round1_heap_used_MB"] = first_round_heap.first;
  state.counters["round1_heap_free_MB"] = first_round_heap.second;
  state.counters["last_round_heap_used_MB"] = last_round_heap.first;
  state.counters["last_round_heap_free_MB"] = last_round_heap.second;
  state.counters["peak_MB"] = peak_mb();
  game::GameSettings::reset();
}
BENCHMARK(BM_FightSceneMatch)->Unit(benchmark::kSecond)->Iterations(1);

// Apart, so that an instruction count (valgrind --tool=callgrind --collect-atstart=no
// --toggle-collect='*draw_and_wait*' --dump-before='*part_measured*', with LP_NUM_THREADS=0 and
// LEG_BENCH_FRAMES=2) gives each part's work whatever the machine's load.
[[gnu::noinline]] void draw_and_wait(eng::Graphics& g, eng::SceneTree& tree, std::vector<std::uint8_t>& px) {
  g.renderer().render_tree(tree);
  g.renderer().backend().read_pixels(0, 0, 0, 1, 1, px);
  g.present();
}
// The first frames, outside the count (the software renderer compiles its variants there);
// its own body, so that the compiler cannot fold it into the one above.
[[gnu::noinline]] void draw_unmeasured(eng::Graphics& g, eng::SceneTree& tree, std::vector<std::uint8_t>& px) {
  g.renderer().render_tree(tree);
  g.renderer().backend().read_pixels(0, 0, 0, 2, 2, px);
  g.present();
}
[[gnu::noinline]] void part_measured(const char* part) { asm volatile("" : : "r"(part) : "memory"); }

// Where a fight frame's time goes, on each stage (arg: 0 savanna, 1 dojo, 2 fortress): ten
// seconds into a match of the computer against itself, the same frame drawn again and again
// whole, then without the stage, without each of its pictures, without the HUD, and with
// nothing but the stage. Medians of
// the drawn-and-waited-for frames; the parts are differences of those medians.
void BM_FightFrameParts(benchmark::State& state) {
  auto g = open_fight_bench(state);
  if (!g) return;
  game::GameSettings::stage = static_cast<int>(state.range(0));
  eng::visual_rng().set_seed(35);  // the same sparks and rain from one build to the next
  std::vector<std::uint8_t> px;
  for (auto _ : state) {
    eng::SceneTree tree;
    g->attach(tree);
    game::FightPreload preload;
    preload.start_fight(FightScene::PATH, {game::GameSettings::p1_key(), game::GameSettings::p2_key()},
                        game::GameSettings::stage_entry().scene);
    prepare_as_the_splash_does(preload, *g, tree);
    tree.change_scene_to(preload.take(), FightScene::PATH);
    tree.frame(1.0 / 60);
    auto* scene = dynamic_cast<FightScene*>(tree.current_scene());
    if (!scene) {
      state.SkipWithError("no fight scene");
      return;
    }
    game::fight::ComputerSpec own{FightScene::AI_SEED + 1, scene->opponent(), game::GameSettings::p1_key(),
                                  scene->fighter(), &scene->fight()};
    scene->set_controller(0, std::make_unique<game::fight::ComputerController>(own));
    // Ten seconds of the match, not drawn.
    g->renderer().detach();
    for (int f = 0; f < 600; ++f) tree.frame(1.0 / 60);
    g->attach(tree);
    for (int f = 0; f < 3; ++f) draw_unmeasured(*g, tree, px);  // the renderer's first variants
    // LEG_BENCH_SHOT=folder: the frame measured, as a picture, to compare builds with.
    if (const char* dir = std::getenv("LEG_BENCH_SHOT")) {
      eng::Image shot;
      if (g->renderer().read_frame(shot))
        shot.save_png(std::string(dir) + "/fight_frame_stage" + std::to_string(state.range(0)) + ".png");
    }
    const char* frames_env = std::getenv("LEG_BENCH_FRAMES");
    const int frames = std::clamp(frames_env ? std::atoi(frames_env) : 40, 1, 1000);
    // Wall time, and the CPU time of every thread of the process (the software renderer's
    // too), which a loaded machine stretches less.
    std::vector<std::pair<std::string, double>> cpu;
    const auto same_frame = [&](const char* part) {
      std::vector<double> ms, cpu_ms;
      for (int i = 0; i < frames; ++i) {
        const double c0 = cpu_ms_now();
        const auto t0 = std::chrono::steady_clock::now();
        draw_and_wait(*g, tree, px);
        ms.push_back(ms_since(t0));
        cpu_ms.push_back(cpu_ms_now() - c0);
      }
      part_measured(part);
      std::sort(ms.begin(), ms.end());
      std::sort(cpu_ms.begin(), cpu_ms.end());
      cpu.emplace_back(part, cpu_ms[cpu_ms.size() / 2]);
      return ms[ms.size() / 2];
    };
    std::vector<eng::Node2D*> others;
    for (std::size_t i = 0; i < scene->child_count(); ++i)
      if (auto* n = dynamic_cast<eng::Node2D*>(scene->child(i)); n && n != static_cast<eng::Node2D*>(scene->stage()) && n->visible())
        others.push_back(n);
    const double whole = same_frame("frame");
    state.counters["draw_calls"] = static_cast<double>(g->renderer().backend().draw_calls());
    scene->stage()->set_visible(false);
    const double no_stage = same_frame("no_stage");
    scene->stage()->set_visible(true);
    // Each of the stage's pictures (its layers, back to front, and the haze) by itself.
    std::vector<eng::Sprite2D*> pictures;
    for (std::size_t i = 0; scene->stage()->layer_sprite(i); ++i) pictures.push_back(scene->stage()->layer_sprite(i));
    if (scene->stage()->haze()) pictures.push_back(scene->stage()->haze());
    for (std::size_t i = 0; i < pictures.size(); ++i) {
      pictures[i]->set_visible(false);
      const std::string name = pictures[i] == scene->stage()->haze() ? "haze" : "layer" + std::to_string(i);
      state.counters[name + "_ms"] = whole - same_frame(name.c_str());
      pictures[i]->set_visible(true);
    }
    scene->hud_layer()->set_visible(false);
    const double no_hud = same_frame("no_hud");
    for (eng::Node2D* n : others) n->set_visible(false);
    const double stage_only = same_frame("stage_only");
    scene->stage()->set_visible(false);
    const double nothing = same_frame("empty");
    state.counters["frame_ms"] = whole;
    state.counters["stage_ms"] = whole - no_stage;
    state.counters["hud_ms"] = whole - no_hud;
    state.counters["stage_only_ms"] = stage_only;
    state.counters["empty_ms"] = nothing;
    state.counters["rest_ms"] = no_hud - stage_only;
    for (const auto& [part, c] : cpu) state.counters[part + "_cpu_ms"] = c;
  }
  game::GameSettings::reset();
}
BENCHMARK(BM_FightFrameParts)->DenseRange(0, 2)->Unit(benchmark::kSecond)->Iterations(1);

// The frame of the switch to a fight prepared in the background (arg 1), or built from nothing in
// that frame (arg 0, for comparison).
void BM_VsToFightSwitch(benchmark::State& state) {
  auto g = open_fight_bench(state);
  if (!g) return;
  const bool prepared = state.range(0) != 0;
  std::vector<double> ms, take_ms, first_ms, splash_ms, later_ms, warm_ms;
  std::vector<std::uint8_t> px;
  for (auto _ : state) {
    state.PauseTiming();
    eng::SceneTree tree;
    g->attach(tree);
    tree.change_scene_to(std::make_unique<eng::Node>("Splash"), "scenes/splash");
    tree.frame(1.0 / 60);
    g->renderer().textures().evict_unused();
    game::FightPreload preload;
    if (prepared) {
      preload.start_fight(FightScene::PATH, {game::GameSettings::p1_key(), game::GameSettings::p2_key()},
                          game::GameSettings::stage_entry().scene);
      warm_ms.push_back(prepare_as_the_splash_does(preload, *g, tree));
    }
    splash_ms.push_back(timed_frame(*g, tree, px));
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    std::unique_ptr<eng::Node> scene = preload.take();
    take_ms.push_back(ms_since(t0));
    if (scene) tree.change_scene_to(std::move(scene), FightScene::PATH);
    else tree.change_scene(FightScene::PATH);
    tree.frame(1.0 / 60);
    g->renderer().backend().read_pixels(0, 0, 0, 1, 1, px);
    g->present();
    ms.push_back(ms_since(t0));
    // The scene comes in at the end of the switch frame: the next one draws its first picture.
    first_ms.push_back(timed_frame(*g, tree, px));
    for (int f = 0; f < 8; ++f) later_ms.push_back(timed_frame(*g, tree, px));
    state.PauseTiming();
    tree.change_scene_to(std::make_unique<eng::Node>("Splash"), "scenes/splash");
    tree.frame(1.0 / 60);
    state.ResumeTiming();
  }
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["max_ms"] = ms.back();
  std::sort(take_ms.begin(), take_ms.end());
  state.counters["take_ms"] = take_ms[take_ms.size() / 2];
  std::sort(first_ms.begin(), first_ms.end());
  state.counters["first_frame_median_ms"] = first_ms[first_ms.size() / 2];
  state.counters["first_frame_max_ms"] = first_ms.back();
  // The splash's own longest frame, while it warms the renderer up (the first run of a fresh
  // machine compiles there what the fight's first frame would have).
  if (!warm_ms.empty()) state.counters["splash_longest_ms"] = *std::max_element(warm_ms.begin(), warm_ms.end());
  std::sort(splash_ms.begin(), splash_ms.end());
  state.counters["splash_frame_ms"] = splash_ms[splash_ms.size() / 2];
  std::sort(later_ms.begin(), later_ms.end());
  state.counters["next_frames_median_ms"] = later_ms[later_ms.size() / 2];
  game::GameSettings::reset();
}
BENCHMARK(BM_VsToFightSwitch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
