// The generators' picture output: what the game reads back from a PNG or a WebP is the drawn
// picture, and a fully transparent pixel is (0, 0, 0, 0) whatever cairo left in its colour.
#include "kit/image_out.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/io/file_util.h"
#include "engine/render/image.h"

namespace {

struct Surface {
  cairo_surface_t* s;
  explicit Surface(int w, int h) : s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)) {}
  ~Surface() { cairo_surface_destroy(s); }
  void set(int x, int y, std::uint32_t argb) {
    cairo_surface_flush(s);
    auto* row = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
    row[x] = argb;
    cairo_surface_mark_dirty(s);
  }
};

std::string temp_dir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "leg_kit_XXXXXX").string();
  return ::mkdtemp(tmpl.data()) ? tmpl : std::string();
}

TEST(ImageOut, StraightColourAndTransparentPixelsAsZeros) {
  struct Case {
    const char* what;
    std::uint32_t argb;  // premultiplied, as cairo keeps it
    std::vector<std::uint8_t> rgba;
  };
  const std::vector<Case> cases = {
      {"opaque", 0xff102030, {0x10, 0x20, 0x30, 0xff}},
      {"half alpha", 0x80402010, {0x80, 0x40, 0x20, 0x80}},
      {"faint", 0x01010000, {0xff, 0x00, 0x00, 0x01}},
      {"colour above its alpha is clamped", 0x10ff0000, {0xff, 0x00, 0x00, 0x10}},
      {"transparent with colour left in it", 0x00ff00ff, {0, 0, 0, 0}},
      {"transparent", 0x00000000, {0, 0, 0, 0}},
  };
  Surface surf(static_cast<int>(cases.size()), 1);
  for (std::size_t i = 0; i < cases.size(); ++i) surf.set(static_cast<int>(i), 0, cases[i].argb);
  const std::vector<std::uint8_t> rgba = artkit::rgba_of(surf.s);
  ASSERT_EQ(rgba.size(), cases.size() * 4);
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(std::vector<std::uint8_t>(rgba.begin() + i * 4, rgba.begin() + i * 4 + 4), cases[i].rgba) << cases[i].what;
}

// A PNG and a lossless WebP of the same drawing read back as the same pixels.
TEST(ImageOut, PngAndWebpReadBackAsDrawn) {
  Surface surf(24, 16);
  cairo_t* cr = cairo_create(surf.s);
  cairo_set_source_rgba(cr, 0.8, 0.5, 0.1, 0.6);
  cairo_arc(cr, 12, 8, 6.5, 0, 6.3);
  cairo_fill(cr);
  cairo_destroy(cr);
  surf.set(0, 0, 0x00ffffff);  // a stray colour under zero alpha
  const std::vector<std::uint8_t> want = artkit::rgba_of(surf.s);

  const std::string dir = temp_dir();
  ASSERT_FALSE(dir.empty());
  const std::string png = dir + "/a/b/pic.png", webp = dir + "/a/pic.webp";
  EXPECT_EQ(artkit::write_png(surf.s, png), "");
  EXPECT_EQ(artkit::write_webp(surf.s, webp, 100, true), "");
  for (const std::string& file : {png, webp}) {
    const eng::Image img = eng::Image::decode(eng::fs::read_file(file).value_or(""));
    EXPECT_EQ(img.width, 24) << file;
    EXPECT_EQ(img.pixels, want) << file;
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp")) << file;
  }
  // A lossy one keeps the size and the transparent corner.
  EXPECT_EQ(artkit::write_webp(surf.s, dir + "/lossy.webp", 80, false), "");
  const eng::Image lossy = eng::Image::decode(eng::fs::read_file(dir + "/lossy.webp").value_or(""));
  ASSERT_EQ(lossy.height, 16);
  EXPECT_EQ(lossy.pixels[3], 0);

  // A folder that cannot be made is a message, and no file.
  EXPECT_NE(artkit::write_png(surf.s, png + "/under_a_file.png"), "");
  EXPECT_NE(artkit::write_webp(surf.s, png + "/under_a_file.webp", 90, false), "");
  std::filesystem::remove_all(dir);
}

}  // namespace
