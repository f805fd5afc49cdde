/*
 * Turns a fixed table of characters into overlays, which are maps from property name to value, and
 * moves overlays in and out of a target. for_key finds the table row, builds paths under that
 * character's folder, loads them through a ContentLoader and keeps what loaded. apply writes such
 * a map to a target after emptying the optional slots it lacks, and snapshot reads one back. The
 * table is constant once built, so pointers and views into it stay valid.
 */
#include "game/combat/roster.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/combat/content_loader.h"
#include "game/combat/content_path.h"

namespace game {
namespace {

// Ties a contract property to an animation file, given relative to the character's folder and
// without an extension.
struct Slot {
  std::string_view prop;
  std::string_view file;
};

// The views refer to string literals. The key serves as folder name, voice prefix and ending of
// the intro voice name, so changing it changes which files are looked up.
struct Character {
  std::string_view key;
  std::string_view fighter_name;
  // When this or the next member is empty, the overlay gets no such entry and apply leaves the
  // target's value alone.
  std::optional<double> sprite_scale;
  std::optional<int> intro_voice_ticks;
  std::string_view throw_file;
  std::vector<std::string_view> specials;
  std::vector<Slot> slots;  // beyond the ones every character sets; optional slots left out stay empty
};

// None of these properties is optional. A character that needs another file for one of them can
// list the property again in its own slots, which are loaded later and replace the entry.
constexpr std::array<Slot, 8> COMMON_SLOTS = {{{"idle_anim", "idle"},
                                               {"walk_anim", "walk"},
                                               {"crouch_anim", "crouch"},
                                               {"jump_anim", "jump"},
                                               {"getup_anim", "getup"},
                                               {"intro_anim", "intro"},
                                               {"victory_anim", "victory"},
                                               {"knockdown_anim", "knockdown"}}};

// Sets the order of the "moves" list. A move that fails to load is dropped and the later ones
// shift up, so a position in the list does not identify a move.
constexpr std::array<std::string_view, 12> NORMALS = {"lp",  "mp",  "lk",  "mk",  "clp", "cmp",
                                                      "clk", "cmk", "jlp", "jmp", "jlk", "jmk"};

const std::vector<Character>& table() {
  // Built on the first call and never changed afterwards. Roster::KEYS repeats these keys in the
  // same order, so a new character has to be added in both places. Several properties may share a
  // file, as the three block slots of the first entry do.
  static const std::vector<Character> characters = {
      {"pelunari",
       "PELUNARI VRÉTO",
       std::nullopt,
       std::nullopt,
       "grab",
       {"super4_l", "super4_m", "seisme_l", "seisme_m", "dp_l", "dp_m", "hammer_l", "hammer_m"},
       {{"run_anim", "walk"},
        {"block_stand_anim", "block_stand"},
        {"block_crouch_anim", "block_stand"},
        {"block_air_anim", "block_stand"},
        {"hurt_light_anim", "hurt_light"},
        {"hurt_medium_anim", "hurt_medium"}}},
      {"dulvaran",
       "DULVARAN",
       1.43,
       205,
       "gr",
       {"fury_l", "fury_m", "super_l", "super_m", "royal_jaw_l", "royal_jaw_m", "shark_charge_l",
        "shark_charge_m", "wave_l", "wave_m"},
       {{"run_anim", "walk"},
        {"walk_back_anim", "walk_back"},
        {"dash_anim", "dash"},
        {"back_dash_anim", "back_dash"},
        {"jump_forward_anim", "jump_forward"},
        {"jump_back_anim", "jump_back"},
        {"block_stand_anim", "block_stand"},
        {"block_crouch_anim", "block_crouch"},
        {"block_air_anim", "block_stand"},
        {"block_hit_anim", "block_hit"},
        {"block_crouch_hit_anim", "block_crouch_hit"},
        {"hurt_light_anim", "hurt_light"},
        {"hurt_medium_anim", "hurt_medium"},
        {"crouch_hurt_anim", "hurt_crouch"},
        {"knockdown_air_anim", "knockdown_air"},
        {"tech_anim", "tech"}}},
      {"samilore",
       "SAMILORE",
       1.25,
       235,
       "gr",
       {"cavalcade_l", "cavalcade_m", "ascension_l", "ascension_m", "etalon_l", "etalon_m", "danse_l",
        "danse_m", "percee_l", "percee_m"},
       {{"run_anim", "run"},
        {"walk_back_anim", "walk_back"},
        {"dash_anim", "dash"},
        {"back_dash_anim", "back_dash"},
        {"block_stand_anim", "block_stand"},
        {"block_crouch_anim", "block_crouch"},
        {"block_air_anim", "block_air"},
        {"hurt_light_anim", "hurt"},
        {"hurt_medium_anim", "hurt"},
        {"crouch_hurt_anim", "hurt_crouch"},
        {"tech_anim", "tech"}}},
      {"marekoba",
       "MAREKOBA TIYEL",
       1.3,
       266,
       "gr",
       {"baobab_l", "baobab_m", "rugissement_l", "rugissement_m", "griffe_l", "griffe_m", "croc_l", "croc_m",
        "contre_lion"},
       {{"run_anim", "run"},
        {"walk_back_anim", "walk_back"},
        {"block_stand_anim", "block_stand"},
        {"block_crouch_anim", "block_crouch"},
        {"block_air_anim", "block_air"},
        {"hurt_light_anim", "hurt_light"},
        {"hurt_medium_anim", "hurt_medium"},
        {"crouch_hurt_anim", "hurt_crouch"},
        {"knockdown_air_anim", "knockdown_air"}}},
  };
  return characters;
}

// Exact, case-sensitive comparison; null for an unknown key, which callers must test.
const Character* find(std::string_view key) {
  for (const Character& c : table())
    if (c.key == key) return &c;
  return nullptr;
}

bool in_props(std::string_view name) {
  return std::find(Roster::PROPS.begin(), Roster::PROPS.end(), name) != Roster::PROPS.end();
}

}  // namespace

bool Roster::is_optional(std::string_view prop) {
  return std::find(OPTIONAL.begin(), OPTIONAL.end(), prop) != OPTIONAL.end();
}

bool Roster::has_overlay(std::string_view key) { return find(key) != nullptr; }

std::string Roster::fighter_name(std::string_view key) {
  const Character* c = find(key);
  return c ? std::string(c->fighter_name) : std::string();
}

FighterOverlay Roster::for_key(std::string_view key, std::shared_ptr<const ContentSource> source) {
  // Tested first so that an unknown key costs no loader.
  if (!has_overlay(key)) return {};
  // Lives for this call only, and its notes go with it; a caller that wants them passes its own
  // loader to the other overload.
  ContentLoader loader(std::move(source));
  return for_key(key, loader);
}

FighterOverlay Roster::for_key(std::string_view key, ContentLoader& loader) {
  FighterOverlay overlay;
  const Character* c = find(key);
  if (!c) return overlay;
  // The folder comes from the table, not from the caller.
  const std::string folder = std::string(ContentPath::CHARACTERS_DIR) + std::string(c->key);
  // Goes with each load and note, so that a message tells which overlay asked for the file.
  const std::string referrer = folder + " (overlay)";

  auto anim_slot = [&](std::string_view prop, std::string_view file) {
    // A failed load leaves no entry at all. What follows depends on the slot: apply empties an
    // optional one and leaves any other at the target's current value.
    if (AnimRef a = loader.anim(folder + "/" + std::string(file), referrer)) overlay[std::string(prop)] = a;
  };
  // The shared slots go first so that a character's own slot of the same name wins.
  for (const Slot& s : COMMON_SLOTS) anim_slot(s.prop, s.file);
  for (const Slot& s : c->slots) anim_slot(s.prop, s.file);

  auto move_list = [&](auto&& names) {
    MoveList list;
    for (std::string_view name : names) {
      if (MoveRef m = loader.move(folder + "/" + std::string(name), referrer)) list.push_back(m);
    }
    return list;
  };
  // Both lists are set even when nothing loaded, so the target is given an empty list and does not
  // keep its former moves; throw_move below is set only on success.
  overlay["moves"] = move_list(NORMALS);
  overlay["specials"] = move_list(c->specials);
  if (MoveRef t = loader.move(folder + "/" + std::string(c->throw_file), referrer)) overlay["throw_move"] = t;

  auto image = [&](std::string_view prop, std::string_view file) {
    std::string path = folder + "/" + std::string(file);
    // Only the presence of the file is tested; the picture is not decoded here, and the overlay
    // stores just its path.
    if (loader.exists(path)) {
      overlay[std::string(prop)] = ImagePath{path};
    } else {
      loader.notes().add(referrer, "image introuvable : " + path, "missing");
    }
  };
  image("face", "face.png");
  image("cutin", "super_cutin.png");

  overlay["fighter_name"] = std::string(c->fighter_name);
  overlay["voice_prefix"] = std::string(c->key);
  // For "dulvaran" this gives "intro_dulvaran".
  overlay["intro_voice"] = "intro_" + std::string(c->key);
  if (c->sprite_scale) overlay["sprite_scale"] = *c->sprite_scale;
  if (c->intro_voice_ticks) overlay["intro_voice_ticks"] = *c->intro_voice_ticks;
  return overlay;
}

void Roster::apply(OverlayTarget& target, const FighterOverlay& overlay) {
  // Without this return, an empty overlay would count as lacking every optional slot and would
  // empty all ten.
  if (overlay.empty()) return;
  // Keeps poses of a previous character from staying behind: "pelunari" lists no optional slot, so
  // applying it after "dulvaran" empties all ten.
  for (std::string_view slot : OPTIONAL) {
    if (overlay.find(slot) == overlay.end()) target.set_property(slot, AnimRef());
  }
  // A name or value that is refused does not stop the rest, so an overlay can be applied in part.
  for (const auto& [name, value] : overlay) {
    if (!in_props(name)) {
      eng::log_line("combat", "propriété hors du contrat de personnage ignorée : " + name);
      continue;
    }
    if (!target.set_property(name, value))
      eng::log_line("combat", "valeur refusée pour la propriété " + name);
  }
}

FighterOverlay Roster::snapshot(const OverlayTarget& target) {
  FighterOverlay overlay;
  for (std::string_view name : PROPS) {
    // A property for which the target returns nothing is left out; applying the snapshot later
    // then empties it if it is optional.
    if (auto v = target.get_property(name)) overlay[std::string(name)] = *v;
  }
  return overlay;
}

}  // namespace game
