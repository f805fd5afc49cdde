// Checks the generated interface content in the build's resource folder: every file the game
// names exists, decodes, and has the shape its users rely on.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include "leg_res_dir.h"

namespace {

const std::string RES = LEG_DEFAULT_RES_DIR;

// An image decoded to RGBA bytes.
struct Image {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  uint8_t alpha(int x, int y) const { return px[(size_t(y) * w + x) * 4 + 3]; }
  const uint8_t* at(int x, int y) const { return &px[(size_t(y) * w + x) * 4]; }
  bool empty() const { return w == 0; }
};

Image load(const std::string& res_path) {
  Image img;
  SDL_Surface* s = IMG_Load((RES + "/" + res_path).c_str());
  if (!s) return img;
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!c) return img;
  img.w = c->w;
  img.h = c->h;
  img.px.resize(size_t(img.w) * img.h * 4);
  for (int y = 0; y < img.h; ++y)
    std::memcpy(&img.px[size_t(y) * img.w * 4], static_cast<uint8_t*>(c->pixels) + size_t(y) * c->pitch, size_t(img.w) * 4);
  SDL_FreeSurface(c);
  return img;
}

// Share of the pixels of a rectangle whose alpha is at least `min_alpha`.
double opaque_share(const Image& img, int x0, int y0, int x1, int y1, int min_alpha = 128) {
  long n = 0, hit = 0;
  for (int y = std::max(0, y0); y < std::min(img.h, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(img.w, x1); ++x) {
      ++n;
      hit += img.alpha(x, y) >= min_alpha;
    }
  return n ? double(hit) / static_cast<double>(n) : 0.0;
}

bool is_gold(const uint8_t* p) { return p[3] > 200 && p[0] > 180 && p[0] >= p[1] && p[1] > p[2] + 40; }
bool is_dark(const uint8_t* p) { return p[3] > 200 && p[0] < 50 && p[1] < 50 && p[2] < 50; }

class UiContent : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    IMG_Init(IMG_INIT_PNG | IMG_INIT_WEBP);
    TTF_Init();
  }
  static void TearDownTestSuite() {
    TTF_Quit();
    IMG_Quit();
  }
};

// ---------------------------------------------------------------------------------------------

TEST_F(UiContent, TouchControlsAreRoundSquaresWithAPressedLook) {
  // The overlay draws each image into a square: 2 x pad radius (170), 0.8 x pad radius for the
  // knob, 2 x 96 for the buttons, at up to 1.5 times that with a larger touch scale.
  struct Case {
    const char* name;
    int min_size;
  } cases[] = {{"pad", 512}, {"knob", 204}, {"lp", 256}, {"mp", 256}, {"lk", 256}, {"mk", 256}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string base = std::string("assets/ui/touch/") + c.name;
    Image up = load(base + ".png"), down = load(base + "_down.png");
    ASSERT_FALSE(up.empty()) << IMG_GetError();
    ASSERT_FALSE(down.empty()) << IMG_GetError();
    EXPECT_EQ(up.w, up.h);
    EXPECT_GE(up.w, c.min_size);
    EXPECT_EQ(up.w, down.w);
    EXPECT_EQ(up.h, down.h);
    for (const Image* img : {&up, &down}) {
      // Round controls: the corners show the fight through, the middle is drawn.
      EXPECT_EQ(img->alpha(0, 0), 0);
      EXPECT_EQ(img->alpha(img->w - 1, img->h - 1), 0);
      EXPECT_GT(opaque_share(*img, img->w * 2 / 5, img->h * 2 / 5, img->w * 3 / 5, img->h * 3 / 5, 100), 0.9);
    }
    EXPECT_NE(up.px, down.px) << "pressed look must differ";
  }
  // Each attack button shows its own attack.
  EXPECT_NE(load("assets/ui/touch/lp.png").px, load("assets/ui/touch/mp.png").px);
  EXPECT_NE(load("assets/ui/touch/lp.png").px, load("assets/ui/touch/lk.png").px);
  EXPECT_NE(load("assets/ui/touch/lk.png").px, load("assets/ui/touch/mk.png").px);
}

// ---------------------------------------------------------------------------------------------

