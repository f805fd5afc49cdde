// Two lobbies on the game's account client against the real stand-in on 127.0.0.1: a room made
// by one and joined by code by the other, two quick-match searches paired by the queue, and a
// refused token forgotten without touching the account file, each ending in both links joined
// and character select next; and the end of a started room match reported through the fight's
// seam as the game wires it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/scene_tree.h"
#include "engine/io/file_util.h"
#include "engine/io/user_data.h"
#include "engine/os/os.h"
#include "game/core/game_settings.h"
#include "game/fight/fight_scene.h"
#include "game/online/account_client.h"
#include "game/online/lobby.h"
#include "game/online/lobby_account.h"
#include "game/online/online_play.h"
#include "server_suite.h"

using game::GameSettings;
using game::OnlineAccount;
using game::online::ClientLobbyAccount;
using game::online::Lobby;
using game::online::NetLink;
using namespace test_server;

namespace {

// One player's side: a user folder, the account client over it, its lobby and its link.
struct Player {
  std::string dir;
  std::unique_ptr<OnlineAccount> account;
  std::unique_ptr<ClientLobbyAccount> lobby_account;
  std::unique_ptr<NetLink> owned;
  NetLink* link = nullptr;  // owned here, or a node of the tree as in the game
  bool in_tree = false;
  std::unique_ptr<Lobby> lobby;
  std::vector<std::string> went;
};

class LobbyAccountStandIn : public ServerSuite<LobbyAccountStandIn> {
 public:
  static std::vector<std::string> args() { return {"--test", "--rate=100000"}; }

 protected:
  void SetUp() override {
    ServerSuite::SetUp();
    eng::os::set_args(std::vector<std::string>{"--server=" + server->base()});
    for (Player& p : players) make(p);
  }
  void TearDown() override {
    for (Player& p : players) {
      p.lobby.reset();
      if (p.link) p.link->close();
    }
    tree.reset();
    game::fight::FightScene::report_result = nullptr;
    game::fight::FightScene::current_link = nullptr;
    game::fight::FightScene::make_net_driver = nullptr;
    for (Player& p : players) {
      p.lobby_account.reset();
      p.account.reset();
      eng::fs::remove_tree(p.dir);
    }
    eng::os::set_args(std::vector<std::string>{});
    eng::user_data::reset();
    GameSettings::reset();
  }

  void make(Player& p) {
    char tmpl[] = "/tmp/leg-lobby-account-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    p.dir = tmpl;
    eng::user_data::set_dir(p.dir);
    p.account = std::make_unique<OnlineAccount>();
    p.lobby_account = std::make_unique<ClientLobbyAccount>(*p.account, *tree);
    Lobby::Env env;
    env.account = p.lobby_account.get();
    env.open_link = [this, &p] {
      if (p.in_tree) return p.link = NetLink::open_link(*tree);
      p.owned = std::make_unique<NetLink>();
      return p.link = p.owned.get();
    };
    env.current_link = [&p] { return p.link; };
    env.open_queue = [](const std::string& url) { return NetLink::open_socket(url); };
    env.go = [&p](const std::string& path) { p.went.push_back(path); };
    env.local_addresses = [] { return std::vector<std::string>{"127.0.0.1"}; };
    p.lobby = std::make_unique<Lobby>(env);
    p.lobby->open();
  }

  bool run(const std::function<bool()>& done, double seconds = 10.0) {
    // The lobbies' time-outs count real time, as in the game.
    auto last = std::chrono::steady_clock::now();
    const auto until = last + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      const auto now = std::chrono::steady_clock::now();
      const double dt = std::chrono::duration<double>(now - last).count();
      last = now;
      tree->frame(dt);
      for (Player& p : players) {
        if (p.link && !p.in_tree) p.link->poll();
        p.lobby->update(dt);
      }
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }
  bool both_in_select() const {
    for (const Player& p : players)
      if (p.went.empty() || p.went.back() != Lobby::SELECT) return false;
    return true;
  }
  void expect_joined(const char* what) {
    ASSERT_TRUE(run([&] { return both_in_select(); })) << what << ": " << players[0].lobby->flash() << " / "
                                                        << players[1].lobby->flash();
    ASSERT_TRUE(players[0].link && players[1].link) << what;
    EXPECT_TRUE(players[0].link->linked && players[1].link->linked) << what;
    EXPECT_NE(players[0].link->is_host, players[1].link->is_host) << what << ": one host";
    EXPECT_TRUE(players[0].link->relay) << what;
  }

