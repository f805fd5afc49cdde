#pragma once
// Fighters whose name is drawn as a lettered logo picture: lookup by character key or by the
// upper-case display name a fighter carries in a fight, and the fit of a logo into a box.
#include <string>
#include <string_view>

#include "engine/render/math2d.h"
#include "engine/render/texture.h"
#include "game/core/art_shape.h"

namespace game {

class NameLogos {
 public:
  // The logo picture of a key ("" means the first fighter), or nullptr.
  static eng::TexturePtr for_key(std::string_view key);
  // The logo of an exact display name ("KOR BELAM"), or nullptr.
  static eng::TexturePtr for_name(std::string_view fighter_name);
  static eng::Rect2 fit(const eng::TexturePtr& tex, const eng::Rect2& box, int align = 0);

  // The logo picture's path for a key ("" means the first fighter), or "" when it has none.
  static std::string path_for_key(std::string_view key);
  // The key of an exact display name ("KOR BELAM" -> korbelam), or "".
  static std::string key_for_name(std::string_view fighter_name);
  // The largest copy of a w x h picture inside the box, centred vertically, placed left
  // (align -1), centred (0) or right (+1). An empty picture gives an empty rectangle at the
  // box's centre.
  static ArtRect fit(double pic_w, double pic_h, const ArtRect& box, int align = 0);
};

}  // namespace game
