// The boot screen's routing without a content server: splash, mounting, then the guest login,
// the catalogue check, the download step or the menu, by token, content and catalogue.
#include "game/frontend/boot_flow.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <set>
#include <thread>

#include "engine/gui/button.h"
#include "engine/io/file_util.h"
#include "engine/io/resources.h"
#include "tests/game/frontend/frontend_fixture.h"

using game::BootFlow;
using game::PackManager;

namespace {

constexpr const char* NO_NET = "Pas de réseau. Vérifie ta connexion et réessaie.";

struct BootFlowTest : test_util::FrontendFixture {
  std::string bare_res;  // resources without the characters: no full game

  // The hooks and flags on BootFlow and PackManager are static, so they are cleared here to keep
  // one test's choices out of the next. The menu scene is a bare node, enough to see where the
  // routing leads without building the real menu.
  void SetUp() override {
    FrontendFixture::SetUp();
    BootFlow::register_scene();
    eng::SceneRegistry::add(game::MainMenu::PATH, [] { return std::make_unique<eng::Node>("MenuStandIn"); });
    BootFlow::make_manager = nullptr;
    BootFlow::account_route = nullptr;
    PackManager::token_issued_here = false;
    // mkdtemp writes the unique name over the six X's in place, so it needs a writable buffer and
    // not a string literal.
    std::string tmpl = "/tmp/leg_bareres_XXXXXX";
    bare_res = ::mkdtemp(tmpl.data());
    eng::fs::make_dirs(bare_res + "/assets/ui");
  }
  // The resource root goes back to the default before the bare folder is deleted, so later tests
  // do not look for resources in a folder that is gone.
  void TearDown() override {
    FrontendFixture::TearDown();
    eng::res::init(LEG_DEFAULT_RES_DIR);
    eng::fs::remove_tree(bare_res);
  }
  // Null as soon as another scene is current, so callers that step frames have to check it again.
  BootFlow* boot() const { return dynamic_cast<BootFlow*>(tree->current_scene()); }
  // Frames (a little real time each, for the loopback replies) until pred holds; -1 if never.
  int frames_until(const std::function<bool()>& pred, int max_frames) {
    // Counting starts at 1 because a frame is stepped before the predicate is asked. A result
    // above 0 therefore means that it came true, and tells after how many frames.
    for (int i = 1; i <= max_frames; ++i) {
      tree->step_frames(1);
      if (pred()) return i;
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return -1;
  }
};

}  // namespace

TEST_F(BootFlowTest, RoutingByTokenContentAndCatalogue) {
  // One row sets up the installed content, the session, the cached catalogue and the server, then
  // names the step passed through and where the flow comes to rest. Exactly one of ends and text
  // is filled in.
  struct Case {
    const char* what;
    bool full_game;
    bool token;
    bool catalog_ready;  // a cached catalogue whose packs are all present
    bool check;          // "VÉRIFIER" was pressed
    const char* server;  // "" = none configured
    BootFlow::Step through;
    const char* ends;    // the scene it changes to, or "" when it waits on this screen
    const char* text;    // the login text or status line it waits with
  };
  const Case cases[] = {
      {"full game, no token: no request", true, false, false, false, "http://127.0.0.1:1", BootFlow::Step::ROUTING,
       game::MainMenu::PATH, ""},
      {"full game, update check, no server", true, false, false, true, "http://127.0.0.1:1", BootFlow::Step::ROUTING,
       game::MainMenu::PATH, ""},
      {"no content, no server configured", false, false, false, false, "", BootFlow::Step::LOGIN, "",
       "Serveur non configuré."},
      {"no content, server unreachable", false, false, false, false, "http://127.0.0.1:1", BootFlow::Step::LOGIN, "",
       NO_NET},
      {"token, all ready, server unreachable", true, true, true, false, "http://127.0.0.1:1", BootFlow::Step::ROUTING,
       game::MainMenu::PATH, ""},
      {"token, no cached catalogue", true, true, false, false, "http://127.0.0.1:1", BootFlow::Step::DOWNLOAD, "",
       NO_NET},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::res::init(c.full_game ? LEG_DEFAULT_RES_DIR : bare_res);
    // All cases share one user folder, so the packs and the session left by the previous case must
    // go before this one writes its own.
    eng::fs::remove_tree(data.file("packs"));
    eng::fs::remove_file(data.file("session.cfg"));
    if (c.token) data.write("session.cfg", "[session]\ntoken=\"t0k\"\n");
    if (c.catalog_ready) {
      eng::fs::make_dirs(data.file("packs"));
      // No pack is written here: the probe names a folder that the full game's resources already
      // hold. The hash is 64 characters long, the length of a SHA-256 in hexadecimal.
      data.write("packs/catalog.json",
                 R"({"packs":[{"id":"sabreur","version":"1","sha256":")" + std::string(64, 'a') +
                     R"(","size":1,"probe":"assets/characters/sabreur/idle"}]})");
    }
    // An empty server means no --server option at all, which is different from passing one with an
    // empty value.
    eng::os::set_args(c.server[0] ? std::vector<std::string>{std::string("--server=") + c.server}
                                  : std::vector<std::string>{});
    PackManager::check_requested = c.check;
    tree->change_scene(BootFlow::PATH);
    tree->step_frames(1);
    ASSERT_NE(boot(), nullptr);
    EXPECT_EQ(boot()->step(), BootFlow::Step::SPLASH);
    std::set<BootFlow::Step> seen;
    // The predicate runs after every frame, so it also records each step it sees on the way. It
    // checks boot() first because the screen is gone once the scene has changed. A waiting case
    // may show its message as login text or as status text, so either one ends the wait.
    const int frames = frames_until(
        [&] {
          if (boot()) seen.insert(boot()->step());
          if (c.ends[0]) return tree->requested_scene_path() == c.ends;
          return boot() && (boot()->login_text() == c.text || boot()->status_text() == c.text);
        },
        600);
    ASSERT_GT(frames, 0);
    // The scene changes in the frame the routing starts, so that step is seen only by its end.
    if (c.through != BootFlow::Step::ROUTING) {
      EXPECT_TRUE(seen.count(c.through));
    }
    // A full game started without an update check must reach the menu without passing through the
    // login.
    if (!c.check && c.ends[0]) {
      EXPECT_FALSE(seen.count(BootFlow::Step::LOGIN));
    }
    if (c.check) {
      EXPECT_TRUE(seen.count(BootFlow::Step::LOGIN)) << "the update check logs in even on a full build";
    }
    // The splash takes two seconds; with no server the rest comes within a few frames.
    EXPECT_GE(frames, 119);
    // The splash accounts for about 120 frames at 60 per second. The upper bound leaves some 80
    // for the refused connection and the routing.
    EXPECT_LE(frames, 200);
    EXPECT_FALSE(PackManager::check_requested) << "the check is asked once";
    if (!c.ends[0] && c.through == BootFlow::Step::LOGIN) {
      ASSERT_NE(boot()->login_retry_button(), nullptr);
      EXPECT_TRUE(boot()->login_retry_button()->is_visible());
      // RÉESSAYER tries again and ends on the same message.
      click_on(boot()->login_retry_button());
      EXPECT_GT(frames_until([&] { return boot()->login_text() == c.text && boot()->login_retry_button()->is_visible(); }, 200), 0);
    }
    if (!c.ends[0] && c.through == BootFlow::Step::DOWNLOAD) {
      EXPECT_TRUE(boot()->retry_button()->is_visible());
      EXPECT_FALSE(boot()->downloading());
      // After an error the slides stand still until the retry.
      const double t = boot()->story_time();
      tree->step_frames(60);
      EXPECT_EQ(boot()->story_time(), t);
    }
    if (!eng::SceneRegistry::has("scenes/empty"))
      eng::SceneRegistry::add("scenes/empty", [] { return std::make_unique<eng::Node>("Empty"); });
    // Moving to an empty scene frees the boot screen, so the next case begins with a new one at
    // its splash.
    tree->change_scene("scenes/empty");
    tree->step_frames(1);
  }
}

