// The developer demo drawn for real on the offscreen driver (EGL on llvmpipe), written to a
// PNG, read back and sampled at spots whose colours follow from what was drawn there.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "engine/io/file_util.h"
#include "engine/core/scene_tree.h"
#include "engine/render/graphics.h"
#include "game/dev/render_demo.h"

namespace {

using eng::Image;
using game::RenderDemo;

struct Px {
  int r, g, b;
};

// All cases share one rendered frame: the static members are filled once for the suite, and the
// cases only read shot_. A case that altered it would affect those that run after it.
class DemoScreenshot : public ::testing::Test {
 protected:
  // Both early returns leave rc_ at -1. SetUp tells them apart: without graphics the cases are
  // skipped, while a scene that fails to load makes them fail.
  static void SetUpTestSuite() {
    graphics_ = eng::Graphics::open_headless(1920, 1080, error_);
    if (!graphics_) return;
    RenderDemo::register_scene();
    tree_ = std::make_unique<eng::SceneTree>();
    if (!tree_->change_scene(RenderDemo::PATH)) return;
    // One file per process: ctest runs the cases of this suite side by side.
    path_ = (std::filesystem::temp_directory_path() / ("leg_render_demo_" + std::to_string(::getpid()) + ".png")).string();
    // A file left by an earlier process with the same id would otherwise be decoded as this run's
    // picture if the new one were not written.
    std::filesystem::remove(path_);
    rc_ = eng::run_screenshot(*graphics_, *tree_, 30, path_);
    // An unreadable file becomes empty bytes rather than an exception, and the checks on rc_ and
    // the size in SetUp report the failure.
    shot_ = Image::decode(eng::fs::read_file(path_).value_or(""));
  }
  static void TearDownTestSuite() {
    if (!path_.empty()) std::filesystem::remove(path_);
    // The tree goes before the graphics, so whatever its nodes still hold is released while the
    // graphics exist.
    tree_.reset();
    graphics_.reset();
  }
  void SetUp() override {
    if (!graphics_) GTEST_SKIP() << "no GL context: " << error_;
    ASSERT_EQ(rc_, 0);
    ASSERT_EQ(shot_.width, 1920);
    ASSERT_EQ(shot_.height, 1080);
  }
  // The frame has the size of the 1920 x 1080 design canvas, so a design position serves directly
  // as a pixel index, with fractions cut off. Alpha is left out.
  static Px at(eng::Vec2 p) {
    const auto* d = shot_.at(static_cast<int>(p.x), static_cast<int>(p.y));
    return {d[0], d[1], d[2]};
  }
  static void expect_near(eng::Vec2 spot, Px want, int tol, const char* what) {
    Px got = at(spot);
    EXPECT_NEAR(got.r, want.r, tol) << what;
    EXPECT_NEAR(got.g, want.g, tol) << what;
    EXPECT_NEAR(got.b, want.b, tol) << what;
  }

