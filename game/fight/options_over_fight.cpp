/*
 * Keeps at most one options screen over the fight: open() puts it on a fresh layer, and update()
 * must keep running to notice its end.
 */
#include "game/fight/options_over_fight.h"

#include <memory>
#include <utility>

#include "game/core/overlay_screens.h"

namespace game::fight {

bool OptionsOverFight::open(eng::Node& host) {
  if (blocking() || !OverlayScreens::options) return false;
  std::unique_ptr<eng::Node> screen = OverlayScreens::options();
  if (!screen) return false;
  layer_ = host.add<eng::CanvasLayer>(LAYER, "OptionsLayer");
  layer_->set_process_mode(eng::Node::ProcessMode::ALWAYS);
  layer_->add_child(std::move(screen));
  return true;
}

void OptionsOverFight::update(double real_delta) {
  // The screen frees itself when the player closes it, which empties its layer.
  if (layer_) {
    const eng::Node* screen = layer_->child(0);
    if (screen && screen->is_inside_tree() && !screen->is_queued_for_deletion()) return;
    layer_->queue_free();
    layer_ = nullptr;
    // The countdown below already runs in this call, so a 0.016 s frame leaves 0.184.
    grace_ = GRACE;
  }
  if (grace_ > 0) grace_ -= real_delta;
}

}  // namespace game::fight
