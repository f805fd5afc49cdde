// Checks the generated frame images of the catalogue showcase: each is in the screen's design
// space, opaque, and carries its borders and plates where the screen lays out its cards.
#include <gtest/gtest.h>

#include <string>

#include "engine/io/file_util.h"
#include "engine/render/image.h"
#include "game/shop/shop_layout.h"
#include "leg_res_dir.h"

namespace {

using namespace game::shop_layout;

struct Frame {
  eng::Image img;
  int sum(float x, float y) const {
    const std::uint8_t* p = img.at(static_cast<int>(x), static_cast<int>(y));
    return p[0] + p[1] + p[2];
  }
  bool gold(float x, float y) const {
    const std::uint8_t* p = img.at(static_cast<int>(x), static_cast<int>(y));
    return p[0] > 150 && p[1] > 90 && p[0] > p[2] + 80;
  }
};

Frame load(const char* tab) {
  const std::string path = std::string(LEG_DEFAULT_RES_DIR) + "/assets/ui/shop/frame_" + tab + ".webp";
  return {eng::Image::decode(eng::fs::read_file(path).value_or(""))};
}

// A card's border is gold within the band along its edges; its picture well is dark.
void expect_card(const Frame& f, const Box& r, float picture_bottom, const char* what) {
  const float my = (r.y0 + picture_bottom) / 2;
  EXPECT_TRUE(f.gold(r.x0 + 2, my)) << what << " left border";
  EXPECT_TRUE(f.gold(r.x1 - 2, my)) << what << " right border";
  EXPECT_TRUE(f.gold((r.x0 + r.x1) / 2, r.y0 + 2)) << what << " top border";
  EXPECT_LT(f.sum(r.x0 + r.w() * 0.2f, my), 200) << what << " picture well";
}

TEST(ShopFrames, OneOpaqueFramePerTabInTheDesignSpace) {
  for (const char* tab : {"une", "persos", "icones", "packs"}) {
    const Frame f = load(tab);
    ASSERT_FALSE(f.img.empty()) << tab;
    EXPECT_EQ(f.img.width, 1672) << tab;
    EXPECT_EQ(f.img.height, 941) << tab;
    for (auto [x, y] : {std::pair{0, 0}, std::pair{1671, 940}, std::pair{836, 470}})
      EXPECT_EQ(f.img.at(x, y)[3], 255) << tab << " opaque at " << x << "," << y;
  }
}

TEST(ShopFrames, BordersAndPlatesStandAtTheLayout) {
  const Frame une = load("une");
  expect_card(une, HERO, HERO.y1, "featured card");
  for (const CardLayout& l : UNE_CARDS) expect_card(une, l.rect, l.picture_bottom, "featured small card");
  const Frame persos = load("persos");
  for (const CardLayout& l : PERSO_CARDS) expect_card(persos, l.rect, l.picture_bottom, "character card");
  const Frame icones = load("icones");
  expect_card(icones, BIG_ICON, BIG_ICON.y1, "large icon panel");
  for (const CardLayout& l : ICON_CARDS) expect_card(icones, l.rect, l.picture_bottom, "icon card");
  const Frame packs = load("packs");
  for (const Box& p : PACK_PANELS) {
    expect_card(packs, p, pack_picture(p).y1, "pack panel");
    const Box pill = pack_pill(p);
    EXPECT_TRUE(packs.gold((pill.x0 + pill.x1) / 2, (pill.y0 + pill.y1) / 2)) << "the pack's gold pill";
  }
  // The pills of the other cards are dark plates, rimmed in gold, on the name plates.
  for (const CardLayout& l : PERSO_CARDS) {
    EXPECT_LT(persos.sum((l.pill.x0 + l.pill.x1) / 2, (l.pill.y0 + l.pill.y1) / 2), 200);
    EXPECT_GT(persos.sum((l.pill.x0 + l.pill.x1) / 2, l.pill.y0 + 1), persos.sum((l.pill.x0 + l.pill.x1) / 2, (l.pill.y0 + l.pill.y1) / 2));
  }
  // Page plates only where there are pages.
  const Box& arrow = PAGE_ARROWS[1];
  const float ax = (arrow.x0 + arrow.x1) / 2;
  EXPECT_GT(persos.sum(ax, arrow.y0 + 1), une.sum(ax, arrow.y0 + 1) + 60) << "the page arrow's rim";
}

}  // namespace
