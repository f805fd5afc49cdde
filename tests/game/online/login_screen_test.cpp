// The sign-in screen driven by real SDL key, mouse and finger events (and pad buttons): the
// entry delay, the ways out, the Google link with its outcomes, cancelling and the end of the
// polling.
#include <gtest/gtest.h>

#include "engine/io/config_file.h"
#include "engine/io/user_data.h"
#include "tests/game/online/online_screen_fixture.h"

using game::LoginScreen;
using nlohmann::json;

namespace {

struct LoginTest : test_util::OnlineScreenFixture {
  LoginScreen* open_login() {
    LoginScreen* s = open<LoginScreen>(LoginScreen::PATH);
    EXPECT_NE(s, nullptr);
    return s;
  }
  // The screen once its buttons have slid in and input counts.
  LoginScreen* ready_login() {
    LoginScreen* s = open_login();
    tree->step_frames(100);
    return s;
  }
  bool login_seen_saved() const {
    eng::ConfigFile f;
    f.load(eng::user_data::path(game::OnlineAccount::FILE_NAME));
    return f.get_value("account", "login_seen") == json(true);
  }
  // Google answers: a login, a start with a page, then the listed poll statuses in turn.
  void google(std::vector<std::string> statuses) {
    answer = [this, statuses, polls = std::size_t(0)](const game::AccountRequest& req) mutable {
      if (req.url.ends_with("/api/online/login"))
        return std::optional(reply(200, json{{"token", "T"}, {"profile", {{"name", "Joueur0001"}}}}));
      if (req.url.ends_with("/google/start"))
        return std::optional(reply(200, json{{"url", "https://accounts.example.com/o?s=1"}, {"state", "S1"}}));
      if (polls >= statuses.size()) return std::optional<eng::net::HttpResponse>();
      const std::string s = statuses[polls++];
      if (s == "done")
        return std::optional(reply(200, json{{"status", "done"}, {"token", "G"}, {"profile", {{"name", "Awa"}}},
                                             {"email", "awa@example.com"}}));
      return std::optional(reply(200, json{{"status", s}}));
    };
  }
};

}  // namespace

TEST_F(LoginTest, KeysWaitForTheEntryThenChooseAndEveryExitSavesTheSignIn) {
  struct Case {
    bool profile_done;
    std::string to;
  };
  for (const Case& c : {Case{false, LoginScreen::PROFILE}, Case{true, LoginScreen::MAIN_MENU}}) {
    SCOPED_TRACE(c.to);
    sent.clear();
    account().profile_done = c.profile_done;
    game::ProfileScreen::first_run = false;
    LoginScreen* s = open_login();
    sdl_key(SDL_SCANCODE_RETURN);  // too early
    tree->step_frames(20);
    EXPECT_EQ(scene(), LoginScreen::PATH);
    EXPECT_EQ(s->selection, 0);
    tree->step_frames(60);
    sdl_key(SDL_SCANCODE_DOWN);
    EXPECT_EQ(s->selection, 1);
    sdl_key(SDL_SCANCODE_DOWN);
    EXPECT_EQ(s->selection, 0) << "wraps";
    sdl_key(SDL_SCANCODE_UP);
    sdl_key(SDL_SCANCODE_ESCAPE);  // nothing while not waiting
    EXPECT_EQ(scene(), LoginScreen::PATH);
    sdl_key(SDL_SCANCODE_RETURN);
    EXPECT_EQ(scene(), c.to);
    EXPECT_EQ(game::ProfileScreen::first_run, !c.profile_done);
    EXPECT_TRUE(account().login_seen);
    EXPECT_TRUE(login_seen_saved());
    EXPECT_EQ(count("/api/auth/google"), 0) << "the guest way starts no link";
  }
}

