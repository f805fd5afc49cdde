// The online lobby through the game's start-up wiring: from the main menu's VS card into EN
// LIGNE, then the lobby on SDL events as the devices send them: keys (cards, the keypad's typed
// characters, Backspace, Escape), the mouse (network switch, card, keypad keys) and player 1's
// pad on the cards. No server is configured, so nothing leaves the machine.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/app.h"
#include "engine/core/scene_tree.h"
#include "engine/input/input.h"
#include "game/frontend/main_menu.h"
#include "game/online/account_client.h"
#include "game/online/online_lobby.h"
#include "tests/app/app_driver.h"

namespace {

using game::online::Lobby;
using game::online::OnlineLobby;

struct LobbyApp : app_test::AppDriver {
  void SetUp() override {
    AppDriver::SetUp();
    start(game::MainMenu::PATH);
    if (!app) return;
    frames(90);
  }
  void tap(SDL_Scancode sc) { key(sc); }
  // The headless window is the design canvas's size, so window and design points agree.
  void click(int x, int y) { AppDriver::click(eng::Vec2{static_cast<float>(x), static_cast<float>(y)}); }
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
  app_test::VirtualPad pad;
  frames(3);
  ASSERT_TRUE(pad.plugged()) << SDL_GetError();
  auto press = [&](SDL_GameControllerButton b) { pad.press(*this, b); };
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
}

}  // namespace
