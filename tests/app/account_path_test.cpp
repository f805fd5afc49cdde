// The first start as a player lives it, through the game's start-up wiring and real SDL events:
// the boot hands over to the sign-in screen, then to the first-run profile screen, then to the
// main menu, by the account's flags; the player goes through with keys and typed text, with the
// mouse and a finger, or with a pad, and the next start remembers what was chosen.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/gui/button.h"
#include "engine/gui/label.h"
#include "engine/input/input.h"
#include "engine/gui/line_edit.h"
#include "engine/io/config_file.h"
#include "engine/io/user_data.h"
#include "game/frontend/main_menu.h"
#include "game/online/login_screen.h"
#include "tests/app/app_driver.h"

namespace {

using game::LoginScreen;
using game::OnlineAccount;
using game::ProfileScreen;
using nlohmann::json;

struct AccountPath : app_test::AppDriver {
  std::vector<game::AccountRequest> sent;

  // The account file as a player's earlier sessions left it.
  static void account_file(bool login_seen, bool profile_done) {
    OnlineAccount a;  // makes the device key
    a.login_seen = login_seen;
    a.profile_done = profile_done;
    if (profile_done) a.profile = json{{"name", "Awa"}, {"avatar", 4}};
    ASSERT_TRUE(a.save_account());
  }
  static eng::ConfigFile saved_account() {
    eng::ConfigFile f;
    f.load(eng::user_data::path(OnlineAccount::FILE_NAME));
    return f;
  }
  // The process-wide account answers like the game server: a sign-in gives the stored profile
  // (a default pseudo at first), a profile save stores what was sent.
  json server_profile = {{"name", "Joueur0042"}, {"avatar", 2}};
  void game_server() {
    auto a = std::make_unique<OnlineAccount>();
    a->base_url = "https://jeu.example.com";
    a->transport = [this](eng::SceneTree*, const game::AccountRequest& req) {
      sent.push_back(req);
      eng::net::HttpResponse r;
      r.status = 200;
      if (req.url.ends_with("/api/online/login"))
        r.body = json{{"token", "T1"}, {"profile", server_profile}}.dump();
      else if (req.url.ends_with("/api/online/me"))
        r.body = json{{"profile", server_profile = req.body}}.dump();
      else
        r.status = 404;
      eng::Completion<eng::net::HttpResponse> done;
      done.set(r);
      return done;
    };
    OnlineAccount::replace_shared(std::move(a));
  }
  const game::AccountRequest* last(const std::string& path_end) const {
    for (auto it = sent.rbegin(); it != sent.rend(); ++it)
      if (it->url.ends_with(path_end)) return &*it;
    return nullptr;
  }
  LoginScreen* login_ready() {
    EXPECT_EQ(after_boot(), LoginScreen::PATH);
    frames(70);  // the buttons slide in; input counts after the entry delay
    return find<LoginScreen>();
  }
  ProfileScreen* profile() { return find<ProfileScreen>(); }
};

}  // namespace

