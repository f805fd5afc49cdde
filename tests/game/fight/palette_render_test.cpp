// Draws a small sheet with the art's key colours through the palette-swap shader on the
// offscreen driver and reads the pixels back.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/io/resources.h"
#include "engine/render/graphics.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "game/combat/palettes.h"
#include "game/fight/palette_material.h"
#include "leg_res_dir.h"

using game::Palettes;

namespace {

// Key colours of the art (content/palette_keys.json), each as a stripe at full shade and at
// 0.6, then two colours that must stay as they are.
const eng::Color CREAM{0.93f, 0.87f, 0.72f}, NAVY{0.13f, 0.17f, 0.36f}, FX{0.30f, 0.85f, 1.00f};
const eng::Color SKIN{0.45f, 0.28f, 0.18f}, RED_SASH{0.8f, 0.1f, 0.1f};

// Darkens by scaling the three channels alike and leaves the alpha at 1.
eng::Color shade(const eng::Color& c, float s) { return {c.r * s, c.g * s, c.b * s, 1.0f}; }

// s is the factor by which the art is darker than its key colour. The shader has to keep it, so
// the expected result is the palette's colour times s.
struct Stripe {
  eng::Color art;
  int key;  // 0 cream, 1 navy, 2 fx, -1 none
  float s;
};
// The order matters: the flash test reads stripe 0 as full cream and stripe 5 as skin by their
// position.
const Stripe STRIPES[] = {{CREAM, 0, 1.0f}, {shade(CREAM, 0.6f), 0, 0.6f}, {NAVY, 1, 1.0f},
                          {shade(NAVY, 0.6f), 1, 0.6f}, {FX, 2, 1.0f}, {SKIN, -1, 1},
                          {RED_SASH, -1, 1}, {{0.1f, 0.1f, 0.1f}, -1, 1}};
constexpr int N = sizeof(STRIPES) / sizeof(STRIPES[0]);
constexpr int W = 40;

class PaletteRender : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!eng::res::is_initialised()) eng::res::init(LEG_DEFAULT_RES_DIR);
    // Missing shaders or a missing graphics context skip the tests instead of failing them, so
    // they can run on a machine that has neither.
    if (!eng::res::exists(Palettes::SHADER)) GTEST_SKIP() << "shaders not generated";
    graphics_ = eng::Graphics::open_headless(1920, 1080, error_);
    if (!graphics_) GTEST_SKIP() << error_;
    eng::Image sheet(N * W, W);
    for (int i = 0; i < N; ++i)
      for (int y = 0; y < W; ++y)
        for (int x = 0; x < W; ++x) sheet.set_pixel(i * W + x, y, STRIPES[i].art);
    tex_ = eng::Texture::from_image(sheet, "palette fixture", false);
  }

  // The stripes as drawn with the material (1:1, top-left at the origin).
  eng::Image draw(const eng::MaterialPtr& m) {
    eng::Renderer& r = graphics_->renderer();
    r.clear_color = {0, 0, 0, 1};
    r.begin_frame();
    r.canvas().set_material(m);
    r.canvas().draw_texture(tex_, {0, 0});
    // Taken off again before the frame ends, so the material does not stay set on the canvas for
    // the next drawing.
    r.canvas().set_material(nullptr);
    r.end_frame();
    eng::Image img;
    EXPECT_TRUE(r.read_frame(img));
    return img;
  }

  // Reads the middle of a stripe, for example (20, 20) for stripe 0, so that a neighbour's colour
  // at an edge cannot mix in.
  static eng::Color at(const eng::Image& img, int stripe) { return img.get_pixel(stripe * W + W / 2, W / 2); }

  std::string error_;
  std::unique_ptr<eng::Graphics> graphics_;
  // Declared after graphics_ and so destroyed before it: the fixture lets go of its texture while
  // the graphics still exist.
  eng::TexturePtr tex_;
};

void expect_near(const eng::Color& got, const eng::Color& want, const std::string& what) {
  // Three steps of an 8-bit channel, which leaves room for rounding in the shader and in the
  // read-back.
  const float tol = 3.0f / 255.0f;
  EXPECT_NEAR(got.r, want.r, tol) << what;
  EXPECT_NEAR(got.g, want.g, tol) << what;
  EXPECT_NEAR(got.b, want.b, tol) << what;
}

TEST_F(PaletteRender, KeyAreasTakeThePaletteAndKeepTheirShade) {
  for (int p = 0; p < Palettes::count(); ++p) {
    eng::MaterialPtr m = game::palette_material(p);
    eng::Image img = draw(m);
    const auto& row = Palettes::TABLE[static_cast<std::size_t>(p)];
    for (int i = 0; i < N; ++i) {
      const Stripe& s = STRIPES[i];
      eng::Color want = s.art;
      // Palette 0 has no material, so there even the key stripes must come back unchanged.
      if (p != 0 && s.key >= 0) {
        const game::Color& t = s.key == 0 ? row.cream_color : s.key == 1 ? row.navy_color : row.fx_color;
        // With palette 1, whose cream has red 0.62, the darker cream stripe must show 0.62 * 0.6 =
        // 0.372. The cap at 1 mirrors what the target can hold.
        want = {std::min(1.0f, t.r * s.s), std::min(1.0f, t.g * s.s), std::min(1.0f, t.b * s.s), 1.0f};
      }
      expect_near(at(img, i), want, "palette " + std::to_string(p) + " stripe " + std::to_string(i));
    }
  }
}

TEST_F(PaletteRender, FlashMovesTowardWhite) {
  eng::MaterialPtr m = game::palette_material(1);
  m->set_param("flash", 0.45f);
  eng::Image img = draw(m);
  const auto& cream = Palettes::TABLE[1].cream_color;
  // The flash covers 45% of the way from the recoloured value to white: red 0.62 becomes 0.62 +
  // 0.38 * 0.45 = 0.791. Swap first, then flash; the other order would give another colour.
  eng::Color lit{cream.r + (1 - cream.r) * 0.45f, cream.g + (1 - cream.g) * 0.45f, cream.b + (1 - cream.b) * 0.45f};
  expect_near(at(img, 0), lit, "recoloured cream, flashed");
  expect_near(at(img, 5), {SKIN.r + (1 - SKIN.r) * 0.45f, SKIN.g + (1 - SKIN.g) * 0.45f, SKIN.b + (1 - SKIN.b) * 0.45f},
              "a colour outside the keys flashes too");
}

}  // namespace
