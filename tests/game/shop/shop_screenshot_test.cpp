// The showcase drawn for real on the offscreen driver: every tab, the last characters page, both
// dialogs and the notice, written to PNGs, read back and sampled. LEG_KEEP_SHOT=1 keeps the
// pictures in the temporary folder to look at them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/scene_tree.h"
#include "engine/gui/gui.h"
#include "engine/io/file_util.h"
#include "engine/io/resources.h"
#include "engine/render/graphics.h"
#include "engine/render/image.h"
#include "game/shop/shop_menu.h"
#include "leg_res_dir.h"

using game::ShopMenu;
using Kind = game::ShopSlot::Kind;

namespace {

struct Px {
  int r, g, b;
  int sum() const { return r + g + b; }
};

struct Shot {
  eng::Image img;
  // A pixel at a design-space point.
  Px at(float x, float y) const {
    const auto* d = img.at(static_cast<int>(x * ShopMenu::S), static_cast<int>(y * ShopMenu::S));
    return {d[0], d[1], d[2]};
  }
  // The mean brightness (r + g + b) over a design-space rectangle.
  int mean(float x0, float y0, float x1, float y1) const {
    long sum = 0, n = 0;
    for (float y = y0; y < y1; y += 4)
      for (float x = x0; x < x1; x += 4, ++n) sum += at(x, y).sum();
    return n ? static_cast<int>(sum / n) : 0;
  }
};

Shot take(eng::Graphics& g, eng::SceneTree& tree, const std::string& name) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("leg_shop_" + name + "_" + std::to_string(::getpid()) + ".png")).string();
  Shot s;
  if (eng::run_screenshot(g, tree, 2, path) != 0) return s;
  s.img = eng::Image::decode(eng::fs::read_file(path).value_or(""));
  if (!std::getenv("LEG_KEEP_SHOT")) std::filesystem::remove(path);
  return s;
}

// Gold from its deep to its light tone.
bool gold(Px p) { return p.r > 150 && p.g > 90 && p.r > p.b + 80; }

int slot(const ShopMenu* s, Kind kind, int n = 0) {
  for (int k = 0; k < static_cast<int>(s->slots().size()); ++k)
    if (s->slots()[static_cast<std::size_t>(k)].kind == kind && n-- == 0) return k;
  return -1;
}

// Frames that run the screen without drawing it, to keep the test quick.
void wait(eng::SceneTree& tree, int frames) {
  auto* shop = dynamic_cast<ShopMenu*>(tree.current_scene());
  if (shop) shop->hide();
  tree.step_frames(frames);
  if (shop) shop->show();
}

}  // namespace

TEST(ShopScreenshot, EveryTabDialogAndNotice) {
  std::string error;
  auto graphics = eng::Graphics::open_headless(1920, 1080, error);
  if (!graphics) GTEST_SKIP() << "no GL context: " << error;
  if (!eng::res::is_initialised()) eng::res::init(LEG_DEFAULT_RES_DIR);
  ShopMenu::register_scene();
  eng::SceneTree tree;
  eng::Gui::install(tree);
  ASSERT_TRUE(tree.change_scene(ShopMenu::PATH));
  tree.step_frames(1);
  auto* s = dynamic_cast<ShopMenu*>(tree.current_scene());
  ASSERT_NE(s, nullptr);

  const Shot fade = take(*graphics, tree, "fade");
  EXPECT_LT(fade.at(836, 470).sum(), 200) << "the screen opens from black";
  wait(tree, 30);

  // Featured: the large card's art, the gold border of an unfocused card, the name in gold.
  const Shot une = take(*graphics, tree, "une");
  ASSERT_EQ(une.img.width, 1920);
  EXPECT_TRUE(gold(une.at(1224.5f, 300))) << "the border of the second small card";
  EXPECT_TRUE(gold(une.at(100, 680))) << "the featured name";
  EXPECT_GT(une.mean(80, 200, 780, 500), 200) << "the featured art";

  // Characters, last page: one card, the empty wells of the frame beside it.
  s->_set_tab(1);
  s->_turn_page(-1);
  const Shot last = take(*graphics, tree, "persos_last");
  EXPECT_EQ(s->page(), 3);
  const int empty = last.mean(620, 200, 1060, 420);
  EXPECT_LT(empty, 130) << "no picture in the second card's place";
  EXPECT_GT(last.mean(80, 200, 560, 420), empty + 30) << "the last character's card picture";
  s->_turn_page(1);
  const Shot persos = take(*graphics, tree, "persos");
  EXPECT_TRUE(gold(persos.at(595.5f, 300))) << "the second card's border";

  // Icons: the large disc with its gold ring, the navy boxes of the page arrows.
  s->_set_tab(2);
  const Shot icons = take(*graphics, tree, "icones");
  const float ring_y = 126 + 270 - 215 - 4;
  EXPECT_TRUE(gold(icons.at(431, ring_y))) << "the large icon's ring";
  const Px arrow_box = icons.at(752, 884);
  EXPECT_LT(arrow_box.sum(), 110) << "the navy box of the page arrow";

  // Packs: three panels with their member slices and gold pills.
  s->_set_tab(3);
  const Shot packs = take(*graphics, tree, "packs");
  EXPECT_TRUE(gold(packs.at(100, 839))) << "the first pack's gold pill";
  EXPECT_GT(packs.mean(60, 200, 570, 600), 150) << "the members' slices";

  // The coming-soon dialog on a pack, then the preview of a character.
  s->_activate(slot(s, Kind::ITEM, 1));
  const Shot soon = take(*graphics, tree, "soon");
  EXPECT_LT(soon.at(100, 100).sum(), 40) << "the screen darkened under the dialog";
  EXPECT_TRUE(gold(soon.at(380.3f, 500))) << "the dialog's border";
  s->_set_tab(0);  // frozen: the dialog keeps the tab
  s->_activate(slot(s, Kind::ITEM, 0));
  EXPECT_TRUE(s->dialog());

  // A fresh screen for the preview and the notice.
  ASSERT_TRUE(tree.change_scene(ShopMenu::PATH));
  tree.step_frames(1);
  wait(tree, 30);
  s = dynamic_cast<ShopMenu*>(tree.current_scene());
  ASSERT_NE(s, nullptr);
  s->_set_tab(1);
  tree.step_frames(1);
  s->_activate(slot(s, Kind::PEEK));
  tree.step_frames(1);
  const Shot preview = take(*graphics, tree, "preview");
  EXPECT_GT(preview.mean(420, 270, 650, 580), 150) << "the character's art in the dialog";
  s->_activate(slot(s, Kind::ITEM, 1));  // the dialog ignores it
  s->_set_tab(0);
  tree.step_frames(1);
  ASSERT_TRUE(s->dialog());
  // Close it by the screen's own rule, then a released character gives the notice.
  ASSERT_TRUE(tree.change_scene(ShopMenu::PATH));
  tree.step_frames(1);
  wait(tree, 30);
  s = dynamic_cast<ShopMenu*>(tree.current_scene());
  ASSERT_NE(s, nullptr);
  s->_activate(slot(s, Kind::ITEM, 0));
  tree.step_frames(1);
  const Shot notice = take(*graphics, tree, "notice");
  EXPECT_TRUE(gold(notice.at(560.2f, 850))) << "the notice's border";
}