TEST_F(UiContent, DecorationsFitHowTheKitDrawsThem) {
  const Image textile = load("assets/ui/deco/textile.webp");
  ASSERT_FALSE(textile.empty());
  EXPECT_NEAR(double(textile.w) / textile.h, 16.0 / 9.0, 0.02);  // covers the screen
  EXPECT_GE(textile.w, 1280);
  EXPECT_EQ(opaque_share(textile, 0, 0, textile.w, textile.h, 255), 1.0);

  const Image pattern = load("assets/ui/deco/pattern.webp");
  ASSERT_FALSE(pattern.empty());
  const double drawn = opaque_share(pattern, 0, 0, pattern.w, pattern.h, 64);
  EXPECT_GT(drawn, 0.03);  // laid over everything at 7 %: lines on transparency
  EXPECT_LT(drawn, 0.6);

  for (const char* band : {"band_1", "band_3"}) {
    SCOPED_TRACE(band);
    const Image b = load(std::string("assets/ui/deco/") + band + ".webp");
    ASSERT_FALSE(b.empty());
    EXPECT_GT(b.h, 3 * b.w);  // tiled down a strip 46 px wide
    EXPECT_GE(b.w, 64);
    EXPECT_EQ(opaque_share(b, 0, 0, b.w, b.h, 255), 1.0);
  }
  EXPECT_NE(load("assets/ui/deco/band_1.webp").px, load("assets/ui/deco/band_3.webp").px);

  // The corner ornament is shown 150 x 108 with its own corner at the image's top-left.
  const Image corner = load("assets/ui/deco/corner_1.webp");
  ASSERT_FALSE(corner.empty());
  EXPECT_NEAR(double(corner.w) / corner.h, 150.0 / 108.0, 0.03);
  EXPECT_GT(opaque_share(corner, 0, 0, corner.w / 8, corner.h / 8), 0.6);
  EXPECT_LT(opaque_share(corner, corner.w / 2, corner.h / 2, corner.w, corner.h, 16), 0.02);

  // The divider keeps 110 px caps and its centre piece and stretches what lies between, so
  // those stretches must look the same in every column.
  const Image div = load("assets/ui/deco/div_1.webp");
  ASSERT_FALSE(div.empty());
  EXPECT_GE(div.w, 2 * 110 + div.w / 10 + 20);
  EXPECT_GT(div.w, 8 * div.h);
  auto column = [&](int x) {
    std::vector<uint8_t> c;
    for (int y = 0; y < div.h; ++y) c.insert(c.end(), div.at(x, y), div.at(x, y) + 4);
    return c;
  };
  for (auto [from, to] : {std::pair{110, int(0.455 * div.w)}, std::pair{int(0.555 * div.w) + 1, div.w - 110}}) {
    const auto ref = column(from);
    for (int x = from; x < to; ++x) ASSERT_EQ(column(x), ref) << "column " << x << " of the stretched rule";
  }
  EXPECT_EQ(div.alpha(0, 0), 0);
  EXPECT_GT(opaque_share(div, int(0.48 * div.w), div.h / 3, int(0.52 * div.w), div.h * 2 / 3), 0.8);

  // The gold stroke behind section titles is drawn 420 x 52.
  const Image paint = load("assets/ui/deco/paint_gold.webp");
  ASSERT_FALSE(paint.empty());
  EXPECT_NEAR(double(paint.w) / paint.h, 420.0 / 52.0, 0.3);
  EXPECT_EQ(paint.alpha(0, 0), 0);
  EXPECT_EQ(paint.alpha(paint.w - 1, paint.h - 1), 0);
  EXPECT_TRUE(is_gold(paint.at(paint.w / 4, paint.h / 2)));
}

// ---------------------------------------------------------------------------------------------

TEST_F(UiContent, NameLogosAreWideGoldLetteringOnTransparency) {
  for (const char* key : {"korbelam", "pelunari", "dulvaran", "samilore"}) {
    SCOPED_TRACE(key);
    const Image logo = load(std::string("assets/ui/names/") + key + ".png");
    ASSERT_FALSE(logo.empty()) << IMG_GetError();
    EXPECT_GT(double(logo.w) / logo.h, 3.0);
    EXPECT_GE(logo.h, 150);  // the VS screen fits it into 700 x 190
    for (int x = 0; x < logo.w; ++x) {
      ASSERT_LT(logo.alpha(x, 0), 16);
      ASSERT_LT(logo.alpha(x, logo.h - 1), 16);
    }
    long gold = 0, dark = 0;
    for (int y = 0; y < logo.h; ++y)
      for (int x = 0; x < logo.w; ++x) {
        gold += is_gold(logo.at(x, y));
        dark += is_dark(logo.at(x, y));
      }
    EXPECT_GT(gold, long(logo.w) * logo.h / 20);
    EXPECT_GT(dark, long(logo.w) * logo.h / 40) << "dark outline";
  }
  // The lion king has no logo: the screens write his name as text.
  EXPECT_TRUE(load("assets/ui/names/marekoba.png").empty());
}

