// Stage layout against its rules (widest view, layer widths and placement, cover, haze), the
// stage file reader, the three real stages (their numbers and that their layers cover every
// view the camera can reach), the music fade and the weather's timing with a seeded generator.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/scene_tree.h"
#include "engine/io/file_util.h"
#include "engine/io/resources.h"
#include "engine/render/image.h"
#include "game/fight/stage.h"
#include <nlohmann/json.hpp>
#include "game/fight/stage_weather.h"
#include "leg_res_dir.h"

namespace {

using game::Stage;
using game::StageLayer;
using game::StageWeather;

// Checks the stage's layout arithmetic on small fixtures first, then applies the same functions to
// the shipped stages, and ends with music, weather and the room a fighter needs at the wall. The
// layout functions work on a bare Stage, but cover_top and cover_bottom are filled in by
// compute_cover or by the stage's first frame in a tree. Tests that load scenes or assets call
// init_res first, and its guard lets them run in any order within one process. The camera sweep
// relies on two helpers: uncovered_views walks the zooms and centres, and covers judges a single
// view.
void init_res() {
  if (!eng::res::is_initialised()) eng::res::init(LEG_DEFAULT_RES_DIR);
}

StageLayer layer(float scroll, int tex_w, int tex_h, int horizon_row, bool foreground = false) {
  StageLayer l;
  l.scroll = scroll;
  l.texture = eng::Texture::from_image(eng::Image(tex_w, tex_h), "fixture");
  l.horizon_row = horizon_row;
  l.foreground = foreground;
  return l;
}

TEST(Stage, WidestViewAndLayerWidths) {
  Stage s;
  EXPECT_NEAR(s.widest_view(), 1920 / 0.85, 1e-3);
  // Width runs linearly with scroll, from the widest view at 0 to the stage width at 1: view +
  // scroll * (2600 - view). With the view at 2258.8, scroll 0.5 gives 2429.4 and scroll 2 gives
  // 2941.2.
  struct Case {
    float scroll;
    double width;
  } cases[] = {{0.0f, 1920 / 0.85}, {0.5f, (1920 / 0.85 + 2600) / 2}, {1.0f, 2600}, {2.0f, 2600 + (2600 - 1920 / 0.85)}};
  for (const Case& c : cases) {
    // A picture 1000 px wide makes the scale a thousandth of the drawn width, and so ties
    // layer_scale to layer_width.
    const StageLayer l = layer(c.scroll, 1000, 500, 0);
    EXPECT_NEAR(s.layer_width(l), c.width, 1e-3) << "scroll " << c.scroll;
    EXPECT_NEAR(s.layer_scale(l) * 1000, c.width, 1e-3) << "scroll " << c.scroll;
  }
  // 1920 / 0.5 would be 3840, wider than the 2600 stage, so the cap decides the result.
  s.min_zoom = 0.5f;
  EXPECT_DOUBLE_EQ(s.widest_view(), 2600) << "never more than the stage";
}

TEST(Stage, ScrollMovesLayersByTheirFactor) {
  Stage s;
  const double half = s.widest_view() / 2;
  // The left edge follows (1 - scroll) * (x - half), with half about 1129.4. At x 1470.6 a
  // scroll-2 layer starts at -341.2 and, being 2941.2 wide, ends at 2600, exactly the view's right
  // edge. The centre 900 lies left of what the widest view allows and shows that layer_left itself
  // does not clamp.
  for (double x : {half, 1300.0, 2600 - half, 900.0}) {
    EXPECT_NEAR(s.layer_left(layer(1, 10, 10, 0), x), 0, 1e-9) << "scroll 1 never moves";
    EXPECT_NEAR(s.layer_left(layer(0, 10, 10, 0), x), x - half, 1e-6) << "scroll 0 moves with the camera";
    EXPECT_NEAR(s.layer_left(layer(2, 10, 10, 0), x), half - x, 1e-6) << "scroll 2 moves against it";
  }
}

TEST(Stage, BuildPlacesLayersSkyAndHazeAndComputesCover) {
  eng::SceneTree tree;
  auto owned = std::make_unique<Stage>();
  // The tree takes ownership below, so the test keeps a plain pointer, valid while the tree holds
  // the scene.
  Stage* s = owned.get();
  s->layers = {layer(0, 1130, 560, 460), layer(1, 2600, 480, 10), layer(1, 2600, 100, -400, true)};
  tree.change_scene_to(std::move(owned));
  tree.step_frames(1);
  // k0 is about 1.999, so the first layer's top is 703 - 460 * 1.999 = -216.5. The foreground
  // layer's negative horizon row puts its top at 1103 and its bottom at 1203, below the second
  // layer's 1173.
  const double k0 = s->widest_view() / 1130;
  EXPECT_NEAR(s->cover_top, 703 - 460 * k0, 1e-3) << "the first layer's top";
  EXPECT_NEAR(s->cover_bottom, 703 + 400 + 100, 1e-3) << "the lowest bottom";
  ASSERT_NE(s->layer_sprite(2), nullptr);
  EXPECT_EQ(s->layer_sprite(0)->z_index(), -10);
  EXPECT_EQ(s->layer_sprite(2)->z_index(), 20);
  EXPECT_NEAR(s->layer_sprite(0)->position().x, 1300 - s->widest_view() / 2, 1e-3) << "scrolled to the stage's middle";
  EXPECT_NEAR(s->layer_sprite(1)->position().x, 0, 1e-3);
  EXPECT_NEAR(s->layer_sprite(0)->scale().x, k0, 1e-6);
  ASSERT_NE(s->haze(), nullptr);
  EXPECT_EQ(s->haze()->z_index(), -9);
  // The haze spans 340 px from y 492.2 to 832.2, so 62% of it lies above the horizon at 703.
  EXPECT_NEAR(s->haze()->position().y, 703 - 0.62 * 340, 1e-3);
  EXPECT_NEAR(s->haze()->scale().x * 4, 2600 + 2 * 1920, 1e-3);
  EXPECT_NEAR(s->haze()->scale().y * 256, 340, 1e-3);

  // Without layers there is nothing to measure, and the cover falls back to one screen height, 0
  // to 1080.
  Stage bare;
  bare.haze_alpha = 0;
  bare.compute_cover();
  EXPECT_EQ(bare.cover_top, 0);
  EXPECT_EQ(bare.cover_bottom, 1080);
  eng::SceneTree t2;
  auto b = std::make_unique<Stage>();
  b->haze_alpha = 0;
  Stage* bp = b.get();
  t2.change_scene_to(std::move(b));
  t2.step_frames(1);
  EXPECT_EQ(bp->haze(), nullptr) << "haze_alpha 0 makes no haze";
}

TEST(StageFile, ReadsValuesAndKeepsDefaultsForBadOnes) {
  Stage s;
  // One object mixes good values, numbers out of range, a wrong type and broken layers, to show
  // that a bad entry costs just itself and not the rest of the file.
  s.read(eng::json_util::parse(R"({"width": 3000, "min_zoom": 0.2, "horizon_y": "high", "sky_color": "#102030",
      "haze_alpha": 7, "music": "assets/audio/music/dojo.mp3", "music_db": -6,
      "layers": [{"texture": "a.png", "scroll": 0.3, "horizon_row": 12, "foreground": true}, {"scroll": 1}, 5]})")
             .value(),
         "test");
  EXPECT_EQ(s.width, 3000);
  // 0.2 is raised to the lower bound, while haze_alpha 7 below is lowered to 1. A number out of
  // range is clamped, but a value of the wrong type leaves the default.
  EXPECT_FLOAT_EQ(s.min_zoom, 0.5f) << "kept in its range";
  EXPECT_EQ(s.horizon_y, 703) << "a text is no number";
  EXPECT_EQ(s.sky_color, eng::Color::from_hex("102030"));
  EXPECT_FLOAT_EQ(s.haze_alpha, 1.0f);
  EXPECT_EQ(s.music_path, "assets/audio/music/dojo.mp3");
  EXPECT_FLOAT_EQ(s.music_db, -6);
  ASSERT_EQ(s.layers.size(), 1u) << "a layer without a picture is left out";
  EXPECT_FLOAT_EQ(s.layers[0].scroll, 0.3f);
  EXPECT_EQ(s.layers[0].horizon_row, 12);
  EXPECT_TRUE(s.layers[0].foreground);
  EXPECT_EQ(s.weather(), nullptr);

