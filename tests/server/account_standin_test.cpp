// The game's account client against the real stand-in on 127.0.0.1: sign-in, the same account
// for the same device key, the profile round trip, refused tokens, the Google link through the
// control endpoint, rooms, and every fault switch the player may meet, each with its message
// and the account file left as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_tree.h"
#include "engine/io/config_file.h"
#include "engine/io/file_util.h"
#include "engine/io/user_data.h"
#include "engine/os/os.h"
#include "game/online/account_client.h"
#include "server_suite.h"

using game::OnlineAccount;
using namespace test_server;

namespace {

class AccountStandIn : public ServerSuite<AccountStandIn> {
 public:
  static std::vector<std::string> args() { return {"--test", "--rate=100000"}; }

 protected:
  void SetUp() override {
    ServerSuite::SetUp();
    char tmpl[] = "/tmp/leg-account-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir = tmpl;
    eng::user_data::set_dir(dir);
    eng::os::set_args(std::vector<std::string>{"--server=" + server->base() + "/"});
  }
  void TearDown() override {
    tree.reset();
    accounts.clear();
    eng::os::set_args(std::vector<std::string>{});
    eng::user_data::reset();
    eng::fs::remove_tree(dir);
  }

  // A client over the given user folder (this test's by default), as a fresh start of the game.
  OnlineAccount& client(const std::string& folder = {}) {
    eng::user_data::set_dir(folder.empty() ? dir : folder);
    accounts.push_back(std::make_unique<OnlineAccount>());
    return *accounts.back();
  }

  template <class T>
  T run(const eng::Completion<T>& c, double seconds = 10) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    while (!c.ready() && std::chrono::steady_clock::now() < until) {
      tree->frame(1.0 / 60);
      ::usleep(2000);
    }
    EXPECT_TRUE(c.ready());
    return c.ready() ? c.value() : T{};
  }

  std::string file() const { return eng::fs::read_file(dir + "/" + OnlineAccount::FILE_NAME).value_or(""); }

  std::string dir;
  std::vector<std::unique_ptr<OnlineAccount>> accounts;  // outlive the tree, whose tasks use them
  std::unique_ptr<eng::SceneTree> tree = std::make_unique<eng::SceneTree>();
};

}  // namespace

TEST_F(AccountStandIn, SignInSameAccountForTheSameKeyAndTheProfileRoundTrip) {
  OnlineAccount& a = client();
  EXPECT_EQ(a.base_url, server->base());
  ASSERT_EQ(run(a.login(tree.get())), "");
  EXPECT_TRUE(a.signed_in());
  EXPECT_EQ(a.player_name().rfind("Joueur", 0), 0u);
  const std::string first_token = a.token;
  const nlohmann::json first_profile = a.profile;

  ASSERT_EQ(run(a.login(tree.get())), "");
  EXPECT_NE(a.token, first_token);
  EXPECT_EQ(a.profile, first_profile) << "the same account for the same device key";

  const nlohmann::json edit = {{"name", "Éléonore"}, {"country", "SN"}, {"avatar", 12}, {"fav_char", "samilore"}};
  ASSERT_EQ(run(a.update_profile(tree.get(), edit)), "");
  EXPECT_TRUE(a.profile_done);
  EXPECT_EQ(run(a.update_profile(tree.get(), {{"name", "ab"}})), "Valeur refusée (name).");
  EXPECT_EQ(run(a.update_profile(tree.get(), {{"avatar", 20}})), "Valeur refusée (avatar).");

  // A restart reads the file back, and the server still has the edit.
  OnlineAccount& again = client();
  EXPECT_EQ(again.device_key(), a.device_key());
  EXPECT_EQ(again.player_name(), "Éléonore");
  EXPECT_TRUE(again.profile_done);
  again.token.clear();
  ASSERT_EQ(run(again.login(tree.get())), "");
  EXPECT_EQ(again.profile.value("country", ""), "SN");
  EXPECT_EQ(again.player_avatar(), 12);
  EXPECT_EQ(again.profile.value("fav_char", ""), "samilore");

  const nlohmann::json room = run(again.create_room(tree.get()));
  ASSERT_TRUE(room.contains("code")) << room.dump();
  const std::string code = room["code"];
  EXPECT_TRUE(OnlineAccount::valid_room_code(code));
  EXPECT_EQ(again.room_url(code), "ws://127.0.0.1:" + server->base().substr(server->base().rfind(':') + 1) +
                                       "/api/online/ws?code=" + code);
}

TEST_F(AccountStandIn, ARefusedTokenIsRenewedOnceAndTheCallSentAgain) {
  OnlineAccount& a = client();
  ASSERT_EQ(run(a.login(tree.get())), "");
  const std::string old = a.token;
  server->fault({{"next_401", 1}});
  EXPECT_EQ(run(a.update_profile(tree.get(), {{"name", "Kofi"}})), "");
  EXPECT_NE(a.token, old);
  EXPECT_EQ(a.player_name(), "Kofi");
  // A token the server never gave: the client signs in again by itself.
  a.token = std::string(64, 'f');
  EXPECT_TRUE(run(a.create_room(tree.get())).contains("code"));
  // Refused twice (the call and its resend): the client says so and stops.
  server->fault({{"next_401", 2}});
  EXPECT_EQ(run(a.create_room(tree.get())),
            (nlohmann::json{{"error", "Le serveur ne répond pas correctement (401)."}}));
}

