// The lore atlas drawn for real on the offscreen driver: the atlas page and two dossiers,
// written to PNGs, read back and sampled where the map, the list and the buttons must be.
// LEG_KEEP_SHOT=1 keeps the pictures in the temporary folder to look at them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/scene_tree.h"
#include "engine/gui/gui.h"
#include "engine/io/file_util.h"
#include "engine/io/resources.h"
#include "engine/render/graphics.h"
#include "engine/render/image.h"
#include "game/lore/lore_atlas.h"
#include "tests/engine/gui/gui_fixture.h"
#include "leg_res_dir.h"

using game::LoreAtlas;

namespace {

struct Px {
  int r, g, b;
};

struct Shot {
  eng::Image img;
  // A pixel at a point of the atlas's design space.
  Px at(float x, float y) const {
    const auto* d = img.at(static_cast<int>(x * LoreAtlas::S), static_cast<int>(y * LoreAtlas::S));
    return {d[0], d[1], d[2]};
  }
  Px at_geo(double lon, double lat) const {
    const eng::Vec2 p = LoreAtlas::geo(lon, lat);
    return at(p.x, p.y);
  }
};

Shot take(eng::Graphics& g, eng::SceneTree& tree, int frames, const std::string& name) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("leg_lore_" + name + "_" + std::to_string(::getpid()) + ".png")).string();
  Shot s;
  if (eng::run_screenshot(g, tree, frames, path) != 0) return s;
  s.img = eng::Image::decode(eng::fs::read_file(path).value_or(""));
  if (!std::getenv("LEG_KEEP_SHOT")) std::filesystem::remove(path);
  return s;
}

void press(eng::SceneTree& tree, int sc) {
  eng::InputEvent e = gui_test::key(sc);
  tree.dispatch_input(e);
}

bool sand(Px p) { return p.r > 140 && p.r > p.g && p.g > p.b; }
bool land(Px p) { return p.r > 90 && p.g > 90 && p.b < p.g; }
bool sea(Px p) { return p.b > p.r + 10 && p.r < 60; }
// The lands around Africa are drawn dimmer and greyer, still lighter than the sea.
bool neighbour(Px p) { return p.r > 40 && p.r < 110 && std::abs(p.r - p.b) < 20; }

}  // namespace

TEST(LoreAtlasScreenshot, MapListAndDossiers) {
  std::string error;
  auto graphics = eng::Graphics::open_headless(1920, 1080, error);
  if (!graphics) GTEST_SKIP() << "no GL context: " << error;
  if (!eng::res::is_initialised()) eng::res::init(LEG_DEFAULT_RES_DIR);
  ASSERT_TRUE(eng::res::exists(LoreAtlas::HUD)) << "the atlas background is generated with the content";
  LoreAtlas::register_scene();
  eng::SceneTree tree;
  eng::Gui::install(tree);
  ASSERT_TRUE(tree.change_scene(LoreAtlas::PATH));

  const Shot atlas = take(*graphics, tree, 60, "atlas");
  ASSERT_EQ(atlas.img.width, 1920);
  // Africa and its neighbours where the projection puts them, the sea around them.
  struct {
    const char* what;
    double lon, lat;
    bool (*test)(Px);
  } const places[] = {
      {"Sahara", 10, 22, sand},          {"Congo basin", 23, -1, land},     {"Madagascar", 46.6, -19.5, land},
      {"Cape", 21, -31, land},           {"Arabia", 45, 23, neighbour},     {"Spain", -4, 40, neighbour},
      {"Gulf of Guinea", 2, 1, sea},     {"Atlantic", -25, -10, sea},       {"Indian Ocean", 55, -30, sea},
      {"Mediterranean", 18, 34.5, sea},
  };
  for (const auto& p : places) {
    const Px px = atlas.at_geo(p.lon, p.lat);
    EXPECT_TRUE(p.test(px)) << p.what << ": " << px.r << "," << px.g << "," << px.b;
  }
  // The selected row's gold frame and the gold "open" button.
  const Px frame = atlas.at(1361, 258);
  EXPECT_GT(frame.r, 200);
  EXPECT_GT(frame.g, 150);
  EXPECT_LT(frame.b, 160);
  const Px open = atlas.at(1195, 790);
  EXPECT_GT(open.r, 220);
  EXPECT_GT(open.g, 170);

  // The first dossier (Marekoba Tiyel, playable): the gold incarnate button.
  press(tree, SDL_SCANCODE_RETURN);
  const Shot playable = take(*graphics, tree, 70, "dossier_marekoba");
  const Px gold = playable.at(1272, 860);
  EXPECT_NEAR(gold.r, 245, 25);
  EXPECT_NEAR(gold.g, 199, 25);
  EXPECT_NEAR(gold.b, 92, 30);
  // The third (Pelunari Vréto, not playable): grey, on the HÉRITAGE tab.
  press(tree, SDL_SCANCODE_DOWN);
  press(tree, SDL_SCANCODE_DOWN);
  press(tree, SDL_SCANCODE_RIGHT);
  const Shot soon = take(*graphics, tree, 70, "dossier_pelunari");
  const Px grey = soon.at(1272, 860);
  EXPECT_NEAR(grey.r, 56, 12);
  EXPECT_NEAR(grey.g, 51, 12);
  EXPECT_NEAR(grey.b, 56, 12);
  // The chips' cyan borders of the HÉRITAGE tab.
  const Px chip = soon.at(916 + 112, 722.5f);
  EXPECT_GT(chip.b, 130);
  EXPECT_GT(chip.g, 120);
  EXPECT_LT(chip.r, 120);

  // LIENS: four related figures, each with its round portrait cut from its card.
  press(tree, SDL_SCANCODE_RIGHT);
  const Shot links = take(*graphics, tree, 30, "dossier_links");
  const Px ring = links.at(916 + 62 + 40, 372 + 50);  // the first portrait's gold ring
  EXPECT_GT(ring.r, 180);
  EXPECT_GT(ring.g, 130);
  const Px inside = links.at(916 + 62, 372 + 50 + 20);
  EXPECT_GT(inside.r + inside.g + inside.b, 60) << "the card shows inside the ring, not the dark disc";

  // Back on the map, zoomed in: the selection flies to its pin and the map is magnified.
  press(tree, SDL_SCANCODE_ESCAPE);
  eng::InputEvent wheel = gui_test::wheel(500 * LoreAtlas::S, 500 * LoreAtlas::S, 1);
  tree.dispatch_input(wheel);
  press(tree, SDL_SCANCODE_UP);
  const Shot zoomed = take(*graphics, tree, 60, "atlas_zoomed");
  EXPECT_TRUE(land(zoomed.at(536, 534.5f))) << "the view centres on the Sahel, on land";
}