TEST_F(LoginTest, GoogleOutcomes) {
  struct Case {
    const char* what;
    std::function<void(LoginTest&)> script;
    std::string status;
    bool opened;
  };
  const Case cases[] = {
      {"no server",
       [](LoginTest& t) { t.answer = [](const game::AccountRequest&) { return std::optional(reply(-1, json())); }; },
       LoginScreen::NO_SERVER, false},
      {"google off",
       [](LoginTest& t) {
         t.answer = [](const game::AccountRequest& r) {
           if (r.url.ends_with("/login")) return std::optional(reply(200, json{{"token", "T"}, {"profile", json::object()}}));
           return std::optional(reply(503, json::object()));
         };
       },
       game::OnlineAccount::GOOGLE_OFF, false},
      {"no page",
       [](LoginTest& t) {
         t.answer = [](const game::AccountRequest& r) {
           if (r.url.ends_with("/login")) return std::optional(reply(200, json{{"token", "T"}}));
           return std::optional(reply(200, json{{"state", "S"}}));
         };
       },
       LoginScreen::IMPOSSIBLE, false},
      {"a page in the clear",
       [](LoginTest& t) {
         t.answer = [](const game::AccountRequest& r) {
           if (r.url.ends_with("/login")) return std::optional(reply(200, json{{"token", "T"}}));
           return std::optional(reply(200, json{{"url", "http://evil.example/x"}, {"state", "S"}}));
         };
       },
       LoginScreen::IMPOSSIBLE, false},
      {"refused", [](LoginTest& t) { t.google({"pending", "refused"}); }, LoginScreen::REFUSED, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sent.clear();
    opened.clear();
    c.script(*this);
    LoginScreen* s = ready_login();
    sdl_key(SDL_SCANCODE_RETURN);
    seconds(8);
    EXPECT_EQ(s->status, c.status);
    EXPECT_FALSE(s->busy);
    EXPECT_FALSE(s->waiting);
    EXPECT_EQ(!opened.empty(), c.opened);
    EXPECT_EQ(scene(), LoginScreen::PATH) << "the player stays, with both ways open";
  }

  // Pending, pending, done: the link is taken and the main menu follows, also for a first run.
  sent.clear();
  account().profile = json::object();
  account().profile_done = false;
  google({"pending", "pending", "done"});
  LoginScreen* s = ready_login();
  sdl_key(SDL_SCANCODE_RETURN);
  seconds(1);
  EXPECT_TRUE(s->waiting);
  EXPECT_EQ(s->status, LoginScreen::IN_BROWSER);
  EXPECT_EQ(opened.back(), "https://accounts.example.com/o?s=1");
  seconds(7);
  EXPECT_EQ(scene(), LoginScreen::MAIN_MENU);
  EXPECT_EQ(account().token, "G");
  EXPECT_EQ(account().player_name(), "Awa");
  EXPECT_TRUE(login_seen_saved());
  EXPECT_EQ(count("/google/status"), 3);
}

TEST_F(LoginTest, CancelStopsTheAttemptAndOnlyANewOnePolls) {
  google({});  // every poll stays pending on the server side
  answer = [inner = answer](const game::AccountRequest& r) {
    if (r.url.find("/google/status") != std::string::npos) return std::optional(reply(200, json{{"status", "pending"}}));
    return inner(r);
  };
  LoginScreen* s = ready_login();
  sdl_key(SDL_SCANCODE_RETURN);
  seconds(4.5);
  ASSERT_TRUE(s->waiting);
  EXPECT_EQ(s->polls_by_attempt[1], 2);
  sdl_key(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(s->waiting);
  EXPECT_FALSE(s->busy);
  EXPECT_EQ(s->status, "");
  // Again at once, this time with a click, and cancelled with a finger on ANNULER.
  s->selection = 1;
  tree->step_frames(2);
  sdl_click(s->buttons[0].center());
  seconds(6.5);
  EXPECT_EQ(s->polls_by_attempt[1], 2) << "the cancelled attempt never polls again";
  EXPECT_EQ(s->polls_by_attempt[3], 3);
  ASSERT_FALSE(s->cancel_rect.empty());
  sdl_tap(s->cancel_rect.center());
  EXPECT_FALSE(s->waiting);
  seconds(4);
  EXPECT_EQ(s->polls_by_attempt[3], 3);

  // Left waiting, every poll pending: after 150 the wait ends and the status line stays.
  sdl_key(SDL_SCANCODE_RETURN);
  seconds(305);
  EXPECT_EQ(s->polls_by_attempt.rbegin()->second, LoginScreen::MAX_POLLS);
  EXPECT_FALSE(s->waiting);
  EXPECT_FALSE(s->busy);
  EXPECT_TRUE(s->cancel_rect.empty());
  EXPECT_EQ(s->status, LoginScreen::IN_BROWSER);
}

TEST_F(LoginTest, PointerSelectsAndChoosesAndPadsWork) {
  LoginScreen* s = open_login();
  tree->step_frames(30);
  sdl_click({960, 700});  // before the entry delay and before the buttons arrive: nothing
  EXPECT_EQ(scene(), LoginScreen::PATH);
  tree->step_frames(70);
  // A finger on the guest button chooses it.
  sdl_tap(s->buttons[1].center());
  EXPECT_EQ(scene(), LoginScreen::PROFILE);

  // A pad: the bottom face button chooses; the right one cancels a wait.
  account().profile_done = true;
  s = ready_login();
  eng::InputEvent conn;
  conn.type = eng::InputEvent::Type::PAD_CONNECTION;
  conn.device = 0;
  conn.pressed = true;
  input->feed(conn);
  tree->step_frames(1);
  auto pad = [&](eng::PadButton b) {
    for (const bool down : {true, false}) {
      eng::InputEvent e;
      e.type = eng::InputEvent::Type::JOY_BUTTON;
      e.device = 0;
      e.button = static_cast<int>(b);
      e.pressed = down;
      input->feed(e);
      tree->step_frames(1);
    }
  };
  google({});
  pad(eng::PadButton::A);
  seconds(1);
  ASSERT_TRUE(s->waiting);
  pad(eng::PadButton::B);
  EXPECT_FALSE(s->waiting);
  s->selection = 1;
  pad(eng::PadButton::A);
  EXPECT_EQ(scene(), LoginScreen::MAIN_MENU);
}
