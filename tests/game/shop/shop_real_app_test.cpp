// The showcase as a player reaches it: the game's services and input layers wired as the app's
// start-up wires them, real SDL events pushed into SDL's queue and polled by the loop, from the
// main menu's BOUTIQUE card through keys, mouse, touch and a pad, and back to the menu.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/scene_tree.h"
#include "engine/gui/gui.h"
#include "engine/input/input.h"
#include "engine/input/sdl_input.h"
#include "engine/io/resources.h"
#include "engine/os/os.h"
#include "engine/platform/platform.h"
#include "engine/render/graphics.h"
#include "game/core/core_services.h"
#include "game/core/game_settings.h"
#include "game/core/pref.h"
#include "game/frontend/main_menu.h"
#include "game/online/account_client.h"
#include "game/shop/shop_menu.h"
#include "tests/game/core/temp_dir.h"
#include "leg_res_dir.h"

namespace {

using game::ShopMenu;
using Kind = game::ShopSlot::Kind;

struct App {
  std::unique_ptr<eng::Graphics> graphics;
  eng::SceneTree tree;
  eng::Input input;
  std::unique_ptr<eng::SdlInput> sdl;
  std::unique_ptr<eng::Audio> audio;

  // One loop turn of the app: SDL's queue polled into the engine's layers, then a frame.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      eng::platform::poll_events([&](const SDL_Event& e, eng::platform::EventKind) {
        graphics->handle_event(e);
        sdl->handle(e);
      });
      tree.frame(1.0 / 60.0);
      graphics->present();
    }
  }
  void key(SDL_Scancode sc) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event e{};
      e.type = type;
      e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.key.keysym.scancode = sc;
      e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
      SDL_PushEvent(&e);
      frames(2);
    }
  }
  // A click at a window point: the pointer moves there, then the left button goes down and up.
  void click(eng::Vec2 p) {
    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.x = static_cast<int>(p.x);
    m.motion.y = static_cast<int>(p.y);
    SDL_PushEvent(&m);
    frames(1);
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event b{};
      b.type = type;
      b.button.button = SDL_BUTTON_LEFT;
      b.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      b.button.clicks = 1;
      b.button.x = static_cast<int>(p.x);
      b.button.y = static_cast<int>(p.y);
      SDL_PushEvent(&b);
      frames(1);
    }
  }
  void tap(eng::Vec2 p) {
    for (Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
      SDL_Event f{};
      f.type = type;
      f.tfinger.touchId = 1;
      f.tfinger.fingerId = 5;
      f.tfinger.x = p.x / 1920.0f;
      f.tfinger.y = p.y / 1080.0f;
      SDL_PushEvent(&f);
      frames(1);
    }
  }
  ShopMenu* shop() { return dynamic_cast<ShopMenu*>(tree.current_scene()); }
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

