// Pictures stored without their empty parts: what is kept, and that drawing one gives the pixels
// the whole picture gives, on the real GL backend (cells, scales, flips, turns, a material).
// And opaque pictures, drawn without blending: the same pixels, and blending kept where a
// colour's alpha asks for it; the runs of opaque rows a picture has. And grey-and-alpha textures
// (the font's pages): the pixels the RGBA texture of the same white glyphs draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>

#include "engine/render/canvas.h"
#include "engine/render/material.h"
#include "engine/render/render_target.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "tests/engine/render/gl_fixture.h"

namespace {

using namespace eng;

// A sheet of 4 cells of 128×128, each a soft-edged figure in a corner of its cell, with colour
// left in the transparent pixels around it (as painting tools leave it).
Image sheet() {
  Image img(512, 128);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const int cell = x / 128;
      const float cx = 40.0f + 10.0f * static_cast<float>(cell), cy = 50.0f + 4.0f * static_cast<float>(cell);
      const float dx = static_cast<float>(x % 128) - cx, dy = static_cast<float>(y) - cy;
      const float d = std::sqrt(dx * dx / 324.0f + dy * dy / 676.0f);
      const float a = std::clamp((1.0f - d) * 4.0f, 0.0f, 1.0f);
      std::uint8_t* p = img.pixels.data() + (static_cast<std::size_t>(y) * img.width + x) * 4;
      p[0] = static_cast<std::uint8_t>(40 + (x * 7) % 200);
      p[1] = static_cast<std::uint8_t>(60 + (y * 11) % 180);
      p[2] = static_cast<std::uint8_t>(a > 0 ? 90 : 250);
      p[3] = static_cast<std::uint8_t>(std::lround(a * 255));
    }
  return img;
}

TEST(SparsePicture, KeepsTheTilesNearAnythingVisibleAndOnlyWhenItSaves) {
  const SparsePicture cut = SparsePicture::cut(sheet());
  ASSERT_FALSE(cut.pieces.empty());
  EXPECT_EQ(cut.width, 512);
  EXPECT_EQ(cut.height, 128);
  EXPECT_LT(cut.stored.width * cut.stored.height * 5, 512 * 128 * 4) << "a mostly empty sheet is cut";
  // Every visible pixel lies in a piece, and the piece's stored copy holds it.
  const Image whole = sheet();
  for (int y = 0; y < whole.height; ++y)
    for (int x = 0; x < whole.width; ++x) {
      if (whole.at(x, y)[3] == 0) continue;
      const SparsePicture::Piece* in = nullptr;
      for (const auto& p : cut.pieces)
        if (p.area.has_point({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f})) in = &p;
      ASSERT_NE(in, nullptr) << x << "," << y;
      const int sx = static_cast<int>(in->at.x + static_cast<float>(x) - in->area.x);
      const int sy = static_cast<int>(in->at.y + static_cast<float>(y) - in->area.y);
      for (int k = 0; k < 4; ++k) ASSERT_EQ(cut.stored.at(sx, sy)[k], whole.at(x, y)[k]);
    }
  // Each piece is trimmed to what it needs: every edge of it lies within one pixel of a visible
  // pixel of that piece's neighbourhood.
  auto visible_near = [&whole](int x0, int x1, int y0, int y1) {
    for (int y = std::max(y0, 0); y <= std::min(y1, whole.height - 1); ++y)
      for (int x = std::max(x0, 0); x <= std::min(x1, whole.width - 1); ++x)
        if (whole.at(x, y)[3] != 0) return true;
    return false;
  };
  for (const auto& p : cut.pieces) {
    const int l = static_cast<int>(p.area.x), t = static_cast<int>(p.area.y);
    const int r = static_cast<int>(p.area.right()) - 1, b = static_cast<int>(p.area.bottom()) - 1;
    EXPECT_TRUE(visible_near(l - 1, r + 1, t - 1, t + 1)) << "top of " << l << "," << t;
    EXPECT_TRUE(visible_near(l - 1, r + 1, b - 1, b + 1)) << "bottom of " << l << "," << t;
    EXPECT_TRUE(visible_near(l - 1, l + 1, t - 1, b + 1)) << "left of " << l << "," << t;
    EXPECT_TRUE(visible_near(r - 1, r + 1, t - 1, b + 1)) << "right of " << l << "," << t;
  }
  // Full or empty pictures stay whole: nothing to gain.
  EXPECT_TRUE(SparsePicture::cut(Image(200, 100, colors::WHITE)).pieces.empty());
  const SparsePicture empty = SparsePicture::cut(Image(200, 100));
  EXPECT_TRUE(empty.pieces.empty());
  EXPECT_EQ(empty.stored.width, 200);
}