TEST_F(AccountPath, TheBootLeadsToTheScreenTheAccountNeeds) {
  struct Case {
    const char* what;
    bool file;  // an account file from an earlier start
    bool login_seen, profile_done;
    std::vector<std::string> args;
    const char* to;
    bool first_run;
  };
  const Case cases[] = {
      {"fresh user folder", false, false, false, {}, LoginScreen::PATH, false},
      {"signed in, no profile yet", true, true, false, {}, ProfileScreen::PATH, true},
      {"signed in with a profile", true, true, true, {}, game::MainMenu::PATH, false},
      {"\"--login\" opens the sign-in again", true, true, true, {"--login"}, LoginScreen::PATH, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_folder();
    if (c.file) account_file(c.login_seen, c.profile_done);
    ProfileScreen::first_run = false;
    start("", c.args);
    EXPECT_EQ(after_boot(), c.to);
    EXPECT_EQ(ProfileScreen::first_run || (profile() && profile()->first_run_mode()), c.first_run);
    stop();
  }
}

TEST_F(AccountPath, GuestByKeysThenANameTypedAndSavedIsThereAfterARestart) {
  game_server();
  start();
  LoginScreen* login = login_ready();
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(login->selection, 0);
  key(SDL_SCANCODE_DOWN);
  EXPECT_EQ(login->selection, 1) << "the arrow moves to the guest way";
  key(SDL_SCANCODE_RETURN);
  frames(3);
  ASSERT_EQ(scene(), ProfileScreen::PATH);
  EXPECT_TRUE(saved_account().get_value("account", "login_seen") == json(true));

  ProfileScreen* p = profile();
  ASSERT_NE(p, nullptr);
  frames(5);
  EXPECT_TRUE(p->first_run_mode());
  ASSERT_NE(last("/api/online/login"), nullptr) << "the first-run screen signs in";
  EXPECT_EQ(p->name_field()->text(), "") << "the default pseudo is not offered as a name";
  // Typed text reaches the focused name field; what a pseudo cannot hold is dropped.
  type("Kofi!");
  type(" 7");
  EXPECT_EQ(p->name_field()->text(), "Kofi 7");
  key(SDL_SCANCODE_BACKSPACE);
  key(SDL_SCANCODE_BACKSPACE);
  EXPECT_EQ(p->name_field()->text(), "Kofi");
  // The avatar carousel by the mouse, then Return in the field saves.
  click(p->next_button());
  click(p->next_button());
  const int avatar = p->p_avatar;
  key(SDL_SCANCODE_RETURN);
  frames(3);
  const game::AccountRequest* save = last("/api/online/me");
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(save->body.value("name", ""), "Kofi");
  EXPECT_EQ(save->body.value("avatar", -1), avatar);
  EXPECT_EQ(scene(), game::MainMenu::PATH) << "a first-run save ends in the menu";
  EXPECT_EQ(OnlineAccount::shared().player_name(), "Kofi");

  // The next start goes straight to the menu with the saved profile.
  stop();
  start();
  EXPECT_EQ(after_boot(), game::MainMenu::PATH);
  EXPECT_TRUE(OnlineAccount::shared().profile_done);
  EXPECT_EQ(OnlineAccount::shared().player_name(), "Kofi");
  EXPECT_EQ(OnlineAccount::shared().player_avatar(), avatar);
}

TEST_F(AccountPath, GuestByTheMouseWithoutServerThenLaterByAFingerAsksAgainAtTheNextStart) {
  start();
  LoginScreen* login = login_ready();
  ASSERT_NE(login, nullptr);
  click(login->buttons[1]);
  frames(3);
  ASSERT_EQ(scene(), ProfileScreen::PATH);
  ProfileScreen* p = profile();
  ASSERT_NE(p, nullptr);
  frames(5);
  EXPECT_EQ(p->status_label()->text(), OnlineAccount::NOT_CONFIGURED);

  // The country picker: opened by the mouse, closed by Escape, an entry chosen by the mouse.
  ASSERT_NE(p->country_button(), nullptr);
  click(p->country_button());
  frames(2);
  ASSERT_NE(p->picker(), nullptr);
  key(SDL_SCANCODE_ESCAPE);
  frames(2);
  EXPECT_EQ(p->picker(), nullptr);
  EXPECT_EQ(scene(), ProfileScreen::PATH) << "Escape never leaves a first-run screen";
  click(p->country_button());
  frames(2);
  ASSERT_NE(p->picker(), nullptr);
  const auto* entry = find<eng::Button>("Entry2", p->picker());
  ASSERT_NE(entry, nullptr);
  click(entry);
  frames(2);
  EXPECT_EQ(p->picker(), nullptr);
  EXPECT_FALSE(p->p_country.empty());

  // A finger on "PLUS TARD".
  ASSERT_TRUE(p->later_button()->is_visible());
  tap(p->later_button());
  frames(3);
  EXPECT_EQ(scene(), game::MainMenu::PATH);
  EXPECT_TRUE(saved_account().get_value("account", "login_seen") == json(true));
  EXPECT_FALSE(saved_account().get_value("account", "profile_done") == json(true));

  stop();
  start();
  EXPECT_EQ(after_boot(), ProfileScreen::PATH) << "no profile yet: the first-run screen again";
  ASSERT_NE(profile(), nullptr);
  EXPECT_TRUE(profile()->first_run_mode());
}

TEST_F(AccountPath, APadChoosesTheGuestWay) {
  start();
  app_test::VirtualPad pad;
  ASSERT_TRUE(pad.plugged()) << SDL_GetError();
  LoginScreen* login = login_ready();
  ASSERT_NE(login, nullptr);
  ASSERT_FALSE(app->input().connected_pads().empty()) << "the game opened the pad SDL announced";
  // The pad's first press hands it to player 1; its directions are player 1's from then on.
  for (int i = 0; i < 2 && login->selection != 1; ++i) pad.press(*this, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(login->selection, 1);
  pad.press(*this, SDL_CONTROLLER_BUTTON_A);
  frames(3);
  EXPECT_EQ(scene(), ProfileScreen::PATH);
  EXPECT_TRUE(OnlineAccount::shared().login_seen);
  // No server here: the first-run profile offers "PLUS TARD", which the pad's B reaches.
  frames(3);
  pad.press(*this, SDL_CONTROLLER_BUTTON_B);
  frames(3);
  EXPECT_EQ(scene(), game::MainMenu::PATH);
  EXPECT_FALSE(OnlineAccount::shared().profile_done);
}