  std::unique_ptr<eng::SceneTree> tree = std::make_unique<eng::SceneTree>();
  Player players[2];
};

}  // namespace

TEST_F(LobbyAccountStandIn, ARoomMadeByOneIsJoinedByCodeByTheOther) {
  Player& a = players[0];
  Player& b = players[1];
  // The lobby signs in as it opens; the profile is the server's.
  ASSERT_TRUE(run([&] { return a.lobby_account->has_profile() && b.lobby_account->has_profile(); }));
  EXPECT_EQ(a.lobby_account->profile_name(), a.account->player_name());
  EXPECT_FALSE(a.lobby_account->token().empty());
  EXPECT_EQ(a.lobby_account->room_url("K7QZ2").rfind("ws://127.0.0.1:", 0), 0u);
  EXPECT_EQ(a.lobby_account->room_url("bad"), "");

  a.lobby->press("host");
  ASSERT_TRUE(run([&] { return !a.lobby->room_code().empty(); })) << a.lobby->flash();
  EXPECT_TRUE(Lobby::valid_room_code(a.lobby->room_code()));
  EXPECT_EQ(a.lobby->state(), Lobby::State::HOSTING);
  b.lobby->press("join");
  for (char c : a.lobby->room_code()) b.lobby->press(std::string("k") + c);
  b.lobby->press("ok");
  expect_joined("room by code");
  EXPECT_TRUE(a.link->is_host) << "the room's creator hosts";
}

TEST_F(LobbyAccountStandIn, TwoSearchesArePairedByTheQueue) {
  for (Player& p : players) p.lobby->press("quick");
  expect_joined("quick match");
  EXPECT_FALSE(players[0].lobby->opponent().empty() && players[1].lobby->opponent().empty());
}

TEST_F(LobbyAccountStandIn, ARefusedTokenIsForgottenNotSavedAndTheNextSearchSignsIn) {
  Player& a = players[0];
  ASSERT_TRUE(run([&] { return a.lobby_account->has_profile(); }));
  const std::string file = eng::fs::read_file(a.dir + "/" + OnlineAccount::FILE_NAME).value_or("");
  ASSERT_FALSE(file.empty());
  a.account->token = "jeton-perime";
  a.lobby->press("quick");
  ASSERT_TRUE(run([&] { return a.lobby->state() == Lobby::State::CHOICE; })) << a.lobby->flash();
  EXPECT_EQ(a.lobby_account->token(), "");
  EXPECT_EQ(eng::fs::read_file(a.dir + "/" + OnlineAccount::FILE_NAME).value_or(""), file)
      << "clearing the refused token writes nothing";
  // The next search signs in again and meets the other player.
  a.lobby->press("quick");
  players[1].lobby->press("quick");
  expect_joined("after a refused token");
  EXPECT_FALSE(a.lobby_account->token().empty());
}

TEST_F(LobbyAccountStandIn, TheFightsReportReachesTheServerForTheStartedMatch) {
  game::online::install_online_play();
  Player& a = players[0];
  Player& b = players[1];
  // The host's link is the game's: a node of the tree, the one the report goes through.
  a.in_tree = true;
  a.lobby->press("host");
  ASSERT_TRUE(run([&] { return !a.lobby->room_code().empty(); })) << a.lobby->flash();
  const std::string code = a.lobby->room_code();
  b.lobby->press("join");
  for (char c : code) b.lobby->press(std::string("k") + c);
  b.lobby->press("ok");
  expect_joined("report");
  ASSERT_EQ(NetLink::active(), a.link);
  // The relay counts the match once the host's start has gone through it.
  eng::Node screen;
  bool started = false;
  b.link->on_message(&screen, [&](const eng::net::PeerValue& m) { started = started || m.text_or("t", "") == "start"; });
  using PV = eng::net::PeerValue;
  a.link->send(PV(PV::Dict{{"t", "start"}, {"seq", 0}, {"stage", 1}}));
  ASSERT_TRUE(run([&] { return started; }));
  game::fight::FightScene::report_result(code, 0, 1);
  run([] { return false; }, 1.0);
  // The guest's own report agrees with the one already there.
  auto c = b.account->report_result(tree.get(), code, 0, 1);
  ASSERT_TRUE(run([&] { return c.ready(); }));
  EXPECT_EQ(c.value(), "confirmed");
}