  init_res();
  auto missing = Stage::load("scenes/stage_nowhere");
  ASSERT_NE(missing, nullptr) << "a missing stage file gives a plain stage";
  EXPECT_TRUE(missing->layers.empty());
}

struct RealStage {
  const char* scene;
  const char* music;
  bool weather;
};
const RealStage REAL[] = {{"scenes/stage_savane", "assets/audio/music/savane.mp3", false},
                          {"scenes/stage_dojo", "assets/audio/music/dojo.mp3", false},
                          {"scenes/stage_forteresse", "assets/audio/music/forteresse.mp3", true}};

TEST(RealStages, NumbersTheCameraAndFightersNeed) {
  init_res();
  for (const RealStage& r : REAL) {
    ASSERT_TRUE(eng::res::exists(r.scene)) << r.scene;
    auto s = Stage::load(r.scene);
    ASSERT_GE(s->layers.size(), 3u) << r.scene;
    // This stage never enters a tree, so the cover has to be computed by hand before it is read.
    s->compute_cover();
    EXPECT_LE(s->cover_top, -170) << r.scene;
    EXPECT_GE(s->cover_bottom, 1105) << r.scene;
    // The cover must be at least as tall as the widest view, or no camera height would keep that
    // view inside it. At zoom 0.85 that is 1270.6 px, which the two limits above just meet with
    // 1275.
    EXPECT_GE(s->cover_bottom - s->cover_top, 1080 / s->min_zoom) << r.scene;
    EXPECT_EQ(s->music_path, r.music);
    EXPECT_TRUE(eng::res::exists(s->music_path)) << r.scene;
    EXPECT_EQ(s->weather() != nullptr, r.weather) << r.scene;
    if (s->weather()) {
      EXPECT_TRUE(eng::res::exists(s->weather()->rain_path));
      EXPECT_EQ(s->weather()->thunder_paths.size(), 3u);
      for (const auto& t : s->weather()->thunder_paths) EXPECT_TRUE(eng::res::exists(t)) << t;
    }
    // The ground under the fighters: the lowest back layer is opaque on the foot line.
    const StageLayer* ground = nullptr;
    // A later match replaces an earlier one, so the layer kept is the last in drawing order that
    // spans the foot line at 950 down to 1105.
    for (const StageLayer& l : s->layers)
      if (!l.foreground && s->layer_top(l) < 950 && s->layer_bottom(l) > 1105) ground = &l;
    ASSERT_NE(ground, nullptr) << r.scene;
    const eng::Image img = eng::Image::decode(eng::res::read_bytes(ground->texture_path).value_or(""));
    // Turns the stage height back into a picture row. A layer with its top at 693 and scale 1
    // would be sampled at row 257.
    const int row = static_cast<int>((950 - s->layer_top(*ground)) / s->layer_scale(*ground));
    for (int x = 0; x < img.width; x += img.width / 8) EXPECT_EQ(img.at(x, row)[3], 255) << r.scene << " x " << x;
  }
}

