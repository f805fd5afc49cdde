// The boot against the stand-in, from an empty user folder on a build without the characters:
// splash, guest login, catalogue, the download screen with its slides and progress, the packs
// mounted, the game patch's restart notice; the next start goes straight to the menu. Pictures
// of the splash, the download screen mid-download and the notice are checked
// (LEG_KEEP_SHOT=1 keeps them in the temporary folder).
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "engine/gui/button.h"
#include "engine/io/file_util.h"
#include "engine/io/resources.h"
#include "engine/render/graphics.h"
#include "engine/render/image.h"
#include "game/frontend/boot_flow.h"
#include "pack_builder.h"
#include "stand_in.h"
#include "tests/game/frontend/frontend_fixture.h"

using game::BootFlow;
using game::PackManager;
using test_server::StandIn;
namespace fs = std::filesystem;

namespace {

struct BootDownload : test_util::FrontendFixture {
  static void SetUpTestSuite() {
    char tmpl[] = "/tmp/leg-bootdl-XXXXXX";
    top = mkdtemp(tmpl);
    // The game's own characters as packs, and a game patch.
    ASSERT_EQ(packtool::build_all(LEG_DEFAULT_RES_DIR, {{"sabreur", "2", true}, {"zamble", "2", true}, {"game", "5", true}},
                                  top + "/server/packs"),
              "");
    // A build without the characters: the interface pieces the boot shows, nothing else.
    for (const char* d : {"assets/ui/logo", "assets/ui/story", "assets/ui/fonts", "assets/shaders"}) {
      fs::create_directories(top + "/res/" + d);
      fs::copy(std::string(LEG_DEFAULT_RES_DIR) + "/" + d, top + "/res/" + d, fs::copy_options::recursive);
    }
    fs::create_directories(top + "/res/assets/ui/menu");
    fs::copy_file(std::string(LEG_DEFAULT_RES_DIR) + "/assets/ui/menu/art_night.webp",
                  top + "/res/assets/ui/menu/art_night.webp");
    server = new StandIn({"--test", "--rate=100000"}, top + "/server");
  }
  static void TearDownTestSuite() {
    delete server;
    fs::remove_all(top);
  }

  std::unique_ptr<eng::Graphics> graphics;

  void SetUp() override {
    FrontendFixture::SetUp();
    ASSERT_TRUE(server->running());
    server->fault({{"reset", true}});
    renderer->detach();
    renderer.reset();
    std::string error;
    // Drawn only for the pictures: the software renderer would slow every frame.
    graphics = eng::Graphics::open_headless(1920, 1080, error);
    eng::res::init(top + "/res");
    eng::os::set_args(std::vector<std::string>{"--server=" + server->base()});
    BootFlow::register_scene();
    eng::SceneRegistry::add(game::MainMenu::PATH, [] { return std::make_unique<eng::Node>("MenuStandIn"); });
    BootFlow::account_route = nullptr;
    BootFlow::make_manager = [] {
      auto pm = std::make_unique<PackManager>();
      pm->limits.idle_s = 1;
      return pm;
    };
    PackManager::token_issued_here = false;
  }
  void TearDown() override {
    BootFlow::make_manager = nullptr;
    tree.reset();
    graphics.reset();
    FrontendFixture::TearDown();
    eng::res::init(LEG_DEFAULT_RES_DIR);
  }

  BootFlow* boot() const { return dynamic_cast<BootFlow*>(tree->current_scene()); }
  void frame() {
    tree->frame(1.0 / 60.0);
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  bool frames_until(const std::function<bool()>& pred, double max_s = 30) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(max_s);
    while (std::chrono::steady_clock::now() < until) {
      frame();
      if (pred()) return true;
    }
    return false;
  }
  eng::Image shot(const std::string& name) {
    const std::string path =
        (fs::temp_directory_path() / ("leg_boot_" + name + "_" + std::to_string(::getpid()) + ".png")).string();
    EXPECT_EQ(eng::run_screenshot(*graphics, *tree, 2, path), 0);
    graphics->renderer().detach();
    eng::Image img = eng::Image::decode(eng::fs::read_file(path).value_or(""));
    if (!std::getenv("LEG_KEEP_SHOT")) fs::remove(path);
    return img;
  }
  static const std::uint8_t* px(const eng::Image& img, int x, int y) {
    return img.pixels.data() + (static_cast<std::size_t>(y) * img.width + x) * 4;
  }
  static bool goldish(const std::uint8_t* p) { return p[0] > 170 && p[1] > 110 && p[2] < p[0] - 50; }

  static inline std::string top;
  static inline StandIn* server = nullptr;
};

}  // namespace

