// Offscreen targets: drawn into and read back on the real GL backend (offscreen driver), and
// their lifetime against the pictures made from them.
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include "engine/render/graphics.h"
#include "tests/engine/render/gl_fixture.h"
#include "engine/render/null_render_backend.h"
#include "engine/render/render_target.h"

namespace {

using namespace eng;

using TargetGl = render_test::HeadlessGl;

// The very first drawing into a fresh target, read straight back without a warm-up pass. The
// text makes the glyph atlas's first page while the rectangle's batch is still pending: that
// batch must keep its own texture and nothing may leave a GL error behind.
TEST_F(TargetGl, FirstDrawReadsBackWithoutWarmUp) {
  RenderTarget target(40, 30);
  ASSERT_TRUE(target.ok());
  renderer().begin_frame();
  renderer().begin_target(target, true, colors::BLACK);
  renderer().canvas().draw_rect({10, 5, 20, 10}, Color{1, 0, 0, 1});
  TextStyle st;
  st.size = 12;
  renderer().canvas().draw_text({2, 28}, "Éa", st);
  renderer().canvas().draw_circle({35, 25}, 3, Color{0, 0, 1, 1}, 16, false);
  renderer().end_target();
  renderer().end_frame();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the frame left a GL error";
  Image img = target.read_pixels();
  ASSERT_FALSE(img.empty());
  const std::uint8_t* red = img.at(20, 10);
  EXPECT_EQ(red[0], 255);
  EXPECT_EQ(red[1], 0);
  EXPECT_EQ(red[2], 0);
  EXPECT_EQ(img.at(35, 25)[2], 255);
  EXPECT_EQ(img.at(1, 1)[0], 0) << "cleared to black";
}

// A target that goes while the renderer draws into it: the rest of that pass is dropped, not
// drawn on the window, and no GL error is left for the next read.
TEST_F(TargetGl, TargetFreedWhileDrawnIntoEndsItsPass) {
  auto target = std::make_unique<RenderTarget>(32, 32);
  ASSERT_TRUE(target->ok());
  renderer().clear_color = colors::BLACK;
  renderer().begin_frame();
  renderer().begin_target(*target);
  renderer().canvas().draw_rect({0, 0, 32, 32}, Color{0, 1, 0, 1});
  target.reset();
  renderer().canvas().draw_rect({0, 0, 1920, 1080}, Color{1, 0, 0, 1});
  renderer().end_target();
  renderer().end_frame();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  Image frame;
  ASSERT_TRUE(renderer().read_frame(frame));
  EXPECT_EQ(frame.at(16, 48)[0], 0) << "the gone target's drawing reached the window";
}

// The picture of a target is shared; once the target is gone that picture draws nothing, rather
// than whatever texture later takes over the freed GL name.
TEST(RenderTargetLifetime, PictureOfAGoneTargetDrawsNothing) {
  Renderer r(std::make_shared<NullRenderBackend>());
  TexturePtr kept;
  {
    RenderTarget target(16, 8);
    ASSERT_TRUE(target.ok());
    kept = target.texture();
    EXPECT_NE(kept->handle(), 0u);
  }
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->handle(), 0u);
  EXPECT_EQ(kept->width(), 16) << "the size stays known";
}

}  // namespace