// Whether the layers cover the whole view for a camera at (x, y) and zoom z: every layer that
// must cover (all but foreground props faster than the world) spans the view across, and the
// layers' spans together reach from its top to its bottom.
bool covers(const Stage& s, double x, double y, double z, std::string* why) {
  // Zoom divides the 1920 by 1080 screen: at 0.85 the view reaches 1129.4 px to each side of the
  // centre and 635.3 px up and down.
  const double left = x - 960 / z, right = x + 960 / z, top = y - 540 / z, bottom = y + 540 / z;
  // At the camera's limits a layer's edge and the view's edge coincide, so rounding alone could
  // look like a gap.
  const double eps = 1e-3;
  for (const StageLayer& l : s.layers) {
    if (l.foreground && l.scroll > 1) continue;
    const double l0 = s.layer_left(l, x), l1 = l0 + s.layer_width(l);
    if (l0 > left + eps || l1 < right - eps) {
      *why = "layer " + l.texture_path + " spans " + std::to_string(l0) + ".." + std::to_string(l1);
      return false;
    }
  }
  // Layers are not sorted by height, so the passes repeat until none extends the reach. With spans
  // -216..903, 693..1173 and 1103..1203 it moves to 903, 1173 and then 1203. Each step must gain
  // more than eps, which is what ends the loop.
  double reach = top;
  for (bool grew = true; grew;) {
    grew = false;
    for (const StageLayer& l : s.layers)
      if (s.layer_top(l) <= reach + eps && s.layer_bottom(l) > reach + eps) {
        reach = s.layer_bottom(l);
        grew = true;
      }
  }
  if (reach < bottom - eps) {
    *why = "nothing covers below y " + std::to_string(reach);
    return false;
  }
  return true;
}

