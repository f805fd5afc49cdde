// The fight scene played online: the lockstep driver gates the real scene's tick against a
// peer machine over a link pair, the overlay asks before quitting, and the peer's departure
// stops the fight behind its notice until a key sends the player to the lobby.
#include <gtest/gtest.h>

#include "game/fight/fight_scene.h"
#include "game/online/lockstep_driver.h"
#include "game/online/online_fight_overlay.h"
#include "game/online/online_play.h"
#include "tests/game/frontend/frontend_fixture.h"
#include "tests/game/online/lockstep_machine.h"
#include "tests/game/online/memory_pipe.h"

using game::GameSettings;
using game::fight::FightScene;
using game::online::OnlineFightOverlay;
using namespace online_test;

namespace {

struct OnlineFightTest : test_util::FrontendFixture {
  std::shared_ptr<Pipe> pipe = std::make_shared<Pipe>();
  std::unique_ptr<NetLink> peer_link;
  std::unique_ptr<Machine> peer;
  NetLink* mine = nullptr;
  FightScene* scene = nullptr;

  void SetUp() override {
    FrontendFixture::SetUp();
    use_real_screens();
    game::online::install_online_play();
    eng::SceneRegistry::add(OnlineFightOverlay::LOBBY, [] { return std::make_unique<eng::Node>("Lobby"); });
    mine = NetLink::open_link(*tree);
    mine->clock = [p = pipe] { return p->now; };
    mine->use_peer(std::make_unique<PipeEnd>(pipe, 0), true);
    peer_link = std::make_unique<NetLink>();
    peer_link->clock = [p = pipe] { return p->now; };
    peer_link->use_peer(std::make_unique<PipeEnd>(pipe, 1), false);
    for (int i = 0; i < 3; ++i) {
      mine->poll();
      peer_link->poll();
    }
    ASSERT_TRUE(mine->linked);
    NetLink::agreed_delay = 3;
    NetLink::agreed_seq = 0;
    GameSettings::mode = GameSettings::Mode::VERSUS;
    GameSettings::online = true;
    GameSettings::online_side = 0;
    GameSettings::p2_human = true;
    GameSettings::stage = 0;
    peer = std::make_unique<Machine>(peer_link.get(), 1);
    scene = open<FightScene>(FightScene::PATH);
  }
  void TearDown() override {
    peer.reset();
    if (NetLink* l = NetLink::current(*tree)) l->close();
    peer_link.reset();
    FightScene::current_link = {};
    FightScene::make_net_driver = {};
    FrontendFixture::TearDown();
  }
  void frames(int n, bool peer_plays = true) {
    for (int i = 0; i < n; ++i) {
      pipe->now += 16;
      if (peer_plays && peer) peer->tick();
      tree->step_frames(1);
    }
  }
  OnlineFightOverlay* overlay() const { return scene ? scene->find_as<OnlineFightOverlay>("NetOverlay") : nullptr; }
};

}  // namespace