using SparseDraw = render_test::HeadlessGl;

// One picture drawn on a cleared target of that size, read back.
Image drawn(Renderer& r, const TexturePtr& t, const TextureDraw& d, int w, int h) {
  RenderTarget target(w, h);
  if (!target.ok()) return {};
  r.begin_frame();
  r.begin_target(target, true, Color{0.1f, 0.3f, 0.2f, 1});
  r.canvas().draw_texture_ex(t, d);
  r.end_target();
  r.end_frame();
  return target.read_pixels();
}

// The largest difference between two shots on any channel.
int worst_step(const Image& a, const Image& b) {
  int worst = 0;
  for (std::size_t k = 0; k < a.pixels.size() && k < b.pixels.size(); ++k)
    worst = std::max(worst, std::abs(a.pixels[k] - b.pixels[k]));
  return worst;
}

TEST_F(SparseDraw, DrawsTheSamePixelsAsTheWholePicture) {
  const TexturePtr whole = Texture::from_image(sheet(), "whole");
  const TexturePtr sparse = Texture::from_sparse(SparsePicture::cut(sheet()), "sparse");
  ASSERT_FALSE(sparse->pieces().empty());
  EXPECT_EQ(sparse->width(), whole->width());
  EXPECT_LT(sparse->stored_bytes(), whole->stored_bytes());
  struct Case {
    const char* what;
    TextureDraw d;
    const char* shader;
  };
  auto draw = [](Vec2 at, Rect2 src, Vec2 scale, float turn, bool flip) {
    TextureDraw d;
    d.position = at;
    d.source = src;
    d.scale = scale;
    d.rotation = turn;
    d.flip_h = flip;
    d.pivot = {64, 64};
    d.modulate = Color{1.0f, 0.9f, 0.8f, 0.85f};
    return d;
  };
  const Case cases[] = {
      {"a cell as it is", draw({80, 90}, {128, 0, 128, 128}, {1, 1}, 0, false), nullptr},
      {"enlarged at a fraction of a pixel", draw({100.3f, 95.6f}, {256, 0, 128, 128}, {1.37f, 1.37f}, 0, false), nullptr},
      {"shrunk and flipped", draw({70.5f, 80.25f}, {0, 0, 128, 128}, {0.61f, 0.61f}, 0, true), nullptr},
      {"turned", draw({90, 100}, {384, 0, 128, 128}, {1.2f, 0.9f}, 0.3f, false), nullptr},
      {"the whole sheet", draw({200, 100}, {}, {0.6f, 0.9f}, 0, false), nullptr},
      {"through the palette material", draw({100.7f, 100.2f}, {128, 0, 128, 128}, {1.5f, 1.5f}, 0, true),
       "assets/shaders/palette_swap"},
  };
  for (const Case& c : cases) {
    MaterialPtr mat;
    if (c.shader) {
      if (renderer().shader(c.shader) == 0) continue;  // no shader resources here
      mat = make_material(c.shader);
      mat->set_param("cream_color", Color{0.2f, 0.5f, 0.9f, 1});
    }
    Image shots[2];
    for (int i = 0; i < 2; ++i) {
      RenderTarget target(400, 220);
      ASSERT_TRUE(target.ok());
      renderer().begin_frame();
      renderer().begin_target(target, true, Color{0.1f, 0.3f, 0.2f, 1});
      renderer().canvas().set_material(mat);
      renderer().canvas().draw_texture_ex(i == 0 ? whole : sparse, c.d);
      renderer().canvas().set_material(nullptr);
      renderer().end_target();
      renderer().end_frame();
      shots[i] = target.read_pixels();
      ASSERT_FALSE(shots[i].empty());
    }
    int off = 0, worst = 0, drawn = 0;
    for (std::size_t k = 0; k < shots[0].pixels.size(); ++k) {
      const int diff = std::abs(shots[0].pixels[k] - shots[1].pixels[k]);
      worst = std::max(worst, diff);
      off += diff > 0;
    }
    for (std::size_t k = 1; k < shots[0].pixels.size(); k += 4) drawn += shots[0].pixels[k] != shots[0].pixels[1];
    EXPECT_GT(drawn, 100) << c.what << ": the figure is in the frame";
    EXPECT_LE(worst, 1) << c.what;
    EXPECT_LE(off, 20) << c.what << ": pixels that differ by one step";
  }
}

