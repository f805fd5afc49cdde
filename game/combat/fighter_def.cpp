/*
 * Loads a fighter and gives access to its values by name, both driven by the CHARACTER table,
 * whose rows tie a key to a pointer to a FighterDef member. Loading parses the file, lets
 * read_fields walk the table over a default-built definition, notes unread keys, then repairs the
 * stage bounds. Overlays reach the same rows through set_property and get_property, but only those
 * marked PROP.
 */
#include "game/combat/fighter_def.h"

#include <type_traits>
#include <variant>

#include "game/combat/content_loader.h"
#include "game/combat/content_path.h"
#include "game/combat/json_record.h"
#include "game/combat/record_fields.h"

namespace game {
namespace {

using record_fields::CHARACTER;
using CharField = Field<FighterDef>;

// The values an overlay may carry: PropValue's alternatives.
template <class T>
constexpr bool IS_PROP_VALUE = std::is_same_v<T, AnimRef> || std::is_same_v<T, MoveRef> ||
                               std::is_same_v<T, MoveList> || std::is_same_v<T, ImagePath> ||
                               std::is_same_v<T, double> || std::is_same_v<T, int> || std::is_same_v<T, std::string>;

// A property of the character contract: what an overlay may set by name.
const CharField* find_property(std::string_view name) {
  for (const CharField& f : CHARACTER)
    if ((f.marks & CharField::PROP) && f.key == name) return &f;
  return nullptr;
}

}  // namespace

const std::vector<std::string_view>& FighterDef::anim_slot_names() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> v;
    for (const CharField& f : CHARACTER)
      if (f.kind == FieldKind::ANIM_REF) v.push_back(f.key);
    return v;
  }();
  return names;
}

AnimRef* FighterDef::anim_slot(std::string_view name) {
  // The key must match and the member must be an AnimRef; a key of any other type ends in nullptr.
  for (const CharField& f : CHARACTER)
    if (f.key == name)
      if (const auto* m = std::get_if<AnimRef FighterDef::*>(&f.member)) return &(this->*(*m));
  return nullptr;
}

const AnimRef* FighterDef::anim_slot(std::string_view name) const {
  // The cast is sound because the other overload only looks up and writes nothing.
  return const_cast<FighterDef*>(this)->anim_slot(name);
}

bool FighterDef::set_property(std::string_view name, const PropValue& value) {
  const CharField* prop = find_property(name);
  if (!prop) return false;
  return std::visit(
      [&](auto member) {
        using T = std::remove_reference_t<decltype(this->*member)>;
        // The held type must match exactly, with no number conversion: a double member refuses a
        // PropValue holding the int 1. Members outside PropValue, such as bool, still have to
        // compile here and give false.
        if constexpr (IS_PROP_VALUE<T>) {
          const T* v = std::get_if<T>(&value);
          if (!v) return false;
          this->*member = *v;
          return true;
        } else {
          return false;
        }
      },
      prop->member);
}

std::optional<PropValue> FighterDef::get_property(std::string_view name) const {
  const CharField* prop = find_property(name);
  if (!prop) return std::nullopt;
  // Here this is const, so T must drop const as well as the reference to match the list of types.
  return std::visit(
      [&](auto member) -> std::optional<PropValue> {
        using T = std::remove_cvref_t<decltype(this->*member)>;
        if constexpr (IS_PROP_VALUE<T>) {
          return PropValue(this->*member);
        } else {
          return std::nullopt;
        }
      },
      prop->member);
}

std::optional<FighterDef> FighterDef::load(ContentLoader& loader, const std::string& path) {
  std::optional<nlohmann::json> object = loader.read_object(path);
  if (!object) return std::nullopt;
  // Starting from the member initializers means a key that is absent or refused keeps its default,
  // unless its row names a default_ref.
  FighterDef d;
  JsonRecord rec(*object, path, ContentPath::folder_of(path), loader.notes());
  read_fields(rec, d, &loader);
  rec.finish();

  // Each bound is range-checked alone, so their order can only be tested once both are read. With
  // min 150 and max 100, max becomes 150.
  if (d.stage_max_x < d.stage_min_x) {
    rec.note(in_quotes(key_of(&FighterDef::stage_max_x)) + " inférieur à " + in_quotes(key_of(&FighterDef::stage_min_x)) +
             " : ramené à " + std::to_string(d.stage_min_x));
    d.stage_max_x = d.stage_min_x;
  }
  return d;
}

FighterDef FighterDef::load_first(ContentLoader& loader) {
  std::string path = std::string(FIRST_FOLDER) + "/" + std::string(FILE_NAME);
  if (auto d = load(loader, path)) return *d;
  return FighterDef();
}

}  // namespace game
