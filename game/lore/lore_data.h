#pragma once
// What the lore screens know about the eighteen figures: the entries, the links between them,
// the dated timeline and the two-piece year scale. Constant tables and pure functions.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/color.h"

namespace game {

struct LoreEntry {
  const char* id;       // lore id: picture stem and dossier key
  const char* key;      // fighter key, "" for a figure without fighter
  const char* voice;    // voice key of the name call (equal to key)
  const char* name;     // display name, capitals
  const char* title;
  const char* kind;     // "historique", "legende" or "divinite"
  const char* iso;      // alpha-3 country code of the outline table, "" for none
  const char* country;
  const char* place;
  const char* era;
  std::optional<int> from, to;  // years, negative BC; both empty for an undated figure
  double lat, lon;
  eng::Color color;
  const char* story;
  std::array<const char*, 3> facts;
};

struct LoreLink {
  const char* a;  // lore id or fighter key
  const char* b;
  const char* caption;
};

struct LoreEvent {
  int year;
  const char* caption;
};

class LoreData {
 public:
  static const std::array<LoreEntry, 18> CHARACTERS;
  static const std::array<LoreLink, 5> LINKS;
  static const std::array<LoreEvent, 7> EVENTS;
  static constexpr int YEAR_MIN = -3000;
  static constexpr int YEAR_MAX = 1910;

  // The years before 1000 share the first tenth of the scale, 1000 to 1910 the rest.
  static double year_to_t(double year);
  static double t_to_year(double t);  // not clamped
  static std::string year_label(double year);
  // The entry whose id or (non-empty) key is `id`, or -1.
  static int index_of(std::string_view id);
  // The entry at `index`, or nullptr outside the table.
  static const LoreEntry* at(int index);
};

}  // namespace game
