/*
 * Finds the logo picture of a fighter and scales it into a box. A display name is turned into a
 * key, the key into a path, and the path into a texture, with an empty string or nullptr passed on
 * when a step finds nothing.
 */
#include "game/core/name_logos.h"

#include <algorithm>
#include <array>
#include <utility>

namespace game {

namespace {
// The key doubles as the picture's file name without its extension.
struct LogoRow {
  const char* key;
  const char* name;
};
constexpr std::array<LogoRow, 4> LOGOS = {{
    {"korbelam", "KOR BELAM"},
    {"pelunari", "PELUNARI VRÉTO"},
    {"dulvaran", "DULVARAN"},
    {"samilore", "SAMILORE"},
}};
}  // namespace

std::string NameLogos::path_for_key(std::string_view key) {
  if (key.empty()) key = "korbelam";
  for (const auto& row : LOGOS)
    if (key == row.key) return std::string("assets/ui/names/") + row.key + ".png";
  return "";
}

std::string NameLogos::key_for_name(std::string_view fighter_name) {
  for (const auto& row : LOGOS)
    if (fighter_name == row.name) return row.key;
  return "";
}

ArtRect NameLogos::fit(double pic_w, double pic_h, const ArtRect& box, int align) {
  if (!(pic_w > 0) || !(pic_h > 0)) return {box.x + box.w / 2, box.y + box.h / 2, 0, 0};
  // The smaller ratio keeps the whole picture inside. A 400 x 100 picture in a 200 x 100 box gets
  // k = 0.5 and becomes 200 x 50, set 25 below the box's top.
  const double k = std::min(box.w / pic_w, box.h / pic_h);
  const double w = pic_w * k, h = pic_h * k;
  const double a = std::clamp(align, -1, 1);
  return {box.x + (box.w - w) * (0.5 + 0.5 * a), box.y + (box.h - h) / 2, w, h};
}

eng::TexturePtr NameLogos::for_key(std::string_view key) {
  const std::string path = path_for_key(key);
  if (path.empty() || !eng::texture_exists(path)) return nullptr;
  return eng::load_texture(path);
}

eng::TexturePtr NameLogos::for_name(std::string_view fighter_name) {
  const std::string key = key_for_name(fighter_name);
  // An unknown name has to stop here, since for_key() would take the empty key for the first
  // fighter.
  return key.empty() ? nullptr : for_key(key);
}

// A null texture counts as size 0 x 0.
eng::Rect2 NameLogos::fit(const eng::TexturePtr& tex, const eng::Rect2& box, int align) {
  const ArtRect r = fit(tex ? tex->width() : 0, tex ? tex->height() : 0, {box.x, box.y, box.w, box.h}, align);
  return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w), static_cast<float>(r.h)};
}

}  // namespace game
