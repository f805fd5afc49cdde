// The vector lore screen drawn for real on the offscreen driver: home, an entry with its panel,
// and the timeline with the tour running, written to PNGs, read back and sampled.
// LEG_KEEP_SHOT=1 keeps the pictures in the temporary folder to look at them.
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
#include "game/lore/lore_menu.h"
#include "tests/engine/gui/gui_fixture.h"
#include "leg_res_dir.h"

using game::LoreMenu;

namespace {

struct Px {
  int r, g, b;
};

struct Shot {
  eng::Image img;
  Px at(eng::Vec2 p) const {
    const auto* d = img.at(static_cast<int>(p.x), static_cast<int>(p.y));
    return {d[0], d[1], d[2]};
  }
};

Shot take(eng::Graphics& g, eng::SceneTree& tree, int frames, const std::string& name) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("leg_lore_menu_" + name + "_" + std::to_string(::getpid()) + ".png")).string();
  Shot s;
  if (eng::run_screenshot(g, tree, frames, path) != 0) return s;
  s.img = eng::Image::decode(eng::fs::read_file(path).value_or(""));
  if (!std::getenv("LEG_KEEP_SHOT")) std::filesystem::remove(path);
  return s;
}

void press(eng::SceneTree& tree, int sc) {
  eng::InputEvent e = gui_test::key(sc);
  tree.dispatch_input(e);
  eng::InputEvent up = gui_test::key(sc, false);
  tree.dispatch_input(up);
}

// Frames that run the screen without drawing it, to keep the test quick under the sanitizers.
void wait(eng::SceneTree& tree, int frames) {
  auto* menu = dynamic_cast<LoreMenu*>(tree.current_scene());
  if (menu) menu->hide();
  tree.step_frames(frames);
  if (menu) menu->show();
}

bool gold(Px p) { return p.r > 200 && p.g > 150 && p.b < 150; }

}  // namespace

TEST(LoreMenuScreenshot, HomePanelTimelineAndTour) {
  std::string error;
  auto graphics = eng::Graphics::open_headless(1920, 1080, error);
  if (!graphics) GTEST_SKIP() << "no GL context: " << error;
  if (!eng::res::is_initialised()) eng::res::init(LEG_DEFAULT_RES_DIR);
  LoreMenu::register_scene();
  eng::SceneTree tree;
  eng::Gui::install(tree);
  ASSERT_TRUE(tree.change_scene(LoreMenu::PATH));

  tree.step_frames(1);
  wait(tree, 40);
  const Shot home = take(*graphics, tree, 2, "home");
  ASSERT_EQ(home.img.width, 1920);
  // The night backdrop in a corner, Mali tinted by its three entries, the empty Sahara in the
  // base colour, the first medallion's gold ring at the ellipse's left end.
  const Px corner = home.at({1900, 1000});
  EXPECT_LT(corner.r + corner.g + corner.b, 60);
  const Px mali = home.at(LoreMenu::project({-2, 17}, 1, LoreMenu::CAM0));
  const Px libya = home.at(LoreMenu::project({18, 27}, 1, LoreMenu::CAM0));
  EXPECT_GT(mali.r + mali.g + mali.b, libya.r + libya.g + libya.b);
  EXPECT_TRUE(gold(home.at({160 - 50, 548}))) << "ring";

  // Entry 0 selected: the panel in, its name and chips, the place at (630, 544).
  press(tree, SDL_SCANCODE_RETURN);
  wait(tree, 120);
  const Shot panel = take(*graphics, tree, 2, "panel");
  const Px band = panel.at({1255 + 300, 100 + 15});
  EXPECT_TRUE(gold(band)) << "the entry's colour band: " << band.r << "," << band.g << "," << band.b;
  const Px fill = panel.at({1255 + 20, 700});
  EXPECT_LT(fill.r + fill.g + fill.b, 90) << "the panel's dark fill";
  const Px marker = panel.at({630, 544});
  EXPECT_GT(marker.r + marker.g + marker.b, 500) << "the marker's white centre";

  // The timeline and the tour: the strip's cursor and the progress bar.
  press(tree, SDL_SCANCODE_T);
  press(tree, SDL_SCANCODE_V);
  wait(tree, 150);
  const Shot tour = take(*graphics, tree, 2, "tour");
  const Px bar = tour.at({565, 110});
  EXPECT_TRUE(gold(bar)) << bar.r << "," << bar.g << "," << bar.b;
  const auto* menu = dynamic_cast<const LoreMenu*>(tree.current_scene());
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->sel(), 13) << "the tour's first stop";
  const Px cursor = tour.at({LoreMenu::year_x(menu->year()), 1015});
  EXPECT_GT(cursor.r + cursor.g + cursor.b, 600) << "the strip's cursor on the entry's year";

  // Links on, back home, the pointer over Nigeria: the tooltip names its two entries.
  press(tree, SDL_SCANCODE_V);
  press(tree, SDL_SCANCODE_ESCAPE);
  press(tree, SDL_SCANCODE_L);
  press(tree, SDL_SCANCODE_T);
  wait(tree, 90);
  const eng::Vec2 nga = LoreMenu::project({8, 9}, 1, LoreMenu::CAM0);
  eng::InputEvent move = gui_test::mouse_motion(nga.x, nga.y);
  tree.dispatch_input(move);
  const Shot tip = take(*graphics, tree, 2, "links");
  ASSERT_EQ(menu->tooltip_lines().size(), 2u);
  const Px box = tip.at(nga + eng::Vec2{30, 60});
  EXPECT_LT(box.r + box.g + box.b, 80) << "the tooltip's dark box";
  const Px border = tip.at(nga + eng::Vec2{22.5f, 50});
  EXPECT_GT(border.r, 120) << "its gold border";
}
