/*
 * Turns an avatar index into its label, its picture path and a round portrait on the canvas.
 * Indices pass through a wrap before they reach the table, so lookups stay in range. Drawing
 * paints the ring and the disc first, then lays a polygon cut from the picture over them, with the
 * last picture held in one function-level cache.
 */
#include "game/core/avatar_art.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/render/canvas.h"
#include "engine/render/texture.h"

namespace game {

// Stored profiles refer to positions in this table, so moving or inserting an entry changes the
// avatar of existing profiles.
const std::array<AvatarEntry, 20> AvatarArt::LIST = {{
    {"sabreur", "Kor Belam"},   {"samilore", "Samilore"},   {"dulvaran", "Dulvaran"},
    {"marekoba", "Marekoba"},   {"pelunari", "Pelunari"},   {"dulvaran_alt", "Dulvaran (2)"},
    {"anansi", "Anansi"},       {"anubis", "Anubis"},       {"wenaro", "Wenaro"},
    {"leoparde", "Léoparde"},   {"tabresi", "Tabresi"},     {"mamiwata", "Mami Wata"},
    {"fadikesso", "Fadi Kesso"}, {"kasifo", "Kasifo"},      {"ruvessa", "Ruvessa"},
    {"temiral", "Temiral"},     {"oya", "Oyá"},             {"borulo", "Borulo"},
    {"shango", "Shango"},       {"zamble", "Zamble"},
}};

namespace {
constexpr double PI = 3.14159265358979323846;

struct ArtCache {
  int index = -1;
  eng::TexturePtr art;
};
ArtCache& cache() {
  static ArtCache c;
  return c;
}

eng::Color color(ArtColor c) { return {c.r, c.g, c.b, c.a}; }
}  // namespace

int AvatarArt::wrap(long long index) {
  const long long n = static_cast<long long>(LIST.size());
  // C++ keeps the sign of the dividend, hence the second step: -1 % 20 is -1, plus 20 is 19; 43
  // gives 3, then 23, then 3 again.
  return static_cast<int>(((index % n) + n) % n);
}

std::string AvatarArt::label(long long index) { return LIST[static_cast<std::size_t>(wrap(index))].label; }

std::string AvatarArt::art_path(long long index) {
  return std::string("assets/ui/lore/art/") + LIST[static_cast<std::size_t>(wrap(index))].stem + ".webp";
}

int AvatarArt::index_from(const nlohmann::json& value) {
  // Unsigned comes first because the JSON library also counts unsigned numbers as integers, and
  // one above the signed 64-bit range would not survive the signed read below.
  if (value.is_number_unsigned()) {
    return static_cast<int>(value.get<std::uint64_t>() % LIST.size());
  }
  if (value.is_number_integer()) return wrap(value.get<std::int64_t>());
  if (value.is_number_float()) {
    const double d = value.get<double>();
    // The range check must precede the cast, since converting a non-finite or too large double to
    // an integer is undefined.
    if (!std::isfinite(d) || std::fabs(d) > 1e9 || d != std::trunc(d)) return 0;
    return wrap(static_cast<long long>(d));
  }
  return 0;
}

// The ring is 3 wide up to radius 60 and 5 percent beyond: 40 gives 43, 100 gives 105.
double AvatarArt::ring_radius(double radius) { return radius + std::fmax(3.0, 0.05 * radius); }

std::vector<ArtPoint> AvatarArt::portrait_points(ArtPoint center, double radius) {
  std::vector<ArtPoint> v;
  v.reserve(SIDES);
  for (int i = 0; i < SIDES; ++i) {
    const double a = 2 * PI * i / SIDES;
    v.push_back({center.x + std::cos(a) * radius, center.y + std::sin(a) * radius});
  }
  return v;
}

std::vector<ArtPoint> AvatarArt::crop_uvs(double art_w, double art_h) {
  std::vector<ArtPoint> v;
  if (!(art_w > 0) || !(art_h > 0)) return v;
  v.reserve(SIDES);
  // The radius comes from the width on both axes, so the crop is a true circle in pixels. For art
  // of 1000 x 2000 the centre is (500, 480), the radius 275 and the first vertex (0.775, 0.24).
  const double cx = art_w / 2, cy = 0.24 * art_h, r = 0.55 * art_w / 2;
  for (int i = 0; i < SIDES; ++i) {
    const double a = 2 * PI * i / SIDES;
    v.push_back({(cx + std::cos(a) * r) / art_w, (cy + std::sin(a) * r) / art_h});
  }
  return v;
}

// Index -1 is never a result of wrap(), so the next draw looks its picture up again.
void AvatarArt::forget_cache() { cache() = {}; }

void AvatarArt::draw(eng::Canvas& canvas, ArtPoint center, double radius, long long index) {
  const int i = wrap(index);
  ArtCache& c = cache();
  if (i != c.index) {
    const std::string path = art_path(i);
    // The index is recorded even when no picture is found, so a missing file is not looked for
    // again on each draw of the same avatar.
    c.index = i;
    c.art = eng::texture_exists(path) ? eng::load_texture(path) : nullptr;
  }
  const eng::Vec2 at{static_cast<float>(center.x), static_cast<float>(center.y)};
  canvas.draw_circle(at, static_cast<float>(ring_radius(radius)), color(RING), SIDES);
  canvas.draw_circle(at, static_cast<float>(radius), color(DISC), SIDES);
  if (!c.art || c.art->width() <= 0 || c.art->height() <= 0) return;
  std::vector<eng::Vec2> pts, uvs;
  // Both lists step through the same SIDES angles from the same start, so vertex k of the portrait
  // takes point k of the crop.
  for (const ArtPoint& p : portrait_points(center, radius)) pts.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
  for (const ArtPoint& p : crop_uvs(c.art->width(), c.art->height()))
    uvs.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
  const eng::Color white[1] = {eng::colors::WHITE};
  canvas.draw_textured_polygon(pts, uvs, white, c.art);
}

}  // namespace game