// A picture halved for being drawn small: at half its size, on whole pixels, filtering its
// stored texels draws what filtering the whole picture's 2 × 2 texels drew; cut or kept whole,
// with an odd width, the picture keeps its own size and regions.
TEST_F(SparseDraw, AHalvedPictureDrawnAtHalfItsSizeDrawsTheWholePicturesPixels) {
  Image opaque_ish(301, 90);  // mostly opaque: kept whole when cut
  for (int y = 0; y < opaque_ish.height; ++y)
    for (int x = 0; x < opaque_ish.width; ++x)
      opaque_ish.set_pixel(x, y, Color{static_cast<float>(x % 37) / 37.0f, static_cast<float>(y % 23) / 23.0f,
                                       static_cast<float>((x * y) % 11) / 11.0f, x < 20 ? 0.5f : 1.0f});
  struct Case {
    const char* what;
    Image img;
    Rect2 source;
  };
  const Case cases[] = {{"a sheet, cut", sheet(), {}}, {"a cell of the sheet", sheet(), {256, 0, 128, 128}},
                        {"an odd-sized picture, whole", opaque_ish, {}}};
  for (const Case& c : cases) {
    const TexturePtr whole = Texture::from_image(c.img, "whole");
    const SparsePicture half = SparsePicture::cut_halved(c.img, 1);
    EXPECT_EQ(half.width, c.img.width);
    EXPECT_EQ(half.height, c.img.height);
    EXPECT_EQ(half.stored.width <= (c.img.width + 1) / 2 + 2, true) << c.what;
    const TexturePtr halved = Texture::from_sparse(half, "halved");
    EXPECT_EQ(halved->width(), c.img.width) << c.what;
    EXPECT_EQ(halved->shrink(), 2);
    EXPECT_TRUE(halved->opaque_rows().empty());
    TextureDraw d;
    d.position = {20, 30};
    d.source = c.source.empty() ? Rect2({0, 0}, whole->size()) : c.source;
    d.size = d.source.size() * 0.5f;
    d.modulate = Color{1.0f, 0.9f, 0.8f, 0.85f};
    const Image shots[2] = {drawn(renderer(), whole, d, 400, 220), drawn(renderer(), halved, d, 400, 220)};
    ASSERT_FALSE(shots[0].empty() || shots[1].empty());
    int covered = 0;
    for (std::size_t k = 1; k < shots[0].pixels.size(); k += 4) covered += shots[0].pixels[k] != shots[0].pixels[1];
    EXPECT_GT(covered, 100) << c.what << ": the picture is in the frame";
    EXPECT_LE(worst_step(shots[0], shots[1]), 2) << c.what;
  }
  // Each halved pixel is the mean of its 2 × 2, the last column and row repeated.
  Image tiny(3, 1);
  tiny.set_pixel(0, 0, Color{0, 0, 0, 1});
  tiny.set_pixel(1, 0, Color{1, 1, 1, 1});
  tiny.set_pixel(2, 0, Color{1, 0, 0, 0});
  const Image h = halved(tiny);
  ASSERT_EQ(h.width, 2);
  ASSERT_EQ(h.height, 1);
  EXPECT_EQ(h.at(0, 0)[0], 128);
  EXPECT_EQ(h.at(0, 0)[3], 255);
  EXPECT_EQ(h.at(1, 0)[0], 255);
  EXPECT_EQ(h.at(1, 0)[3], 0);
}

// The runs of fully opaque rows, as the picture has them whether it is stored whole or cut.
TEST_F(SparseDraw, OpaqueRowsAreThePicturesRunsOfFullyOpaqueRows) {
  Image img(300, 400);  // a band of opaque rows with a hole, and a last row alone
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if ((y >= 140 && y < 260) || y == 399) img.set_pixel(x, y, Color{0.2f, 0.3f, 0.4f, 1});
  img.set_pixel(299, 200, Color{0.2f, 0.3f, 0.4f, 0.99f});  // the last pixel of a row, not quite
  const std::vector<RowSpan> want{{140, 200}, {201, 260}, {399, 400}};
  EXPECT_EQ(opaque_row_spans(img), want);
  EXPECT_EQ(Texture::from_image(img, "whole")->opaque_rows(), want);
  const SparsePicture cut = SparsePicture::cut(img);
  ASSERT_FALSE(cut.pieces.empty()) << "the empty rows are left out";
  EXPECT_EQ(Texture::from_sparse(cut, "cut")->opaque_rows(), want) << "the picture's rows, not the stored layout's";
  const TexturePtr updated = Texture::from_image(img, "updated");
  updated->update(0, 0, Image(4, 4));
  EXPECT_TRUE(updated->opaque_rows().empty()) << "new pixels: nothing known";
}

