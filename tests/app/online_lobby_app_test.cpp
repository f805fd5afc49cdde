// The online lobby through the game's start-up wiring: from the main menu's VS card into EN
// LIGNE, then the lobby on SDL events as the devices send them: keys (cards, the keypad's typed
// characters, Backspace, Escape), the mouse (network switch, card, keypad keys) and player 1's
// pad on the cards. No server is configured, so nothing leaves the machine.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/app.h"
#include "engine/core/scene_tree.h"
#include "engine/input/input.h"
#include "engine/os/os.h"
#include "game/core/game_settings.h"
#include "game/frontend/main_menu.h"
#include "game/online/account_client.h"
#include "game/online/online_lobby.h"
#include "tests/game/core/temp_dir.h"
#include "leg_res_dir.h"

namespace {

using game::GameSettings;
using game::online::Lobby;
using game::online::OnlineLobby;

struct LobbyApp : ::testing::Test {
  test_util::TempUserData data;
  std::unique_ptr<app::App> app;

  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    eng::os::set_args(std::vector<std::string>{});
    GameSettings::reset();
    game::OnlineAccount::replace_shared(nullptr);
    app::StartOptions o;
    o.resource_root = LEG_DEFAULT_RES_DIR;
    o.headless = true;
    o.first_scene = game::MainMenu::PATH;
    std::string error;
    app = app::App::start(o, error);
    ASSERT_NE(app, nullptr) << error;
    frames(90);
  }
  void TearDown() override {
    app.reset();
    game::OnlineAccount::replace_shared(nullptr);
    GameSettings::reset();
  }
  void frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) app->frame(dt);
  }
  static void push(SDL_Event& e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  void tap(SDL_Scancode sc) {
    for (bool down : {true, false}) {
      SDL_Event e{};
      e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
      e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
      e.key.keysym.scancode = sc;
      e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
      push(e);
      frames(1);
    }
  }
  // What the keyboard's layout types, as SDL hands it over beside the key.
  void type(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, text, sizeof(e.text.text));
    push(e);
    frames(1);
  }
  // The headless window is the design canvas's size, so window and design points agree.
  void click(int x, int y) {
    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.x = x;
    m.motion.y = y;
    push(m);
    for (bool down : {true, false}) {
      SDL_Event e{};
      e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
      e.button.x = x;
      e.button.y = y;
      e.button.clicks = 1;
      push(e);
      frames(1);
    }
  }
  std::string scene() { return app->tree().current_scene_path(); }
  OnlineLobby* lobby() { return dynamic_cast<OnlineLobby*>(app->tree().current_scene()); }
};

TEST_F(LobbyApp, FromTheMenuIntoTheLobbyOnKeysMouseAndPad) {
  auto* menu = dynamic_cast<game::MainMenu*>(app->tree().current_scene());
  ASSERT_NE(menu, nullptr);
  for (int i = 0; i < 6 && menu->cursor != 1; ++i) tap(menu->cursor < 1 ? SDL_SCANCODE_D : SDL_SCANCODE_A);
  ASSERT_EQ(menu->cursor, 1);
  tap(SDL_SCANCODE_RETURN);  // the versus choice opens
  frames(5, 0.1);
  tap(SDL_SCANCODE_D);  // EN LIGNE
  tap(SDL_SCANCODE_RETURN);
  frames(6, 0.1);
  ASSERT_EQ(scene(), OnlineLobby::PATH);
  OnlineLobby* s = lobby();
  ASSERT_NE(s, nullptr);
  Lobby& l = s->lobby();
  EXPECT_TRUE(l.internet());
  // Without a server the warm-up sign-in says so, and the profile shortcut shows it.
  frames(3);
  EXPECT_EQ(l.login_error(), game::OnlineAccount::NOT_CONFIGURED);

  // Keys: the second card, Enter opens its keypad, typed letters (lower case too) and digits
  // the room alphabet holds, Backspace, then Escape back to the cards.
  EXPECT_EQ(s->selected(), 0);
  tap(SDL_SCANCODE_D);
  EXPECT_EQ(s->selected(), 1);
  tap(SDL_SCANCODE_RETURN);
  ASSERT_EQ(l.state(), Lobby::State::JOIN);
  for (const char* t : {"k", "M", "7", "0", "p"}) type(t);
  EXPECT_EQ(l.address(), "KM7P") << "0 is not in the room alphabet";
  tap(SDL_SCANCODE_BACKSPACE);
  EXPECT_EQ(l.address(), "KM7");
  tap(SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(l.state(), Lobby::State::CHOICE);

  // The mouse: the network switch, the join card, two keys of the local keypad, ◀ RETOUR.
  click(1680, 76);
  EXPECT_FALSE(l.internet());
  click(1300, 500);
  ASSERT_EQ(l.state(), Lobby::State::JOIN);
  while (!l.address().empty()) tap(SDL_SCANCODE_BACKSPACE);
  click(690 + 85, 400 + 59);            // 1
  click(690 + 185 + 85, 400 + 132 * 3 + 59);  // 0
  EXPECT_EQ(l.address(), "10");
  click(160, 76);
  EXPECT_EQ(l.state(), Lobby::State::CHOICE);
  click(1680, 76);
  EXPECT_TRUE(l.internet());

  // Player 1's pad on the cards: a virtual one, the d-pad moves, X (light punch) picks.
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = 6;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "Manette de test";
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  SDL_Joystick* joy = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
  frames(3);
  ASSERT_TRUE(joy) << SDL_GetError();
  auto press = [&](SDL_GameControllerButton b) {
    SDL_JoystickSetVirtualButton(joy, b, SDL_PRESSED);
    frames(2);
    SDL_JoystickSetVirtualButton(joy, b, SDL_RELEASED);
    frames(2);
  };
  const int before = s->selected();
  press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);  // the pad's first press, the one that claims it
  EXPECT_NE(s->selected(), before);
  if (s->selected() != 1) press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  ASSERT_EQ(s->selected(), 1);
  press(SDL_CONTROLLER_BUTTON_X);
  EXPECT_EQ(l.state(), Lobby::State::JOIN);
  tap(SDL_SCANCODE_ESCAPE);
  ASSERT_EQ(l.state(), Lobby::State::CHOICE);
  press(SDL_CONTROLLER_BUTTON_Y);  // back to the menu
  frames(6, 0.1);
  EXPECT_EQ(scene(), game::MainMenu::PATH);
  SDL_JoystickClose(joy);
  SDL_JoystickDetachVirtual(index);
}

}  // namespace
