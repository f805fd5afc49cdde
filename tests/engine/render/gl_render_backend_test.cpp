// The OpenGL backend on the offscreen driver: batches whose material or texture goes before the
// batch is drawn, and sizes the GPU cannot hold.
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include "engine/render/graphics.h"
#include "tests/engine/render/gl_fixture.h"
#include "engine/render/material.h"
#include "engine/render/render_target.h"

namespace {

using namespace eng;

using GlBackend = render_test::HeadlessGl;

// A material dropped by its last owner while its batch still waits for the GPU: the batch is
// drawn with the parameters it was made with, even when the next material takes the same memory.
TEST_F(GlBackend, BatchKeepsTheParametersOfAMaterialThatWent) {
  const char* shader = "assets/shaders/palette_swap";
  if (renderer().shader(shader) == 0) GTEST_SKIP() << renderer().shader_error(shader);
  // A picture in the cream key colour: the material recolours it to its "cream_color".
  TexturePtr cream = Texture::from_image(Image(8, 8, Color{0.93f, 0.87f, 0.72f, 1}), "cream", false);
  RenderTarget target(16, 8);
  ASSERT_TRUE(target.ok());
  renderer().begin_frame();
  renderer().begin_target(target, true, colors::TRANSPARENT);
  const Color tints[2] = {{1, 0, 0, 1}, {0, 0, 1, 1}};
  for (int i = 0; i < 2; ++i) {
    auto m = make_material(shader);
    m->set_param("cream_color", tints[i]);
    renderer().canvas().set_material(m);
    renderer().canvas().draw_texture(cream, {8.0f * static_cast<float>(i), 0});
    renderer().canvas().set_material(nullptr);
  }
  renderer().end_target();
  renderer().end_frame();
  Image img = target.read_pixels();
  ASSERT_FALSE(img.empty());
  EXPECT_GT(img.at(4, 4)[0], 200);
  EXPECT_LT(img.at(4, 4)[2], 40) << "the first picture took the second material's colour";
  EXPECT_GT(img.at(12, 4)[2], 200);
  EXPECT_LT(img.at(12, 4)[0], 40);
}

// A picture larger than the GPU takes: no texture (it draws nothing) and no GL error left for the
// next read.
TEST_F(GlBackend, PictureLargerThanTheGpuTakesGivesNoTexture) {
  GLint max = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max);
  ASSERT_GT(max, 0);
  TexturePtr wide = Texture::from_image(Image(max + 1, 1), "wide");
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(wide->handle(), 0u);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  renderer().begin_frame();
  renderer().canvas().draw_texture(wide, {0, 0});
  renderer().end_frame();
  Image frame;
  EXPECT_TRUE(renderer().read_frame(frame));
}

}  // namespace
