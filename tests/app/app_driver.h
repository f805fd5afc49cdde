#pragma once
// The game started through its own start-up wiring (app::App, headless) over a temporary user
// folder, and driven as a player drives it: SDL events pushed into SDL's queue (keys, typed
// text, the mouse, a virtual pad) and read by the app's own loop.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "engine/core/scene_tree.h"
#include "engine/gui/control.h"
#include "engine/io/file_util.h"
#include "engine/os/os.h"
#include "engine/render/graphics.h"
#include "game/core/game_settings.h"
#include "game/core/pref.h"
#include "game/online/account_client.h"
#include "game/online/profile_screen.h"
#include "tests/game/core/temp_dir.h"
#include "leg_res_dir.h"

namespace app_test {

struct AppDriver : ::testing::Test {
  test_util::TempUserData data;
  std::unique_ptr<app::App> app;

  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    reset_statics();
  }
  void TearDown() override {
    stop();
    reset_statics();
  }
  static void reset_statics() {
    eng::os::set_args(std::vector<std::string>{});
    game::GameSettings::reset();
    game::OnlineAccount::replace_shared(nullptr);
    game::ProfileScreen::first_run = false;
    game::ProfileScreen::return_scene = game::ProfileScreen::MAIN_MENU;
  }

  // Starts the game as `main` does with these user arguments; `first_scene` empty: the boot.
  void start(const std::string& first_scene = "", std::vector<std::string> args = {}) {
    eng::os::set_args(std::move(args));
    app::StartOptions o;
    o.resource_root = LEG_DEFAULT_RES_DIR;
    o.headless = true;
    o.first_scene = first_scene;
    std::string error;
    app = app::App::start(o, error);
    ASSERT_NE(app, nullptr) << error;
    // The window has the canvas's shape, so window pixels are design units.
    const eng::Vec2 d = app->graphics().to_design({480, 270});
    ASSERT_NEAR(d.x, 480, 0.5f);
    ASSERT_NEAR(d.y, 270, 0.5f);
  }
  // Ends the game as quitting does; the process-wide account is read again by the next start.
  void stop() {
    if (app) game::Pref::detach(&app->tree());
    app.reset();
    game::OnlineAccount::replace_shared(nullptr);
  }
  // Empties the user folder between two starts.
  void fresh_folder() {
    eng::fs::remove_tree(data.dir());
    eng::fs::make_dirs(data.dir());
  }

  void frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) app->frame(dt);
  }
  // Frames (with a breath of real time each, for loopback replies) until pred holds.
  bool frames_until(const std::function<bool()>& pred, int max_frames, double dt = 1.0 / 60.0) {
    for (int i = 0; i < max_frames; ++i) {
      app->frame(dt);
      if (pred()) return true;
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return pred();
  }
  std::string scene() { return app->tree().current_scene_path(); }
  // Through the boot's splash into the screen it routes to.
  std::string after_boot() {
    frames_until([&] { return !scene().empty() && scene() != "scenes/boot_flow"; }, 200, 0.05);
    frames(2);
    return scene();
  }
  // The first node of type T (and of that name, when given) under `top`, by default the
  // current scene.
  template <class T>
  T* find(const std::string& name = "", eng::Node* top = nullptr) {
    std::function<T*(eng::Node*)> walk = [&](eng::Node* n) -> T* {
      if (!n) return nullptr;
      if (auto* t = dynamic_cast<T*>(n); t && (name.empty() || n->name() == name)) return t;
      for (const auto& c : n->children())
        if (T* t = walk(c.get())) return t;
      return nullptr;
    };
    return walk(top ? top : app->tree().current_scene());
  }

  static void push(SDL_Event& e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  // A key going down then up, as SDL reports it from the keyboard, a frame after each.
  void key(SDL_Scancode sc) {
    for (const bool down : {true, false}) {
      SDL_Event e{};
      e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
      e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
      e.key.keysym.scancode = sc;
      e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
      push(e);
      frames(1);
    }
  }
  // Typed text as the system's text input sends it (to the field that holds the focus).
  void type(const std::string& text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, text.c_str(), sizeof e.text.text);
    SDL_PushEvent(&e);
    frames(1);
  }
  // The pointer moves to a window point, then the left button goes down and up there.
  void click(eng::Vec2 p) {
    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.x = static_cast<int>(p.x);
    m.motion.y = static_cast<int>(p.y);
    push(m);
    frames(1);
    for (const bool down : {true, false}) {
      SDL_Event b{};
      b.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      b.button.button = SDL_BUTTON_LEFT;
      b.button.state = down ? SDL_PRESSED : SDL_RELEASED;
      b.button.clicks = 1;
      b.button.x = static_cast<int>(p.x);
      b.button.y = static_cast<int>(p.y);
      push(b);
      frames(1);
    }
  }
  void click(const eng::Control* c) {
    ASSERT_NE(c, nullptr);
    const eng::Rect2 r = c->global_rect();
    click(eng::Vec2{r.x + r.w / 2, r.y + r.h / 2});
  }
  void click(const eng::Rect2& r) { click(eng::Vec2{r.x + r.w / 2, r.y + r.h / 2}); }
  // A finger down then up at a window point (SDL gives fingers as fractions of the window).
  void tap(eng::Vec2 p) {
    for (Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
      SDL_Event f{};
      f.type = type;
      f.tfinger.touchId = 1;
      f.tfinger.fingerId = 5;
      f.tfinger.x = p.x / 1920.0f;
      f.tfinger.y = p.y / 1080.0f;
      push(f);
      frames(1);
    }
  }
  void tap(const eng::Control* c) {
    ASSERT_NE(c, nullptr);
    const eng::Rect2 r = c->global_rect();
    tap(eng::Vec2{r.x + r.w / 2, r.y + r.h / 2});
  }
};

// A game controller plugged in through SDL's virtual joysticks: SDL announces it as a device
// the game's input layer opens like any pad; its buttons are SDL's controller buttons.
struct VirtualPad {
  int index = -1;
  SDL_Joystick* joy = nullptr;

  VirtualPad() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = 6;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Manette de test";
    index = SDL_JoystickAttachVirtualEx(&desc);
    joy = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
  }
  ~VirtualPad() {
    if (joy) SDL_JoystickClose(joy);
    if (index >= 0) SDL_JoystickDetachVirtual(index);
  }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  bool plugged() const { return joy != nullptr; }
  // Down for two frames, then up for two.
  void press(AppDriver& d, SDL_GameControllerButton b) {
    SDL_JoystickSetVirtualButton(joy, b, SDL_PRESSED);
    d.frames(2);
    SDL_JoystickSetVirtualButton(joy, b, SDL_RELEASED);
    d.frames(2);
  }
};

}  // namespace app_test
