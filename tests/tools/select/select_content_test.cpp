// The generated character select content in the build's resources: every grid entry has a
// figure (idle, face, hologram) that decodes and can be recoloured, the intros can play, and
// the interface art has the shape the screen stretches it to.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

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
    // Recolourable: both body keys cover a visible part of the figure.
    EXPECT_GT(key_share(sheet, NAVY), 0.03);
    EXPECT_GT(key_share(sheet, CREAM), 0.005);
    EXPECT_GT(picture(dir + "face").width, 0);
    EXPECT_GT(picture("assets/ui/select/holo/" + e.key).width, 0);
    if (e.authored_intro) {
      const game::AnimRef intro = loader.anim(dir + "intro");
      ASSERT_TRUE(intro);
      EXPECT_GT(intro->total_ticks(), 0) << "an intro without durations never plays";
    }
  }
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