TEST_F(BootDownload, FirstStartFetchesEverythingThenTheNextGoesStraightToTheMenu) {
  ASSERT_FALSE(PackManager::has_full_game());
  tree->change_scene(BootFlow::PATH);
  frame();
  ASSERT_NE(boot(), nullptr);
  if (graphics) {
    for (int i = 0; i < 50; ++i) frame();  // the logo at full strength
    const eng::Image img = shot("splash");
    ASSERT_EQ(img.width, 1920);
    const std::uint8_t* corner = px(img, 20, 20);
    EXPECT_GT(corner[0], 240) << "near-white backdrop";
    int dark = 0;
    for (int y = 200; y < 880; y += 10)
      for (int x = 400; x < 1520; x += 10)
        if (px(img, x, y)[0] < 120) ++dark;
    EXPECT_GT(dark, 100) << "the maker's logo in the middle";
    EXPECT_LT(dark, 3000);
  }
  // Guest login, then the download screen; a stall holds it mid-download for its picture.
  server->fault({{"stall_after", 1500000}});
  ASSERT_TRUE(frames_until([&] { return boot()->bar_value() > 0; }));
  EXPECT_EQ(boot()->step(), BootFlow::Step::DOWNLOAD);
  EXPECT_NE(boot()->status_text().find("Téléchargement de « "), std::string::npos) << boot()->status_text();
  EXPECT_NE(boot()->status_text().find(" Mo"), std::string::npos);
  EXPECT_FALSE(boot()->title_text().empty()) << "a story slide shows";
  if (graphics) {
    const eng::Image img = shot("download");
    int gold = 0;
    for (int x = 230; x < 1690; x += 10)
      if (goldish(px(img, x, 1080 - 105))) ++gold;
    EXPECT_GT(gold, 0) << "the bar has moved";
    EXPECT_LT(gold, 146) << "but is not full";
    EXPECT_LT(px(img, 960, 1060)[0], 90) << "the dark band";
  }
  // The slides keep turning while the download waits.
  const int first = boot()->story_index();
  server->fault({{"reset", true}});
  ASSERT_TRUE(frames_until([&] { return boot()->step() == BootFlow::Step::RESTART; }, 60));
  EXPECT_GT(boot()->story_index(), first);
  EXPECT_GT(boot()->fades_started(), 0);
  EXPECT_TRUE(PackManager::has_full_game()) << "both characters mounted";
  const auto installed = PackManager::read_installed();
  for (const char* id : {"sabreur", "zamble", "game"}) EXPECT_TRUE(installed.contains(id)) << id;
  ASSERT_NE(boot()->quit_button(), nullptr);
  EXPECT_TRUE(boot()->quit_button()->has_focus());
  EXPECT_EQ(tree->requested_scene_path(), BootFlow::PATH) << "no menu after a new patch";
  if (graphics) {
    for (int i = 0; i < 3; ++i) frame();
    const eng::Image img = shot("restart");
    int gold = 0;
    for (int y = 300; y < 800; y += 4)
      if (goldish(px(img, 960 - 550 + 1, y))) ++gold;
    EXPECT_GT(gold, 10) << "the card's gold border";
  }
  // QUITTER ends the game.
  click_on(boot()->quit_button());
  EXPECT_TRUE(tree->quit_requested());

  // The next start: the packs are mounted at the boot and the check finds nothing new.
  eng::res::init(top + "/res");
  ASSERT_FALSE(PackManager::has_full_game());
  tree->change_scene(BootFlow::PATH);
  ASSERT_TRUE(frames_until([&] { return tree->requested_scene_path() == game::MainMenu::PATH; }));
  EXPECT_TRUE(PackManager::has_full_game());
}

TEST_F(BootDownload, ARefusedSessionAsksBeforeTryingAgain) {
  // A token from an earlier run that the server refuses: cleared, and the boot starts over.
  data.write("session.cfg", "[session]\ntoken=\"stale\"\n[autre]\ncle=1\n");
  tree->change_scene(BootFlow::PATH);
  frame();
  ASSERT_TRUE(frames_until([&] { return boot() && boot()->step() != BootFlow::Step::SPLASH; }));
  ASSERT_TRUE(frames_until([&] { return tree->requested_scene_path() == BootFlow::PATH && boot() &&
                                        boot()->step() == BootFlow::Step::SPLASH; }));
  EXPECT_EQ(data.read("session.cfg").find("stale"), std::string::npos);
  EXPECT_NE(data.read("session.cfg").find("cle"), std::string::npos) << "other keys kept";

  // The token this process was just given, refused at once: no loop, a message and a button.
  server->fault({{"next_401", 1}});
  ASSERT_TRUE(frames_until([&] { return boot() && boot()->step() == BootFlow::Step::REFUSED; }));
  ASSERT_NE(boot()->refused_button(), nullptr);
  EXPECT_TRUE(boot()->refused_button()->is_visible());
  for (int i = 0; i < 300; ++i) frame();
  EXPECT_EQ(boot()->step(), BootFlow::Step::REFUSED) << "it waits for the player";
  click_on(boot()->refused_button());
  frame();
  EXPECT_EQ(boot()->step(), BootFlow::Step::SPLASH) << "RÉESSAYER starts the boot again";
}