TEST(ShopRealApp, FromTheMenuCardThroughEveryDevice) {
  test_util::TempUserData data;
  eng::os::set_args(std::vector<std::string>{});
  game::GameSettings::reset();
  eng::res::init(LEG_DEFAULT_RES_DIR);
  eng::SdlInput::set_hints();
  if (std::string why = eng::platform::init(); !why.empty()) GTEST_SKIP() << why;
  std::string error;
  App app;
  app.graphics = eng::Graphics::open_headless(1920, 1080, error);
  if (!app.graphics) GTEST_SKIP() << "no GL context: " << error;
  {
    app.input.add_ui_actions();
    app.input.attach(app.tree);
    app.sdl = std::make_unique<eng::SdlInput>(app.input);
    app.sdl->open_pads();
    eng::Graphics* g = app.graphics.get();
    app.sdl->set_pointer_transform([g](float& x, float& y) {
      const eng::Vec2 d = g->to_design({x, y});
      x = d.x;
      y = d.y;
    });
    app.sdl->set_window_size(g->window().width(), g->window().height());
    app.audio = std::make_unique<eng::Audio>(eng::Audio::Device::NULL_DEVICE);
    app.audio->attach(app.tree);
    app.graphics->attach(app.tree);
    eng::Gui::install(app.tree);
    game::install_core_services(app.tree, &g->window());
    app.sdl->set_touch_mode(game::GameSettings::touch_ui());
    game::OnlineAccount::replace_shared(nullptr);
    eng::SceneRegistry::add(game::MainMenu::PATH, [] { return std::make_unique<game::MainMenu>(); });
    ShopMenu::register_scene();
    ASSERT_TRUE(app.tree.change_scene(game::MainMenu::PATH));
    app.frames(90);

    // The menu's BOUTIQUE card: a click selects it, a second click enters.
    auto* menu = dynamic_cast<game::MainMenu*>(app.tree.current_scene());
    ASSERT_NE(menu, nullptr);
    const auto& q = menu->_cards[4];
    ASSERT_FALSE(q.empty());
    // The window has the canvas's shape, so the menu's visible units are window pixels.
    const eng::Vec2 card = (q[0] + q[2]) * 0.5f;
    app.click(card);
    app.click(card);
    app.frames(30);
    ASSERT_EQ(app.tree.current_scene_path(), ShopMenu::PATH);
    ASSERT_NE(app.shop(), nullptr);
    EXPECT_EQ(app.shop()->tab(), 0);

    // Keys: E is the next tab, an arrow moves the focus, Enter opens and Escape closes a dialog.
    app.key(SDL_SCANCODE_E);
    EXPECT_EQ(app.shop()->tab(), 1);
    app.key(SDL_SCANCODE_Q);
    EXPECT_EQ(app.shop()->tab(), 0);
    const int hero = app.shop()->focus();
    app.key(SDL_SCANCODE_RIGHT);
    EXPECT_NE(app.shop()->focus(), hero);
    app.key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(app.shop()->dialog());
    app.key(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(app.shop()->dialog());

    // Mouse: the packs tab.
    app.click(app.slot_point(Kind::TAB, 3));
    EXPECT_EQ(app.shop()->tab(), 3);

    // Touch: the characters tab at the first tap, a card at the second.
    app.tap(app.slot_point(Kind::TAB, 1));
    EXPECT_EQ(app.shop()->tab(), 1);
    const eng::Vec2 soon = app.slot_point(Kind::ITEM, 4);
    app.tap(soon);
    EXPECT_FALSE(app.shop()->dialog()) << "the first tap focuses";
    app.tap(soon);
    ASSERT_TRUE(app.shop()->dialog());
    EXPECT_EQ(app.shop()->dialog()->item.id, "pelunari");
    app.tap({10, 10});
    EXPECT_FALSE(app.shop()->dialog());

    // A pad: a virtual one plugged in, its right shoulder turns the tab, B leaves.
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = 6;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Manette de test";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    SDL_Joystick* joy = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    app.frames(3);
    if (joy && !app.input.connected_pads().empty()) {
      auto press = [&](SDL_GameControllerButton b) {
        SDL_JoystickSetVirtualButton(joy, b, SDL_PRESSED);
        app.frames(2);
        SDL_JoystickSetVirtualButton(joy, b, SDL_RELEASED);
        app.frames(2);
      };
      press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
      EXPECT_EQ(app.shop()->tab(), 2);
      press(SDL_CONTROLLER_BUTTON_B);
    } else {
      ADD_FAILURE() << "no virtual pad: " << SDL_GetError();
      app.key(SDL_SCANCODE_ESCAPE);
    }
    app.frames(3);
    EXPECT_EQ(app.tree.current_scene_path(), game::MainMenu::PATH) << "leaving goes back to the menu";
    if (joy) SDL_JoystickClose(joy);
    if (index >= 0) SDL_JoystickDetachVirtual(index);
    game::Pref::detach(&app.tree);
  }
  game::OnlineAccount::replace_shared(nullptr);
  game::GameSettings::reset();
}
