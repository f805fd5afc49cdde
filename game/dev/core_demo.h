#pragma once
// Developer page of the core services' look: the drawing kit's section, rows and buttons on
// its backdrop, the 20 profile avatars, the 21 country flags and, when the touch interface is
// on (user argument "touch"), the touch controls. Not a game screen; registered under PATH.
#include "engine/core/node.h"
#include "engine/gui/button.h"
#include "engine/gui/control.h"
#include "engine/gui/slider.h"
#include "engine/render/math2d.h"

namespace game {

class TouchControls;

class CoreDemo : public eng::Node {
 public:
  static constexpr const char* PATH = "scenes/dev/core_demo";
  // Where the art board draws (design units), for the screenshot test.
  static constexpr float AVATAR_RADIUS = 38;
  static constexpr eng::Vec2 AVATAR_ORIGIN{1060, 110};  // centre of avatar 0
  static constexpr eng::Vec2 AVATAR_STEP{86, 130};      // ten per row
  static constexpr eng::Vec2 FLAG_ORIGIN{1020, 370};     // top-left of flag 0
  static constexpr eng::Vec2 FLAG_STEP{128, 95};        // seven per row
  static constexpr eng::Vec2 FLAG_SIZE{64, 48};

  CoreDemo();
  static void register_scene();

  static eng::Vec2 avatar_center(int i);
  static eng::Rect2 flag_rect(int i);

  eng::Control* page() const { return page_; }
  eng::Slider* slider() const { return slider_; }
  eng::Button* primary() const { return primary_; }
  eng::Button* close() const { return close_; }
  TouchControls* touch() const { return touch_; }

 private:
  eng::Control* page_ = nullptr;
  eng::Slider* slider_ = nullptr;
  eng::Button* primary_ = nullptr;
  eng::Button* close_ = nullptr;
  TouchControls* touch_ = nullptr;
};

}  // namespace game
