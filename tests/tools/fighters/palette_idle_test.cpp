// Every character's neutral stance drawn through the five palettes on the offscreen driver:
// the art's key areas take the palette's colours and everything else keeps its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/io/resources.h"
#include "engine/render/graphics.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "game/combat/palettes.h"
#include "game/fight/palette_material.h"
#include "leg_res_dir.h"

namespace {

using nlohmann::json;

// The order cream, navy, fx gives the key numbers 0 to 2 that classify() returns.
struct Keys {
  float key[3][3];
  float tol, shade_min, shade_max;
};

// A missing or malformed key file makes json::parse throw, which fails the test instead of leaving
// zero keys.
Keys load_keys() {
  std::ifstream in(std::string(LEG_TEST_DATA_DIR) + "/../../content/palette_keys.json");
  json j = json::parse(in);
  Keys k{};
  const char* names[3] = {"cream", "navy", "fx"};
  for (int i = 0; i < 3; ++i)
    for (int c = 0; c < 3; ++c) k.key[i][c] = j[names[i]][c].get<float>();
  k.tol = j["relative_tolerance"].get<float>();
  k.shade_min = j["shade_min"].get<float>();
  k.shade_max = j["shade_max"].get<float>();
  return k;
}

// -1: clearly none of the keys; 0..2: clearly that key; 3: near a tolerance edge (not judged).
int classify(const Keys& k, const std::uint8_t* px) {
  float c[3] = {px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f};
  bool edge = false;
  for (int i = 0; i < 3; ++i) {
    const float* key = k.key[i];
    float kk = key[0] * key[0] + key[1] * key[1] + key[2] * key[2];
    // The multiple of the key closest to the pixel; err and fit then give the distance from it and
    // its length, both squared.
    float s = (c[0] * key[0] + c[1] * key[1] + c[2] * key[2]) / kk;
    float err = 0, fit = 0;
    for (int j = 0; j < 3; ++j) {
      err += (c[j] - key[j] * s) * (c[j] - key[j] * s);
      fit += key[j] * s * key[j] * s;
    }
    // The floor avoids a division by zero for a black pixel, whose shade is 0.
    float rel = std::sqrt(err) / std::max(std::sqrt(fit), 1e-4f);
    bool in_shade = s >= k.shade_min && s <= k.shade_max;
    // The band between 0.4 and 1.6 times the tolerance is left unjudged, as rounding may tip such
    // pixels either way. With a tolerance of 0.1, below 0.04 is the key and from 0.16 up is not.
    if (rel < k.tol * 0.4f && in_shade) return i;
    // Doesn't return yet, since a later key may still be a clear match.
    if (rel < k.tol * 1.6f && s > k.shade_min - 0.1f && s < k.shade_max + 0.1f) edge = true;
  }
  return edge ? 3 : -1;
}

const char* FOLDERS[] = {"sabreur", "pelunari", "dulvaran", "samilore", "marekoba"};

TEST(FighterPalettes, IdleKeyAreasChangeAndTheRestStays) {
  // The resource system is shared by the whole process, so an earlier test may already have set it
  // up.
  if (!eng::res::is_initialised()) eng::res::init(LEG_DEFAULT_RES_DIR);
  if (!eng::res::exists(game::Palettes::SHADER)) GTEST_SKIP() << "shaders not generated";
  std::string error;
  auto graphics = eng::Graphics::open_headless(1920, 1080, error);
  if (!graphics) GTEST_SKIP() << error;
  const Keys keys = load_keys();
  eng::Renderer& r = graphics->renderer();

  for (const char* folder : FOLDERS) {
    std::string dir = std::string("assets/characters/") + folder + "/";
    auto rec = eng::res::read_text(dir + "idle.json");
    ASSERT_TRUE(rec) << folder;
    json anim = json::parse(*rec);
    auto bytes = eng::res::read_bytes(dir + anim["texture"].get<std::string>());
    ASSERT_TRUE(bytes) << folder;
    eng::Image sheet = eng::Image::decode(*bytes);
    ASSERT_GT(sheet.width, 0) << folder;
    const int cell_w = sheet.width / anim.value("hframes", 8), cell_h = sheet.height / anim.value("vframes", 1);
    // The cell is drawn unscaled, so it has to fit the 1920 by 1080 frame or the reads below would
    // leave it.
    ASSERT_LE(cell_w, 1920);
    ASSERT_LE(cell_h, 1080);
    auto tex = eng::Texture::from_image(sheet, folder, false);

    int key_pixels = 0;
    for (int p = 0; p < game::Palettes::count(); ++p) {
      eng::MaterialPtr m = game::palette_material(p);
      r.clear_color = {0, 0, 0, 1};
      r.begin_frame();
      r.canvas().set_material(m);
      // Source and target rectangle are equal and start at the origin, so pixel (x, y) of the
      // frame can be compared directly with pixel (x, y) of the sheet.
      r.canvas().draw_texture_region(tex, {0, 0, float(cell_w), float(cell_h)}, {0, 0, float(cell_w), float(cell_h)});
      r.canvas().set_material(nullptr);
      r.end_frame();
      eng::Image out;
      ASSERT_TRUE(r.read_frame(out));

      int keyed = 0, keyed_changed = 0, other = 0, other_kept = 0;
      for (int y = 0; y < cell_h; y += 2)
        for (int x = 0; x < cell_w; x += 2) {
          const std::uint8_t* src = sheet.at(x, y);
          if (src[3] != 255) continue;  // edges blend with the background
          const std::uint8_t* got = out.at(x, y);
          // The largest difference in one channel, so a strong change in blue alone still counts.
          int diff = std::max({std::abs(got[0] - src[0]), std::abs(got[1] - src[1]), std::abs(got[2] - src[2])});
          int kind = classify(keys, src);
          // Kind 3 enters neither count.
          if (kind >= 0 && kind <= 2) {
            ++keyed;
            if (diff > 12) ++keyed_changed;
          } else if (kind == -1) {
            ++other;
            if (diff <= 3) ++other_kept;
          }
        }
      // Palette 0 runs first and sets the number that later palettes are compared with.
      if (p == 0) key_pixels = keyed;
      SCOPED_TRACE(std::string(folder) + " palette " + std::to_string(p));
      EXPECT_GT(other, 300) << "the stance shows colours of its own";
      // Multiplied before dividing, because these are integers: of 301 pixels, 297 must stay.
      EXPECT_GE(other_kept, other * 99 / 100) << "colours outside the keys stay";
      if (p == 0) {
        EXPECT_GT(keyed, 300) << "the stance has recolourable areas";
        EXPECT_EQ(keyed_changed, 0) << "the original palette has no material";
      } else {
        // Pixels are classified from the sheet, not from the frame, so the palette can't change
        // how many there are.
        EXPECT_EQ(keyed, key_pixels);
        EXPECT_GE(keyed_changed, keyed * 95 / 100) << "key areas take the palette";
      }
    }
  }
}

}  // namespace
