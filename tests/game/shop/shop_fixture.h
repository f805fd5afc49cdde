#pragma once
// The showcase in the headless tree with the game's services: input fed as devices send it,
// the real draw pass on the null renderer, and a stand-in main menu to leave to.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/frontend/main_menu.h"
#include "game/shop/shop_menu.h"
#include "tests/game/frontend/frontend_fixture.h"

namespace test_util {

struct ShopFixture : FrontendFixture {
  using Kind = game::ShopSlot::Kind;

  void SetUp() override {
    FrontendFixture::SetUp();
    game::ShopMenu::register_scene();
    eng::SceneRegistry::add(game::MainMenu::PATH, [] { return std::make_unique<eng::Node>("MenuStandIn"); });
  }

  game::ShopMenu* shop() {
    game::ShopMenu* s = open<game::ShopMenu>(game::ShopMenu::PATH);
    stop_sounds();
    return s;
  }
  // The index of the n-th slot of a kind (0 first), or -1.
  static int slot(const game::ShopMenu* s, Kind kind, int n = 0) {
    for (int k = 0; k < static_cast<int>(s->slots().size()); ++k)
      if (s->slots()[static_cast<std::size_t>(k)].kind == kind && n-- == 0) return k;
    return -1;
  }
  static int count(const game::ShopMenu* s, Kind kind) {
    int n = 0;
    for (const auto& sl : s->slots()) n += sl.kind == kind;
    return n;
  }
  // The canvas point at the middle of a slot.
  static eng::Vec2 point(const game::ShopMenu* s, int k) {
    const auto& r = s->slots()[static_cast<std::size_t>(k)].rect;
    return eng::Vec2{(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2} * game::ShopMenu::S;
  }
  void touch(eng::Vec2 p) {
    eng::InputEvent e;
    e.type = eng::InputEvent::Type::TOUCH;
    e.pressed = true;
    e.x = p.x;
    e.y = p.y;
    input->feed(e);
    tree->step_frames(1);
    e.pressed = false;
    input->feed(e);
    tree->step_frames(1);
  }
  void hover(eng::Vec2 p) {
    eng::InputEvent m;
    m.type = eng::InputEvent::Type::MOUSE_MOTION;
    m.x = p.x;
    m.y = p.y;
    input->feed(m);
    tree->step_frames(1);
  }
  void wheel(int steps) {
    eng::InputEvent w;
    w.type = eng::InputEvent::Type::MOUSE_WHEEL;
    w.button = steps;
    w.dy = static_cast<float>(steps);
    w.x = 900;
    w.y = 500;
    input->feed(w);
    tree->step_frames(1);
  }
  void connect_pad(int device) {
    eng::InputEvent c;
    c.type = eng::InputEvent::Type::PAD_CONNECTION;
    c.device = device;
    c.pressed = true;
    input->feed(c);
    tree->step_frames(1);
  }
  void pad_tap(int device, eng::PadButton b) {
    eng::InputEvent e;
    e.type = eng::InputEvent::Type::JOY_BUTTON;
    e.device = device;
    e.button = static_cast<int>(b);
    e.pressed = true;
    input->feed(e);
    tree->step_frames(1);
    e.pressed = false;
    input->feed(e);
    tree->step_frames(1);
  }
  std::string requested() const { return tree->requested_scene_path(); }
};

}  // namespace test_util
