#include "game/core/name_logos.h"

#include <algorithm>
#include <array>
#include <utility>

namespace game {

namespace {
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
  const double k = std::min(box.w / pic_w, box.h / pic_h);
  const double w = pic_w * k, h = pic_h * k;
  const double a = std::clamp(align, -1, 1);
  return {box.x + (box.w - w) * (0.5 + 0.5 * a), box.y + (box.h - h) / 2, w, h};
}

}  // namespace game