TEST_F(SparseDraw, AnOpaquePictureDrawsItselfAndStillFadesWithItsColour) {
  Image img(40, 30);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) img.set_pixel(x, y, Color{static_cast<float>(x) / 40.0f, static_cast<float>(y) / 30.0f, 0.5f, 1});
  const TexturePtr opaque = Texture::from_image(img, "opaque", false);
  EXPECT_TRUE(opaque->opaque());
  Image holed = img;
  holed.set_pixel(3, 3, Color{1, 1, 1, 0.5f});
  EXPECT_FALSE(Texture::from_image(holed, "holed")->opaque());
  EXPECT_FALSE(Texture::from_sparse(SparsePicture::cut(sheet()), "sparse")->opaque());
  for (float alpha : {1.0f, 0.5f}) {
    RenderTarget target(64, 64);
    ASSERT_TRUE(target.ok());
    renderer().begin_frame();
    renderer().begin_target(target, true, Color{1, 0, 0, 1});
    renderer().canvas().draw_texture(opaque, {10, 20}, Color{1, 1, 1, alpha});
    renderer().end_target();
    renderer().end_frame();
    const Image shot = target.read_pixels();
    ASSERT_FALSE(shot.empty());
    for (int y = 0; y < img.height; y += 7)
      for (int x = 0; x < img.width; x += 5) {
        const std::uint8_t* got = shot.at(10 + x, 20 + y);
        const std::uint8_t* want = img.at(x, y);
        if (alpha == 1.0f) {
          for (int k = 0; k < 4; ++k) ASSERT_EQ(got[k], want[k]) << x << "," << y;
        } else {
          // Half over the red background.
          EXPECT_NEAR(got[0], (want[0] + 255) / 2, 2) << x << "," << y;
          EXPECT_NEAR(got[1], want[1] / 2, 2) << x << "," << y;
        }
      }
    EXPECT_EQ(shot.at(5, 5)[0], 255) << "outside the picture stays as it was";
  }
}

// White glyphs with soft edges, each in a clear page as the font's atlas holds them: the
// grey-and-alpha texture, updated with the same RGBA, draws exactly what the RGBA one draws, at
// any scale and position and in any colour.
TEST_F(SparseDraw, AGreyAndAlphaTextureDrawsAsItsRgba) {
  Image page(96, 64);
  for (int y = 4; y < 60; ++y)
    for (int x = 4; x < 92; ++x) {
      const float d = std::hypot(static_cast<float>(x % 32) - 15.5f, static_cast<float>(y) - 31.5f);
      const float a = std::clamp(13.0f - d, 0.0f, 1.0f) * (0.4f + 0.6f * static_cast<float>(x) / 96.0f);
      std::uint8_t* p = page.pixels.data() + (static_cast<std::size_t>(y) * page.width + x) * 4;
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<std::uint8_t>(std::lround(a * 255));
    }
  const TexturePtr rgba = Texture::from_image(page, "rgba");
  const TexturePtr grey = Texture::blank_grey_alpha(page.width, page.height, "grey");
  ASSERT_TRUE(grey);
  Image half(page.width / 2, page.height);
  for (int y = 0; y < half.height; ++y)
    std::memcpy(half.pixels.data() + static_cast<std::size_t>(y) * half.width * 4, page.at(half.width, y),
                static_cast<std::size_t>(half.width) * 4);
  grey->update(page.width / 2, 0, half);  // a glyph added later, as the atlas does
  for (int y = 0; y < half.height; ++y)
    std::memcpy(half.pixels.data() + static_cast<std::size_t>(y) * half.width * 4, page.at(0, y),
                static_cast<std::size_t>(half.width) * 4);
  grey->update(0, 0, half);
  struct Case {
    Vec2 at;
    float scale;
    Color colour;
  };
  for (const Case& c : {Case{{10, 10}, 1.0f, Color{1, 1, 1, 1}}, Case{{20.4f, 12.7f}, 1.63f, Color{1.0f, 0.8f, 0.3f, 1}},
                        Case{{5.5f, 30.25f}, 0.71f, Color{0.04f, 0.07f, 0.25f, 0.6f}}}) {
    TextureDraw d;
    d.position = c.at;
    d.scale = {c.scale, c.scale};
    d.modulate = c.colour;
    const Image shots[2] = {drawn(renderer(), rgba, d, 200, 140), drawn(renderer(), grey, d, 200, 140)};
    ASSERT_FALSE(shots[0].empty() || shots[1].empty());
    int covered = 0;
    for (std::size_t k = 1; k < shots[0].pixels.size(); k += 4) covered += shots[0].pixels[k] != shots[0].pixels[1];
    EXPECT_GT(covered, 100) << c.scale << ": the glyphs are in the frame";
    EXPECT_EQ(shots[0].pixels, shots[1].pixels) << c.scale;
  }
}

}  // namespace
