/*
 * Derives the cell from the total time played, and hides before the queued free takes effect.
 */
#include "game/fight/sheet_effect.h"

namespace game {

SheetEffect::SheetEffect(std::string name, const std::string& sheet, int hframes, int vframes, double fps)
    : eng::Sprite2D(std::move(name)), fps_(fps), cells_(hframes * vframes) {
  set_texture(eng::load_texture(sheet));
  set_frames(hframes, vframes);
}

void SheetEffect::advance(double delta) {
  if (is_queued_for_deletion()) return;
  t_ += delta;
  // A long delta skips cells: at 26 a second, 0.1 seconds lands on cell 2.
  const auto frame = static_cast<long long>(t_ * fps_);
  if (frame >= cells_) {
    hide();  // never drawn past its last cell
    queue_free();
    return;
  }
  set_frame(static_cast<int>(frame));
}

}  // namespace game
