// Checks the generated front-end art in the build's resource folder: each file the screens
// name exists, decodes and has the shape the screens rely on.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/io/file_util.h"
#include "engine/render/image.h"
#include "leg_res_dir.h"

namespace {

// Pictures reach the tests through one loader, which hands the decoder empty bytes when a file
// can't be read. Each test therefore asserts that the image is not empty before it reads a pixel
// or divides by a size. The sting is loaded by SDL straight from the same root folder.
const std::string RES = LEG_DEFAULT_RES_DIR;

eng::Image load(const std::string& path) { return eng::Image::decode(eng::fs::read_file(RES + "/" + path).value_or("")); }

// Share of sampled pixels that differ from their left neighbour: a painting is not a flat fill.
double detail(const eng::Image& img) {
  // The neighbour is four pixels to the left, so x starts at 4 to keep x - 4 inside the row.
  long n = 0, diff = 0;
  for (int y = 0; y < img.height; y += 16)
    for (int x = 4; x < img.width; x += 16) {
      const std::uint8_t* a = img.at(x, y);
      const std::uint8_t* b = img.at(x - 4, y);
      ++n;
      // Differences of 2 in all three channels add up to 6 and don't count; 3, 2 and 2 do.
      diff += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 6;
    }
  // An image at most four pixels wide gives no samples and scores 0.
  return n ? static_cast<double>(diff) / static_cast<double>(n) : 0;
}

TEST(MenuContent, PaintingsAreLargeOpaqueAndDetailed) {
  for (const char* name : {"art_arcade", "art_versus", "art_training", "art_palace", "art_night"}) {
    const eng::Image img = load(std::string("assets/ui/menu/") + name + ".webp");
    ASSERT_FALSE(img.empty()) << name;
    EXPECT_GE(img.width, 2560) << name;
    // Cross-multiplying keeps the ratio exact in integers: 2560 x 1440 gives 23040 on both sides.
    EXPECT_EQ(img.width * 9, img.height * 16) << name << " is 16:9";
    EXPECT_EQ(img.at(img.width / 2, img.height / 2)[3], 255) << name;
    EXPECT_GT(detail(img), 0.02) << name;
  }
}

TEST(MenuContent, LogosAndEmblemOnTransparency) {
  struct Case {
    const char* path;
    double min_aspect, max_aspect;
  };
  const Case cases[] = {{"assets/ui/menu/logo.png", 3.0, 6.0},
                        {"assets/ui/logo/brenquil.png", 16.0 / 9 - 0.01, 16.0 / 9 + 0.01},
                        {"assets/ui/hud/vs.png", 1.3, 1.8}};
  for (const Case& c : cases) {
    const eng::Image img = load(c.path);
    ASSERT_FALSE(img.empty()) << c.path;
    const double aspect = static_cast<double>(img.width) / img.height;
    EXPECT_GE(aspect, c.min_aspect) << c.path;
    EXPECT_LE(aspect, c.max_aspect) << c.path;
    EXPECT_EQ(img.at(0, 0)[3], 0) << c.path << " has a clear corner";
    EXPECT_EQ(img.at(img.width - 1, img.height - 1)[3], 0) << c.path;
    long opaque = 0;
    for (int y = 0; y < img.height; y += 4)
      for (int x = 0; x < img.width; x += 4) opaque += img.at(x, y)[3] > 200;
    // Every fourth pixel is sampled both ways, so 500 hits stand for roughly 8000 pixels.
    EXPECT_GT(opaque, 500) << c.path << " is not empty";
  }
}

TEST(MenuContent, SelectBackdropAndSting) {
  const eng::Image bg = load("assets/ui/select/select_bg.webp");
  ASSERT_FALSE(bg.empty());
  EXPECT_EQ(bg.width, 1920);
  EXPECT_EQ(bg.height, 1080);
  SDL_AudioSpec spec{};
  Uint8* buf = nullptr;
  Uint32 len = 0;
  ASSERT_NE(SDL_LoadWAV((RES + "/assets/audio/sfx/vs_sting.wav").c_str(), &spec, &buf, &len), nullptr);
  // Two bytes per sample: at 44100 Hz stereo, 352800 bytes last 2 seconds.
  const double seconds = static_cast<double>(len) / (spec.freq * spec.channels * 2);
  SDL_FreeWAV(buf);
  EXPECT_GE(seconds, 1.5);
  EXPECT_LE(seconds, 2.5);
}

}  // namespace