// Every zoom the camera can reach (the widest framing up to a super focus with a full zoom
// punch) and every centre its clamps allow.
int uncovered_views(const Stage& s, std::string* first) {
  int bad = 0;
  // The tiny addition keeps accumulated rounding from dropping a last step that lands on the
  // limit. From 0.85 this gives 83 zooms, each tried at 41 by 11 centres.
  for (double z = s.min_zoom; z <= 1.55 + 0.125 + 1e-9; z += 0.01) {
    // The centre stays half a view away from each edge. At zoom 0.85 that leaves x 1129.4 to
    // 1470.6 on a 2600 stage, and the range widens as the camera zooms in.
    const double x0 = 960 / z, x1 = s.width - 960 / z, y0 = s.cover_top + 540 / z, y1 = s.cover_bottom - 540 / z;
    for (int i = 0; i <= 40; ++i)
      for (int j = 0; j <= 10; ++j) {
        const double x = x0 + (x1 - x0) * i / 40, y = y0 + (y1 - y0) * j / 10;
        std::string why;
        if (!covers(s, x, y, z, &why)) {
          // Counting goes on after the first failure, but just that one is described, to keep the
          // message readable.
          if (bad++ == 0) *first = why + " at centre " + std::to_string(x) + "," + std::to_string(y) + " zoom " + std::to_string(z);
        }
      }
  }
  return bad;
}

TEST(RealStages, LayersCoverEveryViewTheCameraCanReach) {
  init_res();
  for (const RealStage& r : REAL) {
    auto s = Stage::load(r.scene);
    s->compute_cover();
    std::string first;
    EXPECT_EQ(uncovered_views(*s, &first), 0) << r.scene << ": " << first;
  }
  // The check itself: a full-width layer faster than the world leaves gaps at the edges
  // when zoomed in.
  Stage fast;
  // The second layer is not foreground, so covers does not skip it. At zoom 1.5 the leftmost
  // centre is 640, where the layer starts at 0.5 * (1129.4 - 640) = 244.7 while the view starts at
  // 0.
  fast.layers = {layer(0, 1130, 560, 460), layer(1.5f, 2600, 480, 10)};
  fast.compute_cover();
  std::string first;
  EXPECT_GT(uncovered_views(fast, &first), 0);
}