// ---------------------------------------------------------------------------------------------

TEST_F(UiContent, LorePortraitsAreTallFiguresWithTheFaceInTheAvatarCircle) {
  const char* stems[] = {"anansi",  "anubis",  "wenaro", "leoparde", "tabresi", "mamiwata", "fadikesso",
                         "kasifo",  "ruvessa", "temiral", "oya",     "borulo",  "shango",   "zamble"};
  std::vector<std::vector<uint8_t>> seen;
  for (const char* stem : stems) {
    SCOPED_TRACE(stem);
    const Image art = load(std::string("assets/ui/lore/art/") + stem + ".webp");
    ASSERT_FALSE(art.empty()) << IMG_GetError();
    EXPECT_GT(art.h, art.w * 1.3);
    EXPECT_GE(art.h, 990);  // the dossier page shows it 990 high
    // The avatar drawer cuts the circle centred at (W / 2, 0.24 H), diameter 0.55 W: the figure
    // fills most of it, and its middle, where the face is, entirely.
    const double cx = art.w / 2.0, cy = 0.24 * art.h, r = 0.55 * art.w / 2;
    long n = 0, drawn = 0, mid = 0, mid_drawn = 0;
    for (int y = int(cy - r); y <= int(cy + r); ++y)
      for (int x = int(cx - r); x <= int(cx + r); ++x) {
        const double d = std::hypot(x - cx, y - cy);
        if (d >= r) continue;
        ++n;
        drawn += art.alpha(x, y) > 240;
        if (d < r * 0.35) {
          ++mid;
          mid_drawn += art.alpha(x, y) > 240;
        }
      }
    EXPECT_GT(double(drawn) / static_cast<double>(n), 0.3);
    EXPECT_GT(double(mid_drawn) / static_cast<double>(mid), 0.98);
    // Transparent ground around the figure: the corners and the faded foot.
    EXPECT_EQ(art.alpha(0, 0), 0);
    EXPECT_EQ(art.alpha(art.w - 1, 0), 0);
    EXPECT_LT(opaque_share(art, 0, art.h - 4, art.w, art.h, 32), 0.01);
    EXPECT_TRUE(std::find(seen.begin(), seen.end(), art.px) == seen.end()) << "two portraits are the same";
    seen.push_back(art.px);
  }
}

// ---------------------------------------------------------------------------------------------

TEST_F(UiContent, StagePreviewsCoverTheScreen) {
  for (const char* path : {"assets/stages/savane/preview.webp", "assets/stages/dojo/preview.webp",
                           "assets/stages/forteresse/preview.webp"}) {
    SCOPED_TRACE(path);
    const Image img = load(path);
    ASSERT_FALSE(img.empty()) << IMG_GetError();
    EXPECT_NEAR(double(img.w) / img.h, 16.0 / 9.0, 0.02);
    EXPECT_GE(img.w, 1280);
    EXPECT_EQ(opaque_share(img, 0, 0, img.w, img.h, 255), 1.0);
  }
}

// ---------------------------------------------------------------------------------------------

// Decodes a whole MP3 into interleaved 16-bit samples.
struct Pcm {
  long rate = 0;
  int channels = 0;
  std::vector<int16_t> samples;
  double seconds() const { return channels ? double(samples.size()) / channels / static_cast<double>(rate) : 0; }
  // Root mean square over [from, to) seconds, as a fraction of full scale.
  double rms(double from, double to) const {
    const size_t a = size_t(std::max(0.0, from) * static_cast<double>(rate)) * channels, b = std::min(samples.size(), size_t(to * static_cast<double>(rate)) * channels);
    double sum = 0;
    for (size_t i = a; i < b; ++i) sum += double(samples[i]) * samples[i];
    return b > a ? std::sqrt(sum / double(b - a)) / 32768.0 : 0;
  }
};

