#pragma once
// The per-character overlays over the first fighter: the character contract (PROPS), the slots a
// character may leave out (OPTIONAL), and the operations that build, apply and take overlays.
#include <array>
#include <memory>
#include <string_view>

#include "game/combat/content_source.h"
#include "game/combat/overlay_target.h"
#include "game/combat/record_fields.h"

namespace game {

class ContentLoader;

class Roster {
 public:
  // The fields of the character table marked as contract properties, and those of them a
  // character may leave empty, in the contract's own order (not the table's).
  static constexpr std::array<std::string_view, 34> PROPS =
      record_fields::keys_marked<34>(Field<FighterDef>::PROP);
  static constexpr std::array<std::string_view, 10> OPTIONAL =
      record_fields::keys_marked<10>(Field<FighterDef>::PROP | Field<FighterDef>::OPTIONAL);
  static_assert(record_fields::count_marked(Field<FighterDef>::PROP) == PROPS.size());
  static_assert(record_fields::count_marked(Field<FighterDef>::PROP | Field<FighterDef>::OPTIONAL) ==
                OPTIONAL.size());

  // The keys that have an overlay, in table order.
  static constexpr std::array<std::string_view, 4> KEYS = {"pelunari", "dulvaran", "samilore", "marekoba"};

  static bool is_optional(std::string_view prop);
  static bool has_overlay(std::string_view key);
  // The overlay's "fighter_name" without loading the overlay; "" for a key without one.
  static std::string fighter_name(std::string_view key);

  // The overlay of one of the four keys, built afresh from its folder on every call; empty for
  // any other key (the first fighter's "korbelam" included). The key is only compared with the
  // table, never put into a path. A file that cannot be loaded is logged and its property left
  // out, so the fighter keeps the first fighter's value there (a move is left out of its list).
  static FighterOverlay for_key(std::string_view key,
                                std::shared_ptr<const ContentSource> source);
  // The same through a given loader, whose notes then tell what could not be loaded.
  static FighterOverlay for_key(std::string_view key, ContentLoader& loader);

  // When the overlay is not empty: first empties every OPTIONAL slot that it lacks, then sets
  // each entry by name. Names outside PROPS and values the target refuses are logged and skipped.
  static void apply(OverlayTarget& target, const FighterOverlay& overlay);

  // The target's current values for every name of PROPS.
  static FighterOverlay snapshot(const OverlayTarget& target);
};

}  // namespace game