TEST(StageMusic, FadesInFromMinus40ToItsLevel) {
  init_res();
  // Declared before the tree, so it is destroyed after the tree and the music player inside it.
  eng::Audio audio(eng::Audio::Device::NULL_DEVICE);
  eng::SceneTree tree;
  auto owned = Stage::load("scenes/stage_dojo");
  Stage* s = owned.get();
  tree.change_scene_to(std::move(owned));
  tree.step_frames(1);
  eng::AudioPlayer* m = s->music_player();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->bus(), "Music");
  EXPECT_TRUE(m->loop());
  EXPECT_TRUE(m->is_playing());
  // The tolerance leaves room for the part of the fade that the first frame may already have run.
  EXPECT_NEAR(m->volume_db(), -40, 0.5) << "starts at -40 dB";
  tree.step_frames(74);
  // 75 frames in, half of the 31 dB rise is done: -40 + 15.5 = -24.5. A fade linear in amplitude
  // would give another value here.
  EXPECT_NEAR(m->volume_db(), -40 + 31 * 0.5, 0.3) << "linear in dB";
  tree.step_frames(90);
  // After 165 frames the fade, about 150 long, is over, and the volume must rest at its level and
  // not climb past it.
  EXPECT_FLOAT_EQ(m->volume_db(), -9.0f);
}

TEST(StageWeather, StartsWithItsDropsAndFirstFlash) {
  StageWeather w;
  // Seeding comes before start, which already draws the drops and the first flash time from the
  // generator.
  w.rng().set_seed(11);
  w.start();
  ASSERT_EQ(w.drops().size(), 260u);
  for (const auto& d : w.drops()) {
    EXPECT_GE(d.x, 0);
    EXPECT_LT(d.x, 1);
    EXPECT_GE(d.speed, 0.9);
    EXPECT_LE(d.speed, 1.6);
  }
  EXPECT_GE(w.next_flash(), 3);
  EXPECT_LE(w.next_flash(), 15);
}

TEST(StageWeather, FlashesThunderAndDropsKeepTheirTiming) {
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    StageWeather w;
    w.rng().set_seed(seed);
    w.start();
    const double dt = 1.0 / 60;
    double t = 0, last_flash = -100;
    int flashes = 0, thunders = 0;
    double prev_strength = 0;
    // 12000 frames make 200 simulated seconds, enough for a dozen flashes or more per seed.
    for (int i = 0; i < 60 * 200; ++i) {
      // A copy, because step moves the drops and the check below needs their places from before
      // it.
      const std::vector<StageWeather::Drop> before = w.drops();
      w.step(dt);
      t += dt;
      // This works because strength falls throughout a flash. If the flicker were folded into it,
      // each flicker would count as a new flash and break the six second gap.
      if (w.strength() > prev_strength) {  // a flash began this frame
        // The first flash has no predecessor and may come after 3 seconds, so the gap is checked
        // from the second one on.
        if (flashes > 0) {
          EXPECT_GE(t - last_flash, 6 - 1e-6) << "seed " << seed;
        }
        last_flash = t;
        ++flashes;
      }
      prev_strength = w.strength();
      if (w.thunders_played() > thunders) {
        thunders = w.thunders_played();
        // Thunder comes at most 0.9 s after its flash, far less than the 6 s between flashes, so
        // the latest flash is the one it belongs to. The extra dt allows for thunder being noticed
        // at the end of a frame.
        EXPECT_LE(t - last_flash, 0.9 + dt) << "seed " << seed;
        EXPECT_GE(t - last_flash, 0.25 - 1e-6) << "seed " << seed;
      }
      // A drop that would pass the bottom at 1 must restart just above the top. At speed 1 a frame
      // moves it 0.0233, so one at 0.99 would reach 1.0133 and is put back. Comparing by index
      // needs step to keep the drops in order.
      for (std::size_t k = 0; k < before.size(); ++k)
        if (before[k].y + dt * before[k].speed * 1.4 > 1) {
          EXPECT_DOUBLE_EQ(w.drops()[k].y, -0.05);
          EXPECT_LT(w.drops()[k].x, 1.2);
        }
    }
    // Flashes come at most 15 s apart, and the whole-number division gives 13.
    EXPECT_GE(flashes, 200 / 15) << "seed " << seed;
    // The last flash may fall so near the end that its thunder has not played yet.
    EXPECT_GE(thunders, flashes - 1) << "seed " << seed;
  }
}