TEST_F(BootFlowTest, SplashFadesInAndOutAndEveryGeneratedSlideHasItsPicture) {
  eng::os::set_args(std::vector<std::string>{});
  tree->change_scene(BootFlow::PATH);
  tree->step_frames(1);
  BootFlow* b = boot();
  ASSERT_NE(b, nullptr);
  // Frames add up from here: 15 is 0.25 s and half of the fade in, 60 is 1 s at full, 105 is 1.75
  // s and about half of the fade out, and 135 is past the two seconds of the splash.
  tree->step_frames(15);  // a quarter second: half way up
  EXPECT_NEAR(b->splash_alpha(), 0.5f, 0.05f);
  tree->step_frames(45);
  EXPECT_FLOAT_EQ(b->splash_alpha(), 1.0f);
  tree->step_frames(45);  // fading out
  EXPECT_LT(b->splash_alpha(), 0.6f);
  EXPECT_GT(b->splash_alpha(), 0.3f);
  tree->step_frames(30);  // the routing frees the screen
  EXPECT_EQ(tree->requested_scene_path(), game::MainMenu::PATH);

  // The stories file the generators make: every slide has its picture.
  const auto slides = BootFlow::read_stories(BootFlow::STORIES);
  ASSERT_GE(slides.size(), 5u);
  for (const auto& s : slides) {
    EXPECT_TRUE(eng::res::exists(std::string(BootFlow::STORY_DIR) + s.image)) << s.image;
    EXPECT_FALSE(s.name.empty());
    // size() counts bytes, so an accented letter in UTF-8 uses two of the 260.
    EXPECT_LE(s.text.size(), 260u) << s.name;
  }
}