Pcm decode_mp3(const std::string& res_path) {
  Pcm pcm;
  int err = MPG123_OK;
  mpg123_handle* h = mpg123_new(nullptr, &err);
  if (!h) return pcm;
  std::unique_ptr<mpg123_handle, void (*)(mpg123_handle*)> guard(h, [](mpg123_handle* m) {
    mpg123_close(m);
    mpg123_delete(m);
  });
  mpg123_param(h, MPG123_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0);
  mpg123_format_none(h);
  mpg123_format(h, 44100, MPG123_STEREO | MPG123_MONO, MPG123_ENC_SIGNED_16);
  mpg123_format(h, 48000, MPG123_STEREO | MPG123_MONO, MPG123_ENC_SIGNED_16);
  if (mpg123_open(h, (RES + "/" + res_path).c_str()) != MPG123_OK) return pcm;
  int enc = 0;
  if (mpg123_getformat(h, &pcm.rate, &pcm.channels, &enc) != MPG123_OK) return pcm;
  std::vector<unsigned char> buf(1 << 16);
  for (;;) {
    size_t got = 0;
    const int r = mpg123_read(h, buf.data(), buf.size(), &got);
    const auto* s = reinterpret_cast<const int16_t*>(buf.data());
    pcm.samples.insert(pcm.samples.end(), s, s + got / 2);
    if (r != MPG123_OK) break;
  }
  return pcm;
}

TEST_F(UiContent, InterfaceSoundsAreShortAudibleBlips) {
  mpg123_init();
  for (const char* name : {"move", "confirm", "back", "pick"}) {
    SCOPED_TRACE(name);
    const Pcm pcm = decode_mp3(std::string("assets/audio/ui/") + name + ".mp3");
    ASSERT_GT(pcm.samples.size(), 0u);
    EXPECT_EQ(pcm.rate, 44100);
    EXPECT_GT(pcm.seconds(), 0.08);
    EXPECT_LT(pcm.seconds(), 1.2);  // a blip, not a jingle: menus fire them on every step
    // Sound at once (no lead-in), not clipped, and dying out by the end.
    EXPECT_GT(pcm.rms(0, 0.05), 0.02);
    const auto peak = *std::max_element(pcm.samples.begin(), pcm.samples.end(), [](int16_t a, int16_t b) { return std::abs(a) < std::abs(b); });
    EXPECT_LT(std::abs(peak), 32700);
    EXPECT_LT(pcm.rms(pcm.seconds() - 0.02, pcm.seconds()), 0.01);
  }
  mpg123_exit();
}

TEST_F(UiContent, MenuMusicIsASeamlessLoopOfHalfAMinuteOrMore) {
  mpg123_init();
  const Pcm pcm = decode_mp3("assets/audio/music/menu.mp3");
  mpg123_exit();
  ASSERT_GT(pcm.samples.size(), 0u);
  EXPECT_EQ(pcm.channels, 2);
  EXPECT_GE(pcm.seconds(), 30.0);
  EXPECT_LE(pcm.seconds(), 60.0);
  // The player starts the track again when it ends: no silence or fade at either end, and the
  // level where it ends close to the level where it begins.
  const double head = pcm.rms(0, 0.25), tail = pcm.rms(pcm.seconds() - 0.25, pcm.seconds());
  EXPECT_GT(head, 0.02);
  EXPECT_GT(tail, 0.02);
  EXPECT_LT(std::abs(20 * std::log10(head / tail)), 6.0);
  // No click at the join: the step from the last sample to the first is like any other step.
  const size_t n = pcm.samples.size();
  double mean_step = 0;
  for (size_t i = 2; i < n; i += 2) mean_step += std::abs(pcm.samples[i] - pcm.samples[i - 2]);
  mean_step /= double(n / 2);
  EXPECT_LT(std::abs(pcm.samples[0] - pcm.samples[n - 2]), 6 * mean_step + 200);
}

// ---------------------------------------------------------------------------------------------

TEST_F(UiContent, DefaultFontHasTheArrowsAndFrenchLetters) {
  TTF_Font* font = TTF_OpenFont((RES + "/assets/ui/fonts/DejaVuSans-Bold.ttf").c_str(), 24);
  ASSERT_NE(font, nullptr) << TTF_GetError();
  // Arrows of the move list and help lines, the chooser's triangles, the close cross, French
  // letters and typography (non-breaking spaces, ellipsis, middle dot, guillemets).
  const char32_t needed[] = {U'←', U'↑', U'→', U'↓', U'↖', U'↗', U'↘', U'↙', U'◀', U'▶', U'✕', U'é', U'è', U'ê',
                             U'à', U'â', U'ç', U'ô', U'û', U'ù', U'ï', U'É', U'È', U'À', U'Ç', U'Ô', U'Œ', U'œ',
                             U'«', U'»', U'…', U'·', U'\u00A0', U'\u202F'};
  for (char32_t ch : needed) EXPECT_TRUE(TTF_GlyphIsProvided32(font, Uint32(ch))) << "U+" << std::hex << uint32_t(ch);
  TTF_CloseFont(font);
}

}  // namespace
