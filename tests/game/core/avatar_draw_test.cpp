// The avatar portrait as drawn: the ring and disc alone without art, and the crop of the art
// inside them with it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/io/file_util.h"
#include "engine/io/resources.h"
#include "engine/render/graphics.h"
#include "engine/render/image.h"
#include "engine/render/null_render_backend.h"
#include "engine/render/render_target.h"
#include "engine/render/renderer.h"
#include "game/core/avatar_art.h"
#include "leg_res_dir.h"

using game::AvatarArt;

namespace {

struct AvatarDrawTest : ::testing::Test {
  std::string dir;
  void SetUp() override {
    std::string tmpl = "/tmp/leg_avatar_XXXXXX";
    dir = ::mkdtemp(tmpl.data());
    eng::fs::make_dirs(dir + "/assets/ui/lore/art");
    // Art 200 x 400: blue, with a red square around the crop centre (100, 96).
    eng::Image art(200, 400, {0, 0, 1, 1});
    for (int y = 76; y < 116; ++y)
      for (int x = 80; x < 120; ++x) art.set_pixel(x, y, {1, 0, 0, 1});
    art.save_png(dir + "/assets/ui/lore/art/anansi.webp");
    eng::res::init(dir);
    AvatarArt::forget_cache();
  }
  void TearDown() override {
    AvatarArt::forget_cache();
    eng::res::init(LEG_DEFAULT_RES_DIR);
    eng::fs::remove_tree(dir);
  }
};

}  // namespace

TEST_F(AvatarDrawTest, RingAndDiscWithoutArtAndTheCropWithIt) {
  auto backend = std::make_shared<eng::NullRenderBackend>();
  backend->clears_records_each_pass = false;
  eng::Renderer renderer(backend);
  renderer.begin_frame();
  AvatarArt::draw(renderer.canvas(), {100, 100}, 40, 7);  // anubis: no art here
  auto circles = backend->records_of(eng::DrawKind::CIRCLE);
  ASSERT_EQ(circles.size(), 2u);
  EXPECT_FLOAT_EQ(circles[0].size, 43);  // radius + max(3, 5 %)
  EXPECT_NEAR(circles[0].color.g, 0.82f, 1e-5);
  EXPECT_FLOAT_EQ(circles[1].size, 40);
  EXPECT_NEAR(circles[1].color.b, 0.16f, 1e-5);
  EXPECT_TRUE(backend->records_of(eng::DrawKind::TEXTURED_POLYGON).empty());

  backend->clear_records();
  AvatarArt::draw(renderer.canvas(), {100, 100}, 40, 6 + 20);  // anansi, wrapped
  EXPECT_EQ(backend->records_of(eng::DrawKind::CIRCLE).size(), 2u);
  const auto polys = backend->records_of(eng::DrawKind::TEXTURED_POLYGON);
  ASSERT_EQ(polys.size(), 1u);
  EXPECT_EQ(polys[0].texture.find("anansi") != std::string::npos, true) << polys[0].texture;
  renderer.end_frame();
}

TEST_F(AvatarDrawTest, CropShowsTheUpperMiddleOfTheArt) {
  std::string error;
  auto graphics = eng::Graphics::open_headless(64, 64, error);
  if (!graphics) GTEST_SKIP() << error;
  eng::Renderer& renderer = graphics->renderer();
  eng::RenderTarget target(200, 200);
  eng::Image img;
  for (int pass = 0; pass < 2; ++pass) {  // the first pass may trip over a leftover GL error
    renderer.begin_frame();
    renderer.begin_target(target, true, eng::colors::BLACK);
    AvatarArt::draw(renderer.canvas(), {100, 100}, 80, 6);
    renderer.end_target();
    renderer.end_frame();
    img = target.read_pixels();
  }
  ASSERT_FALSE(img.empty());
  // The crop circle (radius 55 art pixels) spans the portrait (radius 80): the red square of
  // +-20 art pixels shows within about +-29 of the centre.
  const std::uint8_t* mid = img.at(100, 100);
  EXPECT_GT(mid[0], 200);
  EXPECT_LT(mid[2], 60);
  const std::uint8_t* off = img.at(100 + 50, 100);
  EXPECT_LT(off[0], 60);
  EXPECT_GT(off[2], 200);
  // The ring: gold between 80 and 84.
  const std::uint8_t* ring = img.at(100 + 82, 100);
  EXPECT_GT(ring[0], 200);
  EXPECT_GT(ring[1], 150);
  EXPECT_LT(ring[2], 120);
}