TEST_F(OnlineFightTest, TheDriverGatesTheSceneAndTheOverlayAsksBeforeQuitting) {
  ASSERT_NE(scene, nullptr);
  ASSERT_TRUE(scene->online());
  auto* driver = dynamic_cast<game::online::LockstepDriver*>(scene->net_driver());
  ASSERT_NE(driver, nullptr);
  ASSERT_NE(overlay(), nullptr);
  frames(120);
  EXPECT_GT(driver->tick(), 100);
  EXPECT_EQ(overlay()->info_line().rfind("PING ", 0), 0u);
  // Escape opens the question once; held, it does not close it again; a second press does.
  key_event(SDL_SCANCODE_ESCAPE, true);
  frames(5);
  EXPECT_TRUE(overlay()->dialog_open());
  EXPECT_EQ(overlay()->dialog_title(), OnlineFightOverlay::QUIT_TITLE);
  key_event(SDL_SCANCODE_ESCAPE, false);
  frames(1);
  EXPECT_TRUE(overlay()->dialog_open());
  // The fight is not paused behind the question.
  const auto t = driver->tick();
  frames(10);
  EXPECT_GT(driver->tick(), t);
  tap_key(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(overlay()->dialog_open());
  // "CONTINUER" closes it too; "OUI, QUITTER" ends online play for the lobby.
  overlay()->ask_quit();
  EXPECT_TRUE(overlay()->press({960 + 15 + 210, 300 + 420 - 40 - 45}));  // CONTINUER
  EXPECT_FALSE(overlay()->dialog_open());
  overlay()->ask_quit();
  EXPECT_TRUE(overlay()->press({960 - 15 - 210, 300 + 420 - 40 - 45}));  // OUI, QUITTER
  EXPECT_TRUE(driver->left());
  EXPECT_FALSE(GameSettings::online);
  EXPECT_EQ(tree->requested_scene_path(), OnlineFightOverlay::LOBBY);
  EXPECT_TRUE(mine->closed());
  EXPECT_TRUE(pipe->closed[0]);
  for (int i = 0; i < 3; ++i) peer_link->poll();
  EXPECT_FALSE(peer_link->linked);  // the peer hears of it
}

TEST_F(OnlineFightTest, ThePeersDepartureStopsTheFightBehindItsNotice) {
  ASSERT_NE(scene, nullptr);
  auto* driver = dynamic_cast<game::online::LockstepDriver*>(scene->net_driver());
  ASSERT_NE(driver, nullptr);
  frames(60);
  // Enter held from before the notice does not skip it.
  key_event(SDL_SCANCODE_RETURN, true);
  frames(1);
  peer->driver->quit();
  frames(5, false);
  ASSERT_TRUE(overlay()->dialog_open());
  EXPECT_EQ(overlay()->dialog_title(), game::online::LockstepDriver::PEER_LEFT);
  const auto t = driver->tick();
  frames(30, false);
  EXPECT_EQ(driver->tick(), t);
  EXPECT_EQ(tree->current_scene(), scene);
  key_event(SDL_SCANCODE_RETURN, false);
  frames(1, false);
  tap_key(SDL_SCANCODE_RETURN);
  EXPECT_EQ(tree->current_scene_path(), OnlineFightOverlay::LOBBY);
}

// The peer left while this side showed the VS screen, where nobody listens to the link: the
// fight it opens next stops at once behind the departure notice, not after the stall limit
// with a lost connection.
TEST_F(OnlineFightTest, APeerGoneBeforeTheFightStopsItAtOnce) {
  // A screen that does not listen to the link stands for the VS screen.
  tree->change_scene_to(std::make_unique<eng::Node>("Splash"), "scenes/vs_screen");
  frames(1, false);
  ASSERT_EQ(tree->current_scene_path(), "scenes/vs_screen");
  peer.reset();
  peer_link->close();
  for (int i = 0; i < 3; ++i) mine->poll();
  ASSERT_FALSE(mine->linked);
  scene = open<FightScene>(FightScene::PATH);
  ASSERT_NE(scene, nullptr);
  frames(3, false);
  auto* driver = dynamic_cast<game::online::LockstepDriver*>(scene->net_driver());
  ASSERT_NE(driver, nullptr);
  EXPECT_TRUE(driver->left());
  EXPECT_EQ(driver->tick(), 0);
  ASSERT_NE(overlay(), nullptr);
  ASSERT_TRUE(overlay()->dialog_open());
  EXPECT_EQ(overlay()->dialog_title(), game::online::LockstepDriver::PEER_LEFT);
  EXPECT_FALSE(GameSettings::online);
  tap_key(SDL_SCANCODE_RETURN);
  EXPECT_EQ(tree->current_scene_path(), OnlineFightOverlay::LOBBY);
}

// The peer leaves in the seconds between the end of the match and the return to character
// select: the notice stays until the player's key, which goes to the lobby, instead of the
// return timer taking the player to a character select that would play offline.
TEST_F(OnlineFightTest, APeerLeavingAfterTheEndOfTheMatchLeavesTheNoticeUp) {
  ASSERT_NE(scene, nullptr);
  frames(60);
  auto& fight = scene->fight();
  fight.match_end.emit(*fight.p1);
  frames(30);
  peer->driver->quit();
  frames(5, false);
  ASSERT_TRUE(overlay()->dialog_open());
  EXPECT_EQ(overlay()->dialog_title(), game::online::LockstepDriver::PEER_LEFT);
  frames(static_cast<int>(FightScene::ONLINE_RETURN_SECONDS * 60) + 60, false);
  EXPECT_EQ(tree->current_scene(), scene);
  EXPECT_FALSE(tree->has_pending_scene_change());
  tap_key(SDL_SCANCODE_RETURN);
  EXPECT_EQ(tree->current_scene_path(), OnlineFightOverlay::LOBBY);
}

TEST_F(OnlineFightTest, TheOnlineSetUpCarriesTheOpenLinkAndItsDriver) {
  game::fight::MatchSetup m = game::online::online_match_setup(nullptr);
  ASSERT_TRUE(m.net);
  EXPECT_FALSE(m.net->relay);
  EXPECT_EQ(m.net->agreed_delay, 3);
  EXPECT_EQ(m.sides[0].kind, game::fight::SideControl::Kind::NETWORK);
  EXPECT_EQ(m.sides[1].kind, game::fight::SideControl::Kind::NETWORK);
  ASSERT_TRUE(m.net_driver);
  EXPECT_TRUE(dynamic_cast<game::online::LockstepDriver*>(m.net_driver(*m.net).get()));
  // Offline set-ups get nothing; with the link closed, no link either.
  game::fight::MatchSetup offline;
  game::online::attach_link(offline);
  EXPECT_FALSE(offline.net);
  mine->close();
  EXPECT_FALSE(game::online::online_match_setup(nullptr).net);
}
