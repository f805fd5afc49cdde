#pragma once
// The options screen opened by one of the fight's menus over the paused fight: on its own layer,
// which runs while the game is paused, and, once the player has closed it, a short grace in real
// seconds during which the menu beneath takes no input, so the press that closed the options does
// not act on that menu too.
#include "engine/render/canvas_layer.h"

namespace game::fight {

class OptionsOverFight {
 public:
  static constexpr int LAYER = 20;
  static constexpr double GRACE = 0.2;

  // Opens the screen under `host`; false when no options screen is registered or one is still
  // open or in its grace.
  bool open(eng::Node& host);
  // Once per rendered frame, with the frame's real seconds: notices the screen has gone, frees
  // its layer and counts the grace down.
  void update(double real_delta);
  // The screen is shown.
  bool showing() const { return layer_ != nullptr; }
  // The menu beneath must ignore its input: the screen is shown or was closed under GRACE ago.
  bool blocking() const { return layer_ != nullptr || grace_ > 0; }
  eng::CanvasLayer* layer() const { return layer_; }

 private:
  eng::CanvasLayer* layer_ = nullptr;
  double grace_ = 0;
};

}  // namespace game::fight
