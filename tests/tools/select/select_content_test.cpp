// The generated character select content in the build's resources: every grid entry has a
// figure (idle, face, hologram) that decodes and can be recoloured, the intros can play, and
// the interface art has the shape the screen stretches it to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/io/resources.h"
#include "engine/render/image.h"
#include "game/combat/content_loader.h"
#include "game/fight/resource_content_source.h"
#include "game/frontend/select_model.h"
#include "leg_res_dir.h"

namespace {

using game::SelectModel;

eng::Image picture(const std::string& path) {
  const auto bytes = eng::res::read_bytes(path);
  return bytes ? eng::Image::decode(*bytes) : eng::Image{};
}

// Share of opaque pixels that are a shade of the key colour (the palette swap's rule, strict).
double key_share(const eng::Image& img, const float key[3]) {
  long opaque = 0, keyed = 0;
  const float kk = key[0] * key[0] + key[1] * key[1] + key[2] * key[2];
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const auto* p = img.at(x, y);
      if (p[3] < 200) continue;
      ++opaque;
      const float c[3] = {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
      const float s = (c[0] * key[0] + c[1] * key[1] + c[2] * key[2]) / kk;
      float err = 0;
      for (int j = 0; j < 3; ++j) err += (c[j] - key[j] * s) * (c[j] - key[j] * s);
      if (s > 0.35f && std::sqrt(err) < 0.03f * std::sqrt(kk) * s) ++keyed;
    }
  return opaque ? static_cast<double>(keyed) / static_cast<double>(opaque) : 0.0;
}

struct SelectContent : ::testing::Test {
  void SetUp() override {
    if (!eng::res::is_initialised()) eng::res::init(LEG_DEFAULT_RES_DIR);
  }
};

TEST_F(SelectContent, EveryGridEntryStandsAsAFigure) {
  game::ContentLoader loader(std::make_shared<game::ResourceSource>());
  constexpr float NAVY[3] = {0.13f, 0.17f, 0.36f};
  constexpr float CREAM[3] = {0.93f, 0.87f, 0.72f};
  for (const game::GridEntry& e : SelectModel::ROSTER()) {
    SCOPED_TRACE(e.key);
    const std::string dir = "assets/characters/" + e.folder + "/";
    const game::AnimRef idle = loader.anim(dir + "idle");
    ASSERT_TRUE(idle);
    EXPECT_GT(idle->pose_count(), 0);
    const eng::Image sheet = picture(idle->texture);
    ASSERT_GT(sheet.width, 0);
    EXPECT_EQ(sheet.width % idle->hframes, 0);
    EXPECT_EQ(sheet.height % idle->vframes, 0);
    // Recolourable: both body keys cover a visible part of a fighter (a coming-soon figure
    // never reaches the colour step and keeps its lore colours).
    if (e.playable) {
      EXPECT_GT(key_share(sheet, NAVY), 0.03);
      EXPECT_GT(key_share(sheet, CREAM), 0.005);
    }
    EXPECT_GT(picture(dir + "face").width, 0);
    EXPECT_GT(picture("assets/ui/select/holo/" + e.key).width, 0);
    if (e.authored_intro) {
      const game::AnimRef intro = loader.anim(dir + "intro");
      ASSERT_TRUE(intro);
      EXPECT_GT(intro->total_ticks(), 0) << "an intro without durations never plays";
    }
  }
}

// A coarse look at a picture (or one cell of a sheet): mean colour over an 8 x 12 grid of the
// figure's opaque box, so that pictures of any size compare.
std::vector<double> look(const eng::Image& img, int x0, int w) {
  int bx0 = x0 + w, by0 = img.height, bx1 = -1, by1 = -1;
  for (int y = 0; y < img.height; ++y)
    for (int x = x0; x < x0 + w; ++x)
      if (img.at(x, y)[3] > 128) bx0 = std::min(bx0, x), by0 = std::min(by0, y), bx1 = std::max(bx1, x), by1 = std::max(by1, y);
  std::vector<double> out(8 * 12 * 3, 0.0);
  if (bx1 < 0) return out;
  for (int gy = 0; gy < 12; ++gy)
    for (int gx = 0; gx < 8; ++gx) {
      double sum[3] = {0, 0, 0};
      int n = 0;
      for (int y = by0 + (by1 - by0) * gy / 12; y < by0 + (by1 - by0) * (gy + 1) / 12; ++y)
        for (int x = bx0 + (bx1 - bx0) * gx / 8; x < bx0 + (bx1 - bx0) * (gx + 1) / 8; ++x, ++n)
          for (int j = 0; j < 3; ++j) sum[j] += img.at(x, y)[j] * img.at(x, y)[3] / 255.0 / 255.0;
      for (int j = 0; j < 3; ++j) out[static_cast<std::size_t>((gy * 8 + gx) * 3 + j)] = n ? sum[j] / n : 0;
    }
  return out;
}

double distance(const std::vector<double>& a, const std::vector<double>& b) {
  double d = 0;
  for (std::size_t i = 0; i < a.size(); ++i) d += std::abs(a[i] - b[i]);
  return d / static_cast<double>(a.size());
}

TEST_F(SelectContent, EveryEntryShowsItsOwnFigureAsItsLorePictureDrawsIt) {
  game::ContentLoader loader(std::make_shared<game::ResourceSource>());
  struct Seen {
    std::string key;
    std::vector<double> preview, holo;
  };
  std::vector<Seen> seen;
  for (const game::GridEntry& e : SelectModel::ROSTER()) {
    SCOPED_TRACE(e.key);
    const game::AnimRef idle = loader.anim("assets/characters/" + e.folder + "/idle");
    ASSERT_TRUE(idle);
    const eng::Image sheet = picture(idle->texture);
    const eng::Image holo = picture("assets/ui/select/holo/" + e.key);
    ASSERT_GT(sheet.width, 0);
    ASSERT_GT(holo.width, 0);
    const int cw = sheet.width / idle->hframes;
    seen.push_back({e.key, look(sheet, (idle->frames[0] % idle->hframes) * cw, cw), look(holo, 0, holo.width)});
    if (e.playable) continue;
    // A coming-soon figure is its lore picture's figure: framed alike, and wherever the
    // hologram is solid, the lore picture shows the same colours.
    const eng::Image lore = picture("assets/ui/lore/art/" + e.key);
    ASSERT_EQ(holo.width, lore.width);
    ASSERT_EQ(holo.height, lore.height);
    double diff = 0;
    long n = 0;
    for (int y = 0; y < holo.height; y += 2)
      for (int x = 0; x < holo.width; x += 2) {
        if (holo.at(x, y)[3] < 255) continue;
        for (int j = 0; j < 3; ++j) diff += std::abs(holo.at(x, y)[j] - lore.at(x, y)[j]);
        ++n;
      }
    ASSERT_GT(n, holo.width * holo.height / 4 / 5) << "the figure covers a fifth of its picture";
    EXPECT_LT(diff / (3.0 * static_cast<double>(n)), 8.0);
    // The standing preview is that figure too.
    EXPECT_LT(distance(seen.back().preview, seen.back().holo), 0.03);
  }
  // No two entries share a figure, on the preview or on the hologram.
  for (std::size_t a = 0; a < seen.size(); ++a)
    for (std::size_t b = a + 1; b < seen.size(); ++b) {
      EXPECT_GT(distance(seen[a].preview, seen[b].preview), 0.02) << seen[a].key << " / " << seen[b].key;
      EXPECT_GT(distance(seen[a].holo, seen[b].holo), 0.02) << seen[a].key << " / " << seen[b].key;
    }
  // The jackal-headed figure has its jackal's head: a black muzzle where a face would be, and
  // tall ears above the skull.
  const eng::Image anubis = picture("assets/ui/select/holo/anubis");
  double warmth = 0;  // red over blue: skin is warm, the jackal's black is not
  int n = 0;
  for (int y = 262; y < 330; ++y)
    for (int x = 344; x < 424; ++x, ++n) warmth += anubis.at(x, y)[0] - anubis.at(x, y)[2];
  EXPECT_LT(warmth / n, 12.0) << "a black head, not a face's skin";
  int top = anubis.height;
  for (int y = 0; y < anubis.height && top == anubis.height; ++y)
    for (int x = 0; x < anubis.width; ++x)
      if (anubis.at(x, y)[3] > 128) {
        top = y;
        break;
      }
  EXPECT_LT(top, 70) << "the ears rise well above the head's circle";
}

TEST_F(SelectContent, InterfaceArtFitsItsPlaces) {
  struct Art {
    const char* path;
    float w, h;  // the size the screen draws it at, for the aspect
  } arts[] = {
      {"assets/ui/select/v2/cell", 103, 98},      {"assets/ui/select/v2/cursor", 132, 126},
      {"assets/ui/select/v2/bar", 300, 60},       {"assets/ui/select/v2/medal", 140, 140},
      {"assets/ui/select/v2/retour", 230, 58},    {"assets/ui/select/v2/confirm", 362, 84},
      {"assets/ui/select/v2/bg", 1920, 1080},     {"assets/ui/select/v2/ring", 1, 1},
      {"assets/ui/select/v2/title", 1040, 200},   {"assets/ui/select/v2/curtain_l", 270, 1100},
      {"assets/ui/select/v2/curtain_r", 270, 1100}, {"assets/ui/select/silhouette", 103, 98},
  };
  for (const Art& a : arts) {
    const eng::Image img = picture(a.path);
    ASSERT_GT(img.width, 0) << a.path;
    EXPECT_NEAR(static_cast<double>(img.width) / img.height, a.w / a.h, 0.02) << a.path;
  }
  // The cursor's opening shows the cell through it; its frame is solid.
  const eng::Image cursor = picture("assets/ui/select/v2/cursor");
  EXPECT_EQ(cursor.at(cursor.width / 2, cursor.height / 2)[3], 0);
  EXPECT_EQ(cursor.at(static_cast<int>(cursor.width * 0.15), cursor.height / 2)[3], 0) << "78 % opening";
  EXPECT_GT(cursor.at(static_cast<int>(cursor.width * 0.09), cursor.height / 2)[3], 200);
  // The medal's centre is plain and dark, for the number drawn on it.
  const eng::Image medal = picture("assets/ui/select/v2/medal");
  const auto* mid = medal.at(medal.width / 2, medal.height / 2);
  EXPECT_EQ(mid[3], 255);
  EXPECT_LT(mid[0] + mid[1] + mid[2], 200);
  // The curtains are one picture mirrored.
  const eng::Image l = picture("assets/ui/select/v2/curtain_l"), r = picture("assets/ui/select/v2/curtain_r");
  ASSERT_EQ(l.width, r.width);
  for (int y : {100, 500, 900})
    for (int x : {10, 135, 250}) EXPECT_NEAR(l.at(x, y)[0], r.at(l.width - 1 - x, y)[0], 3) << x << "," << y;
}

}  // namespace