TEST(StageWeather, DoubleFlickerPulse) {
  // The first peak excludes its end: 0.079 is still full and 0.08 is not. A second peak is on at
  // 0.2 and over by 0.26, after which the value stays at 0.45, since the fading is not part of
  // pulse.
  struct Case {
    double t, pulse;
  } cases[] = {{0, 1}, {0.079, 1}, {0.08, 0.45}, {0.12, 0.45}, {0.16, 0.45}, {0.2, 1}, {0.26, 0.45}, {0.5, 0.45}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(StageWeather::pulse(c.t), c.pulse) << c.t;
}

}  // namespace

TEST(Stage, AFighterAtTheWallIsDrawnWhole) {
  // The farthest opaque pixel from the feet, in drawn pixels, of every fighter's standing,
  // walking, crouching, guarding and hurt poses, on either side (a fighter may face the wall).
  init_res();
  const std::filesystem::path root = std::filesystem::path(LEG_DEFAULT_RES_DIR) / "assets/characters";
  double widest = 0;
  std::string who;
  for (const auto& dir : std::filesystem::directory_iterator(root)) {
    const std::string chr = eng::fs::read_file((dir.path() / "character.json").string()).value_or("");
    if (chr.empty()) continue;
    const double sprite_scale = nlohmann::json::parse(chr).value("sprite_scale", 1.0);
    for (const char* anim : {"idle", "walk", "walk_back", "crouch", "block_stand", "block_crouch", "hurt_light",
                             "hurt_medium", "hurt_crouch"}) {
      const std::string rec = eng::fs::read_file((dir.path() / (std::string(anim) + ".json")).string()).value_or("");
      if (rec.empty()) continue;
      const nlohmann::json r = nlohmann::json::parse(rec);
      const eng::Image img =
          eng::Image::decode(eng::fs::read_file((dir.path() / r.value("texture", "")).string()).value_or(""));
      ASSERT_FALSE(img.empty()) << dir.path() << " " << anim;
      // Counts below 1 are raised to 1, because the cell size divides by them.
      const int cols = std::max(r.value("hframes", 1), 1), rows = std::max(r.value("vframes", 1), 1);
      const int cw = img.width / cols, ch = img.height / rows;
      const double scale = sprite_scale * r.value("art_scale", 1.0);
      // The feet column is measured within a cell, in unscaled picture pixels, and defaults to the
      // cell's middle.
      const int feet = r.value("feet_x", cw / 2);
      for (int cell = 0; cell < cols * rows; ++cell) {
        // Cells are numbered row by row: with 4 columns, cell 6 is column 2 of row 1.
        const int x0 = (cell % cols) * cw, y0 = (cell / cols) * ch;
        for (int y = 0; y < ch; ++y)
          for (int x = 0; x < cw; ++x) {
            // Pixels under a quarter opaque are ignored, so a faint fringe does not widen the
            // reach.
            if (img.at(x0 + x, y0 + y)[3] < 64) continue;
            // Measured from the pixel's centre, and on both sides of the feet because the picture
            // may be mirrored. With the feet at 100, pixel 20 at scale 1.5 reaches 119.25.
            const double reach = std::abs(x + 0.5 - feet) * scale;
            if (reach > widest) {
              widest = reach;
              who = dir.path().filename().string() + "/" + anim;
            }
          }
      }
    }
  }
  // With no picture measured the reach would stay 0, and the margin check below would prove
  // nothing.
  ASSERT_GT(widest, 0);
  for (const char* path : Stage::STAGE_SCENES) {
    const auto stage = Stage::load(path);
    ASSERT_NE(stage, nullptr) << path;
    EXPECT_GE(stage->wall_margin, widest) << path << ": " << who << " reaches " << widest << " px from its feet";
  }
}
