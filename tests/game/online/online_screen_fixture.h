/*
 * Runs the sign-in and profile screens against a scripted account and synthetic SDL events. SetUp
 * registers the scenes, then points the shared account's transport at the script and puts an
 * SdlInput on the front-end's input. A request is recorded in sent before answer sees it, and
 * input helpers step the tree so that a screen has reacted when they return. Navigation is read
 * from the requested scene path, and browser pages land in opened. Derived fixtures must call this
 * SetUp before using account or sdl.
 */
#pragma once
// The sign-in and profile screens in the headless front-end tree, with the shared account
// client answering from a script instead of the network (a reply left out stays pending), and
// real SDL events (keys, mouse, fingers) going through the game's SDL input layer.
#include <SDL.h>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/input/sdl_input.h"
#include "engine/os/os.h"
#include "game/online/account_client.h"
#include "game/online/login_screen.h"
#include "game/online/profile_screen.h"
#include "tests/game/frontend/frontend_fixture.h"

namespace test_util {

struct OnlineScreenFixture : FrontendFixture {
  struct Sent {
    game::AccountRequest req;
    eng::Completion<eng::net::HttpResponse> reply;
  };
  // The transport reads this member at the time of the call, so a test can replace it between
  // requests without reinstalling anything. SetUp's default answers nothing.
  std::function<std::optional<eng::net::HttpResponse>(const game::AccountRequest&)> answer;
  std::deque<Sent> sent;
  std::vector<std::string> opened;  // pages sent to the browser
  std::unique_ptr<eng::SdlInput> sdl;

  void SetUp() override {
    FrontendFixture::SetUp();
    eng::SceneRegistry::add(game::LoginScreen::PATH, [] { return std::make_unique<game::LoginScreen>(); });
    // The screen sits under a plain root node, so tests reach it as child 0 of the current scene.
    eng::SceneRegistry::add(game::ProfileScreen::PATH, [] {
      auto root = std::make_unique<eng::Node>("Profile");
      root->add<game::ProfileScreen>();
      return root;
    });
    for (const char* p : {"scenes/main_menu", "scenes/online_lobby"})
      eng::SceneRegistry::add(p, [] { return std::make_unique<eng::Node>("Next"); });
    // These statics outlive a test, so they are reset here and again in TearDown.
    game::ProfileScreen::first_run = false;
    game::ProfileScreen::return_scene = game::ProfileScreen::MAIN_MENU;
    answer = [](const game::AccountRequest&) { return std::optional<eng::net::HttpResponse>(); };
    SetUpTransport();
    eng::os::set_url_opener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
    sdl = std::make_unique<eng::SdlInput>(*input);
    // With a 1920 by 1080 window, mouse pixels match the design units the screens are laid out in.
    sdl->set_window_size(1920, 1080);
  }
  void TearDown() override {
    // SdlInput was built on the base fixture's input, so it goes before the base tears that down.
    sdl.reset();
    eng::os::set_url_opener(nullptr);
    FrontendFixture::TearDown();
    game::ProfileScreen::first_run = false;
    game::ProfileScreen::return_scene = game::ProfileScreen::MAIN_MENU;
  }

  // The shared account talks to the script.
  void SetUpTransport() {
    game::OnlineAccount& a = account();
    a.base_url = "https://jeu.example.com";
    a.transport = [this](eng::SceneTree*, const game::AccountRequest& req) {
      // Recorded first, so a script that calls count already includes the request it is answering.
      sent.push_back({req, {}});
      if (auto r = answer(req)) sent.back().reply.set(*r);
      return sent.back().reply;
    };
  }
  static game::OnlineAccount& account() { return game::OnlineAccount::shared(); }

  static eng::net::HttpResponse reply(int status, const nlohmann::json& body) {
    eng::net::HttpResponse r;
    r.status = status;
    // A negative status stands for a request that got no HTTP answer, so the body stays empty.
    if (status >= 0) r.body = body.dump();
    return r;
  }
  // Matches the text anywhere in the url, not just at its end, so a short fragment can count
  // several endpoints.
  int count(const std::string& path_end) const {
    int n = 0;
    for (const auto& s : sent) n += s.req.url.find(path_end) != std::string::npos;
    return n;
  }
  std::string scene() const { return tree->requested_scene_path(); }

  // Real SDL events, one frame each.
  void sdl_key(SDL_Scancode sc) {
    for (const bool down : {true, false}) {
      SDL_Event e{};
      e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
      e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
      e.key.keysym.scancode = sc;
      e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
      sdl->handle(e);
      tree->step_frames(1);
    }
  }
  // The event holds a fixed 32-byte buffer, so longer text is cut to 31 bytes; send it in pieces.
  void sdl_text(const std::string& text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, text.c_str(), sizeof e.text.text);
    sdl->handle(e);
    tree->step_frames(1);
  }
  // The motion goes first, without a frame of its own, so the pointer is already in place when the
  // button goes down.
  void sdl_click(eng::Vec2 p) {
    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.x = static_cast<int>(p.x);
    m.motion.y = static_cast<int>(p.y);
    sdl->handle(m);
    for (const bool down : {true, false}) {
      SDL_Event b{};
      b.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      b.button.button = SDL_BUTTON_LEFT;
      b.button.state = down ? SDL_PRESSED : SDL_RELEASED;
      b.button.x = static_cast<int>(p.x);
      b.button.y = static_cast<int>(p.y);
      sdl->handle(b);
      tree->step_frames(1);
    }
  }
  // SDL finger positions run from 0 to 1, so x 960 is sent as 0.5. Down and up share one finger
  // id, which makes them a single touch.
  void sdl_tap(eng::Vec2 p) {
    for (const bool down : {true, false}) {
      SDL_Event f{};
      f.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
      f.tfinger.touchId = 1;
      f.tfinger.fingerId = 3;
      f.tfinger.x = p.x / 1920;
      f.tfinger.y = p.y / 1080;
      sdl->handle(f);
      tree->step_frames(1);
    }
  }
  // Real seconds on the tree (waits on real time count the frames' durations).
  void seconds(double s) {
    // Rounds up to whole quarter seconds: 1.1 runs five frames, or 1.25 seconds.
    for (double t = 0; t < s; t += 0.25) tree->frame(0.25);
  }
};

}  // namespace test_util