TEST_F(AccountStandIn, EveryFaultGivesItsMessageAndLeavesTheAccountFileAlone) {
  OnlineAccount& a = client();
  ASSERT_EQ(run(a.login(tree.get())), "");
  ASSERT_EQ(run(a.update_profile(tree.get(), {{"name", "Awa"}})), "");
  const std::string saved = file();
  const std::string token = a.token;
  struct Case {
    nlohmann::json fault;
    std::string login, room;
  };
  const Case cases[] = {
      {{{"online_404", true}}, OnlineAccount::OUTDATED, OnlineAccount::OUTDATED},
      {{{"login_429", true}}, "Le serveur ne répond pas correctement (429).", ""},
      {{{"login_500", true}}, "Le serveur ne répond pas correctement (500).", ""},
      {{{"login_not_json", true}}, "Le serveur ne répond pas correctement (200).", ""},
      // Slower than the client waits: the same as no network.
      {{{"online_delay_ms", 1500}}, OnlineAccount::NO_NETWORK, OnlineAccount::NO_NETWORK},
  };
  a.timeout_s = 0.5;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault.dump());
    server->fault({{"reset", true}});
    server->fault(c.fault);
    EXPECT_EQ(run(a.login(tree.get())), c.login);
    if (!c.room.empty()) {
      EXPECT_EQ(run(a.create_room(tree.get())), (nlohmann::json{{"error", c.room}}));
    }
    EXPECT_EQ(a.token, token);
    EXPECT_EQ(a.player_name(), "Awa");
    EXPECT_EQ(file(), saved);
  }
  server->fault({{"reset", true}, {"google_503", true}});
  EXPECT_EQ(run(a.google_start(tree.get())), (nlohmann::json{{"error", OnlineAccount::GOOGLE_OFF}}));
  server->fault({{"reset", true}});

  // Nobody listening: no network, and a Google poll keeps waiting.
  eng::os::set_args(std::vector<std::string>{"--server=http://127.0.0.1:9"});
  OnlineAccount& off = client();
  const std::string before = file();
  EXPECT_EQ(run(off.login(tree.get())), OnlineAccount::NO_NETWORK);
  EXPECT_EQ(run(off.google_poll(tree.get(), "abc")), (nlohmann::json{{"status", "pending"}}));
  EXPECT_EQ(run(off.update_profile(tree.get(), {{"name", "Kofi"}})), OnlineAccount::UNREACHABLE);
  EXPECT_EQ(file(), before);
}

TEST_F(AccountStandIn, GoogleLinkAcceptRefuseAndRestore) {
  auto start = [&](OnlineAccount& acc) {
    const nlohmann::json s = run(acc.google_start(tree.get()));
    EXPECT_EQ(s.value("url", "").rfind(server->base() + "/fake/google?state=", 0), 0u) << s.dump();
    EXPECT_TRUE(game::ServerConfig::secure_or_loopback(s.value("url", "")));
    return s.value("state", "");
  };
  auto poll = [&](OnlineAccount& acc, const std::string& state) { return run(acc.google_poll(tree.get(), state)); };

  OnlineAccount& a = client();
  ASSERT_EQ(run(a.login(tree.get())), "");
  ASSERT_EQ(run(a.update_profile(tree.get(), {{"name", "Awa"}})), "");
  const nlohmann::json awa = a.profile;

  // Accepted: the link is taken, and the e-mail shows.
  const std::string sa = start(a);
  EXPECT_EQ(poll(a, sa).value("status", ""), "pending");
  ASSERT_EQ(server->post("/test/google", {{"state", sa}, {"choice", "accept"}, {"email", "awa@example.com"}}).status, 200);
  const nlohmann::json done = poll(a, sa);
  ASSERT_EQ(done.value("status", ""), "done");
  a.google_apply(done);
  EXPECT_EQ(a.google_email, "awa@example.com");
  a.google_email.clear();
  run(a.google_info(tree.get()));
  EXPECT_EQ(a.google_email, "awa@example.com");

  // Another device refuses once, then restores Awa's account and signs into it from then on.
  const std::string other = dir + "/other";
  ASSERT_TRUE(eng::fs::make_dirs(other));
  OnlineAccount& b = client(other);
  ASSERT_EQ(run(b.login(tree.get())), "");
  const std::string sb = start(b);
  server->post("/test/google", {{"state", sb}, {"choice", "refuse"}});
  EXPECT_EQ(poll(b, sb).value("status", ""), "refused");
  const std::string sb2 = start(b);
  server->post("/test/google", {{"state", sb2}, {"choice", "restore"}, {"email", "awa@example.com"}});
  const nlohmann::json restored = poll(b, sb2);
  ASSERT_EQ(restored.value("how", ""), "restored");
  b.google_apply(restored);
  EXPECT_EQ(b.profile, awa);
  EXPECT_TRUE(b.profile_done);
  b.token.clear();
  ASSERT_EQ(run(b.login(tree.get())), "");
  EXPECT_EQ(b.profile, awa);
  OnlineAccount& b_again = client(other);
  EXPECT_EQ(b_again.player_name(), "Awa") << "kept in the file";
}