TEST_F(BootFlowTest, SlidesHoldThenCrossFadeOnlyBetweenDifferentPictures) {
  // A server that takes the connection and never answers: the catalogue wait lasts, the slides turn.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  // The port stays 0, which lets the system pick a free one. getsockname then reads it back for
  // the --server option.
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  // Nothing ever calls accept. The system completes the connection from the backlog, so the client
  // sends its request and waits for a reply.
  ASSERT_EQ(::listen(fd, 4), 0);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  eng::os::set_args(std::vector<std::string>{"--server=http://127.0.0.1:" + std::to_string(ntohs(a.sin_port))});
  // The stored token takes the flow past the login to the download step, where the slides are
  // shown.
  data.write("session.cfg", "[session]\ntoken=\"t0k\"\n");
  tree->change_scene(BootFlow::PATH);
  tree->step_frames(1);
  BootFlow* b = boot();
  ASSERT_NE(b, nullptr);
  // 125 frames is just past the two seconds of the splash.
  tree->step_frames(125);
  ASSERT_EQ(b->step(), BootFlow::Step::DOWNLOAD);
  ASSERT_TRUE(b->downloading());
  EXPECT_EQ(b->status_text(), BootFlow::CHECKING);
  b->_on_progress(0, 0, "vide");
  EXPECT_EQ(b->bar_value(), 0) << "a total of nothing leaves the bar at 0";
  EXPECT_EQ(b->status_text(), "Téléchargement de « vide » — 0 / 0 Mo");
  // The bar runs in thousandths: 3 of 12 MiB gives 250. The 5 extra bytes disappear in the
  // rounding of both the bar and the text.
  b->_on_progress(3 * 1048576 + 5, 12 * 1048576, "ana");
  EXPECT_EQ(b->bar_value(), 250);
  EXPECT_EQ(b->status_text(), "Téléchargement de « ana » — 3 / 12 Mo");

  struct Case {
    const char* what;
    std::vector<game::StorySlide> slides;
    int fades;  // after one hold
    const char* title;
  };
  const Case cases[] = {
      {"one slide", {{"anansi_web", "A", "a"}}, 0, "A"},
      {"the same picture twice", {{"anansi_web", "A", "a"}, {"anansi_web", "B", "b"}}, 0, "B"},
      {"two pictures", {{"anansi_web", "A", "a"}, {"oya_wind", "B", "b"}}, 1, "B"},
  };
  for (const Case& c : cases) {
    // The counter runs on over all the cases, so only its increase during this case is compared.
    const int before = b->fades_started();
    b->set_slides(c.slides);
    EXPECT_EQ(b->title_text(), "A") << c.what;
    // The hold time in frames plus two of slack: long enough for one slide change, after which the
    // new title and text are already up while the pictures may still be fading.
    tree->step_frames(int(BootFlow::STORY_HOLD * 60) + 2);
    EXPECT_EQ(b->title_text(), c.title) << c.what;
    EXPECT_EQ(b->slide_text(), c.title == std::string("A") ? "a" : "b") << c.what;
    EXPECT_EQ(b->fades_started() - before, c.fades) << c.what;
    tree->step_frames(int(BootFlow::STORY_FADE * 60) + 2);
    // The two picture layers swap roles at each fade, so the test takes the more opaque one as
    // shown instead of assuming an index.
    const int shown = b->layer_alpha(0) > b->layer_alpha(1) ? 0 : 1;
    EXPECT_FLOAT_EQ(b->layer_alpha(shown), 1.0f) << c.what;
    EXPECT_FLOAT_EQ(b->layer_alpha(1 - shown), 0.0f) << c.what;
  }
  ::close(fd);
}

TEST_F(BootFlowTest, AStoriesFileThatIsNotAListGivesNoSlides) {
  eng::res::init(bare_res);
  eng::fs::make_dirs(bare_res + "/assets/ui/story");
  // A lone object is not a list and gives nothing. In the last row the second entry has no text,
  // the third has a number for a name and the fourth is no object, so one slide of four remains.
  // Bad entries are dropped without losing the good one.
  const std::pair<const char*, std::size_t> cases[] = {
      {"not JSON", 0},
      {R"({"image":"a","name":"b","text":"c"})", 0},
      {R"([{"image":"a","name":"b","text":"c"},{"image":"a","name":"b"},{"name":1,"image":"a","text":"c"},7])", 1},
  };
  for (const auto& [text, n] : cases) {
    eng::fs::write_file_atomic(bare_res + "/assets/ui/story/stories.json", text);
    EXPECT_EQ(BootFlow::read_stories(BootFlow::STORIES).size(), n) << text;
  }
  // A missing file gives an empty list, just like one that cannot be read as JSON.
  eng::fs::remove_file(bare_res + "/assets/ui/story/stories.json");
  EXPECT_TRUE(BootFlow::read_stories(BootFlow::STORIES).empty());
}
