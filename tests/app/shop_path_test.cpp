// The showcase as a player reaches it, through the game's start-up wiring: real SDL events
// pushed into SDL's queue and polled by the app's loop, from the main menu's BOUTIQUE card
// through keys, mouse, touch and a pad, and back to the menu.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "game/frontend/main_menu.h"
#include "game/shop/shop_menu.h"
#include "tests/app/app_driver.h"

namespace {

using game::ShopMenu;
using Kind = game::ShopSlot::Kind;

struct ShopPath : app_test::AppDriver {
  ShopMenu* shop() { return dynamic_cast<ShopMenu*>(app->tree().current_scene()); }
  eng::Vec2 slot_point(Kind kind, int n = 0) {
    ShopMenu* s = shop();
    for (const game::ShopSlot& sl : s->slots())
      if (sl.kind == kind && n-- == 0)
        return eng::Vec2{(sl.rect.x0 + sl.rect.x1) / 2, (sl.rect.y0 + sl.rect.y1) / 2} * ShopMenu::S;
    ADD_FAILURE() << "no such slot";
    return {};
  }
};

}  // namespace

TEST_F(ShopPath, FromTheMenuCardThroughEveryDevice) {
  start(game::MainMenu::PATH);
  frames(90);

  // The menu's BOUTIQUE card: a click selects it, a second click enters.
  auto* menu = dynamic_cast<game::MainMenu*>(app->tree().current_scene());
  ASSERT_NE(menu, nullptr);
  const auto& q = menu->_cards[4];
  ASSERT_FALSE(q.empty());
  const eng::Vec2 card = (q[0] + q[2]) * 0.5f;
  click(card);
  click(card);
  frames(30);
  ASSERT_EQ(scene(), ShopMenu::PATH);
  ASSERT_NE(shop(), nullptr);
  EXPECT_EQ(shop()->tab(), 0);

  // Keys: E is the next tab, an arrow moves the focus, Enter opens and Escape closes a dialog.
  key(SDL_SCANCODE_E);
  EXPECT_EQ(shop()->tab(), 1);
  key(SDL_SCANCODE_Q);
  EXPECT_EQ(shop()->tab(), 0);
  const int hero = shop()->focus();
  key(SDL_SCANCODE_RIGHT);
  EXPECT_NE(shop()->focus(), hero);
  key(SDL_SCANCODE_RETURN);
  ASSERT_TRUE(shop()->dialog());
  key(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(shop()->dialog());

  // Mouse: the packs tab.
  click(slot_point(Kind::TAB, 3));
  EXPECT_EQ(shop()->tab(), 3);

  // Touch: the characters tab at the first tap, a card at the second.
  tap(slot_point(Kind::TAB, 1));
  EXPECT_EQ(shop()->tab(), 1);
  const eng::Vec2 soon = slot_point(Kind::ITEM, 4);
  tap(soon);
  EXPECT_FALSE(shop()->dialog()) << "the first tap focuses";
  tap(soon);
  ASSERT_TRUE(shop()->dialog());
  EXPECT_EQ(shop()->dialog()->item.id, "pelunari");
  tap({10, 10});
  EXPECT_FALSE(shop()->dialog());

  // A pad: a virtual one plugged in, its right shoulder turns the tab, B leaves.
  app_test::VirtualPad pad;
  frames(3);
  if (pad.plugged() && !app->input().connected_pads().empty()) {
    pad.press(*this, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    EXPECT_EQ(shop()->tab(), 2);
    pad.press(*this, SDL_CONTROLLER_BUTTON_B);
  } else {
    ADD_FAILURE() << "no virtual pad: " << SDL_GetError();
    key(SDL_SCANCODE_ESCAPE);
  }
  frames(3);
  EXPECT_EQ(scene(), game::MainMenu::PATH) << "leaving goes back to the menu";
}
