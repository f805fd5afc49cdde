/*
 * Looks the wrapped index up in the palette table and copies that row's three colours into a fresh
 * shader material.
 */
#include "game/fight/palette_material.h"

#include <memory>

#include "game/combat/palettes.h"

namespace game {
namespace {
eng::Color to_eng(const Color& c) { return {c.r, c.g, c.b, c.a}; }
}  // namespace

eng::MaterialPtr palette_material(int palette) {
  int row = Palettes::wrap(palette);
  // Row 0 leaves before the table is read, so nothing is allocated for it.
  if (row == 0) return nullptr;
  const Palettes::Row& r = Palettes::TABLE[static_cast<std::size_t>(row)];
  auto m = std::make_shared<eng::Material>(Palettes::SHADER);
  m->set_param("cream_color", to_eng(r.cream_color));
  m->set_param("navy_color", to_eng(r.navy_color));
  m->set_param("fx_color", to_eng(r.fx_color));
  m->set_param("flash", 0.0f);
  return m;
}

}  // namespace game
