/*
 * Holds the variant table and maps an index of either sign to one of its rows.
 */
#include "game/combat/palettes.h"

namespace game {

const std::array<Palettes::Row, Palettes::COUNT> Palettes::TABLE = {{
    {"Original", {}, {}, {}},
    {"Rouge", {0.62f, 0.1f, 0.12f, 1.0f}, {0.2f, 0.19f, 0.18f, 1.0f}, {1.0f, 0.42f, 0.08f, 1.0f}},
    {"Émeraude", {0.1f, 0.48f, 0.28f, 1.0f}, {0.3f, 0.21f, 0.13f, 1.0f}, {0.35f, 1.0f, 0.45f, 1.0f}},
    {"Nuit", {0.22f, 0.24f, 0.36f, 1.0f}, {0.12f, 0.12f, 0.14f, 1.0f}, {0.75f, 0.45f, 1.0f, 1.0f}},
    {"Safran", {0.95f, 0.62f, 0.14f, 1.0f}, {0.42f, 0.09f, 0.1f, 1.0f}, {1.0f, 0.85f, 0.25f, 1.0f}},
}};

int Palettes::wrap(int i) {
  // The remainder takes the sign of the dividend: -7 % 5 is -2, and adding 5 gives row 3.
  int r = i % COUNT;
  return r < 0 ? r + COUNT : r;
}

std::string Palettes::name_of(int i) { return TABLE[static_cast<std::size_t>(wrap(i))].name; }

}  // namespace game
