/*
 * Checks how window positions and sizes map to the 1920 x 1080 design canvas and back. Each table
 * row runs through one parameterised body: it sets the mode and the window, compares the visible
 * design rectangle and the viewport, then sends a pointer to the canvas and back. KEEP shows the
 * canvas whole and adds bars, while EXPAND fills the window and shows more design space. A
 * separate case covers a drawable with more pixels than the window has points.
 */
#include "engine/render/design_view.h"

#include <gtest/gtest.h>

namespace {

using eng::DesignView;
using eng::Rect2;
using eng::Vec2;

struct ViewCase {
  const char* name;
  DesignView::Mode mode;
  int w, h;
  Rect2 visible;    // design rectangle shown
  Rect2 viewport;   // window pixels showing it
  Vec2 pointer;     // a window point...
  Vec2 design;      // ...and where it lands
};

class DesignViewMapping : public ::testing::TestWithParam<ViewCase> {};

TEST_P(DesignViewMapping, VisibleRectViewportAndPointer) {
  const auto& c = GetParam();
  DesignView v;
  v.set_mode(c.mode);
  v.set_window(c.w, c.h);
  Rect2 vis = v.visible_rect(), vp = v.viewport_pixels();
  EXPECT_NEAR(vis.x, c.visible.x, 0.01f);
  EXPECT_NEAR(vis.y, c.visible.y, 0.01f);
  EXPECT_NEAR(vis.w, c.visible.w, 0.01f);
  EXPECT_NEAR(vis.h, c.visible.h, 0.01f);
  EXPECT_NEAR(vp.x, c.viewport.x, 0.5f);
  EXPECT_NEAR(vp.y, c.viewport.y, 0.5f);
  EXPECT_NEAR(vp.w, c.viewport.w, 0.5f);
  EXPECT_NEAR(vp.h, c.viewport.h, 0.5f);
  Vec2 d = v.to_design(c.pointer);
  EXPECT_NEAR(d.x, c.design.x, 0.01f);
  EXPECT_NEAR(d.y, c.design.y, 0.01f);
  // The way back must give the starting point even for a pointer in a bar, so to_design may not
  // clamp. At 1024 x 768 the scale is 1024 / 1920 = 0.533, and window y 0 becomes (0 - 96) / 0.533
  // = -180.
  Vec2 back = v.to_window(d);
  EXPECT_NEAR(back.x, c.pointer.x, 0.01f);
  EXPECT_NEAR(back.y, c.pointer.y, 0.01f);
}

using M = DesignView::Mode;
// In the expand 4:3 row the width sets the scale, 0.533, so 768 window pixels show 1440 design
// units. The 360 beyond 1080 are split evenly, which puts the visible top at -180.
INSTANTIATE_TEST_SUITE_P(
    Windows, DesignViewMapping,
    ::testing::Values(
        ViewCase{"same size", M::KEEP, 1920, 1080, {0, 0, 1920, 1080}, {0, 0, 1920, 1080}, {100, 200}, {100, 200}},
        ViewCase{"half size", M::KEEP, 960, 540, {0, 0, 1920, 1080}, {0, 0, 960, 540}, {480, 270}, {960, 540}},
        // 4:3 keeps the canvas whole with bars above and below.
        ViewCase{"keep 4:3", M::KEEP, 1024, 768, {0, 0, 1920, 1080}, {0, 96, 1024, 576}, {0, 96}, {0, 0}},
        ViewCase{"keep 4:3 pointer in the bar", M::KEEP, 1024, 768, {0, 0, 1920, 1080}, {0, 96, 1024, 576}, {512, 0}, {960, -180}},
        // Ultra-wide keeps with bars at the sides.
        ViewCase{"keep 21:9", M::KEEP, 2560, 1080, {0, 0, 1920, 1080}, {320, 0, 1920, 1080}, {320, 540}, {0, 540}},
        // Expand: the canvas grows to the window's shape, centred on the design rectangle.
        ViewCase{"expand 21:9", M::EXPAND, 2560, 1080, {-320, 0, 2560, 1080}, {0, 0, 2560, 1080}, {0, 0}, {-320, 0}},
        ViewCase{"expand 4:3", M::EXPAND, 1024, 768, {0, -180, 1920, 1440}, {0, 0, 1024, 768}, {512, 384}, {960, 540}},
        ViewCase{"expand exact shape", M::EXPAND, 1280, 720, {0, 0, 1920, 1080}, {0, 0, 1280, 720}, {1280, 720}, {1920, 1080}}),
    [](const auto& test) {
      // GoogleTest accepts only letters, digits and underscores in these names, so "keep 4:3"
      // becomes "keep_4_3". Names must still differ after the replacement.
      std::string n = test.param.name;
      for (auto& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(DesignView, HighDpiDrawableScalesPixelsNotPointer) {
  DesignView v;
  v.set_window(960, 540, 1920, 1080);  // 2 pixels per point
  // The scale counts drawable pixels, 1920 / 1920 = 1, while the pointer stays in window points:
  // 480 of 960 is half the width, hence design x 960.
  EXPECT_NEAR(v.pixel_scale(), 1.0f, 1e-4f);
  EXPECT_NEAR(v.viewport_pixels().w, 1920, 0.5f);
  Vec2 d = v.to_design({480, 270});
  EXPECT_NEAR(d.x, 960, 0.01f);
  EXPECT_NEAR(d.y, 540, 0.01f);
}

}  // namespace
