// Every tab of the options screen drawn for real on the offscreen driver and read back: the
// shown tab's button is gold, the others keep the night fill. LEG_KEEP_SHOT=1 keeps the PNGs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/gui/scroll_container.h"
#include "engine/io/file_util.h"
#include "engine/render/graphics.h"
#include "engine/render/image.h"
#include "tests/game/frontend/options_fixture.h"

using game::OptionsMenu;

namespace {
struct OptionsScreenshotTest : test_util::OptionsFixture {};
}  // namespace

TEST_F(OptionsScreenshotTest, EveryTab) {
  std::string error;
  auto graphics = eng::Graphics::open_headless(1920, 1080, error);
  if (!graphics) GTEST_SKIP() << "no GL context: " << error;
  eng::fs::make_dirs(data.file("packs"));
  data.write("packs/catalog.json", R"({"packs":[
    {"id":"sabreur","version":"3","size":14680064,"probe":"assets/characters/sabreur/idle"},
    {"id":"zamble","version":"2","size":9437184,"probe":"assets/characters/zamble/idle"}]})");
  eng::os::set_args(std::vector<std::string>{"touch"});  // the touch rows too
  OptionsMenu* m = open_scene();
  ASSERT_NE(m, nullptr);
  const bool keep = std::getenv("LEG_KEEP_SHOT") != nullptr;
  // The top of each page, then its end, then a key capture waiting.
  for (int shot_index = 0; shot_index < 15; ++shot_index) {
    const int tab = shot_index < 14 ? shot_index % 7 : 2;
    m->_select_tab(tab);
    if (shot_index == 14) row_control<eng::Button>(m->page(), "Haut / saut")->press();
    if (shot_index >= 7 && shot_index < 14) {
      tree->step_frames(1);
      m->scroll()->set_scroll(m->scroll()->max_scroll());
    }
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("leg_options_" + std::to_string(::getpid()) + "_" + std::to_string(shot_index) + ".png"))
                                 .string();
    ASSERT_EQ(eng::run_screenshot(*graphics, *tree, 3, path), 0);
    const eng::Image shot = eng::Image::decode(eng::fs::read_file(path).value_or(""));
    if (!keep) std::filesystem::remove(path);
    ASSERT_EQ(shot.width, 1920);
    for (int i = 0; i < 7; ++i) {
      const eng::Rect2 r = m->tab_button(i)->global_rect();
      const auto* px = shot.at(static_cast<int>(r.x + r.w - 12), static_cast<int>(r.y + r.h / 2));
      if (i == tab) {
        EXPECT_GT(px[0], 220) << "tab " << tab << " shows pressed";
        EXPECT_GT(px[1], 170) << "tab " << tab;
      } else {
        EXPECT_LT(px[0], 80) << "tab " << i << " on page " << tab;
      }
    }
  }
}