  static inline std::unique_ptr<eng::Graphics> graphics_;
  static inline std::unique_ptr<eng::SceneTree> tree_;
  static inline Image shot_;
  static inline std::string path_, error_;
  static inline int rc_ = -1;
};

TEST_F(DemoScreenshot, PlainFillsAndColourMultiplyAboveOne) {
  expect_near(RenderDemo::RED_RECT_SPOT, {255, 51, 51}, 2, "red rectangle");
  expect_near(RenderDemo::BOX_FILL_SPOT, {26, 31, 102}, 2, "style box fill");
  // 204 / 1.6 is 127.5, a middle grey. A multiplier clamped to 1 would leave the spot near 128,
  // far outside the tolerance.
  expect_near(RenderDemo::BRIGHT_SPOT, {204, 204, 204}, 3, "grey picture times 1.6");
}

TEST_F(DemoScreenshot, PaletteSwapRecoloursKeysKeepsShadeAndFlashes) {
  // The cream key colour 0.93, 0.87, 0.72 times 255 gives 237, 222, 184. Seeing it here shows that
  // the unswapped picture is drawn as it is.
  expect_near(RenderDemo::ORIGINAL_CREAM_SPOT, {237, 222, 184}, 3, "art's own cream");
  expect_near(RenderDemo::SWAPPED_CREAM_SPOT, {158, 26, 31}, 4, "cream turned Rouge");
  expect_near(RenderDemo::FLASH_SPOT, {255, 255, 255}, 2, "flash 1 is white");
}

TEST_F(DemoScreenshot, CursorHueTurnsBlueToOrange) {
  Px blue = at(RenderDemo::CURSOR_BLUE_SPOT), orange = at(RenderDemo::CURSOR_ORANGE_SPOT);
  // Only the order of the channels is tested, with a margin of 80, so the shading of the cursor
  // art may change without breaking this.
  EXPECT_GT(blue.b, blue.r + 80);
  EXPECT_GT(orange.r, orange.b + 80);
}

TEST_F(DemoScreenshot, AdditiveBlendingAddsUp) {
  Px one = at(RenderDemo::ADD_SINGLE_SPOT), two = at(RenderDemo::ADD_OVERLAP_SPOT);
  EXPECT_NEAR(one.r, 143, 4);  // night 0.06 + 0.5
  // A second layer would bring red to 0.06 + 0.5 + 0.5 = 1.06, which saturates at 255. Green must
  // still have room to grow, which is why it shows the addition on the next line.
  EXPECT_GE(two.r, 250);
  EXPECT_GT(two.g, one.g + 30);
}

TEST_F(DemoScreenshot, ClipRectangleCutsTheCircle) {
  Px in = at(RenderDemo::CLIPPED_IN_SPOT), out = at(RenderDemo::CLIPPED_OUT_SPOT);
  EXPECT_GT(in.r, 200);
  EXPECT_LT(out.r, 40);  // the night background
}

TEST_F(DemoScreenshot, OutlinedTitleTextAndOffscreenTarget) {
  // Glyph edges are blended, so the test counts clearly gold and clearly dark pixels over the
  // whole area instead of sampling single points. Night red is about 0.06 * 255 = 15, which fails
  // the limit of 12, so plain background is not counted as outline.
  int gold = 0, dark = 0;
  const auto& a = RenderDemo::TITLE_TEXT_AREA;
  for (int y = static_cast<int>(a.y); y < static_cast<int>(a.bottom()); ++y)
    for (int x = static_cast<int>(a.x); x < static_cast<int>(a.right()); ++x) {
      const auto* p = shot_.at(x, y);
      if (p[0] > 230 && p[1] > 180 && p[2] < 120) ++gold;
      if (p[0] < 12 && p[1] < 12 && p[2] < 30) ++dark;  // the outline ring, darker than the night
    }
  EXPECT_GT(gold, 2000);
  EXPECT_GT(dark, 1000);
  Px box = at(RenderDemo::TARGET_BOX_SPOT);
  EXPECT_GT(box.r, box.b + 30) << "the brown box drawn into the render target shows";
}

// Letterbox on a window of another shape: bars outside, the canvas scaled inside.
TEST(WindowLetterbox, BarsAroundTheScaledCanvas) {
  std::string error;
  auto g = eng::Graphics::open_headless(1280, 900, error);
  if (!g) GTEST_SKIP() << error;
  eng::Renderer& r = g->renderer();
  r.clear_color = {0.0f, 0.0f, 1.0f, 1.0f};
  r.begin_frame();
  // This is the top-left quarter of the canvas. At scale 2/3 and below the 90-pixel bar it covers
  // x 0 to 640 and y 90 to 450 in the window, so (600, 440) lies just inside it and (680, 460)
  // just outside.
  r.canvas().draw_rect({0, 0, 960, 540}, {1, 0, 0});
  r.end_frame();
  Image img;
  ASSERT_TRUE(r.read_frame(img));
  ASSERT_EQ(img.width, 1280);
  ASSERT_EQ(img.height, 900);
  // 1280 / 1920 = 2/3: the canvas is 1280 x 720 with 90-pixel bars above and below.
  auto px = [&](int x, int y) { return Px{img.at(x, y)[0], img.at(x, y)[1], img.at(x, y)[2]}; };
  // The clear colour is pure blue, so zero blue proves that it fills only the canvas and not the
  // bars. Rows 40 and 860 lie outside the canvas rows 90 to 810.
  EXPECT_EQ(px(640, 40).b, 0) << "bar";
  EXPECT_EQ(px(640, 860).b, 0) << "bar";
  EXPECT_EQ(px(10, 100).r, 255) << "canvas top-left quarter";
  EXPECT_EQ(px(1200, 100).b, 255) << "clear colour inside the canvas";
  EXPECT_EQ(px(600, 440).r, 255);
  EXPECT_EQ(px(680, 460).b, 255);
}

TEST(WindowSettings, ChangeAtRunTime) {
  std::string error;
  auto g = eng::Graphics::open_headless(640, 360, error);
  if (!g) GTEST_SKIP() << error;
  eng::Window& w = g->window();
  w.set_title("Légendes · essai");
  EXPECT_EQ(w.title(), "Légendes · essai");
  w.set_max_fps(30);
  EXPECT_EQ(w.max_fps(), 30);
  w.set_max_fps(-5);
  EXPECT_EQ(w.max_fps(), 0) << "no cap";
  w.set_vsync(false);
  EXPECT_FALSE(w.vsync());
  // Expand on a 16:9 window shows exactly the design canvas; keep does too.
  g->set_stretch(eng::DesignView::Mode::EXPAND);
  EXPECT_EQ(g->renderer().view().visible_rect(), eng::Rect2(0, 0, 1920, 1080));
  // 1920 / 640 = 3 design units per window pixel, so the window centre (320, 180) lands on the
  // canvas centre (960, 540).
  eng::Vec2 d = g->to_design({320, 180});
  EXPECT_FLOAT_EQ(d.x, 960);
  EXPECT_FLOAT_EQ(d.y, 540);
}

}  // namespace
