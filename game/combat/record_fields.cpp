/*
 * Fills animation, move and character records from JSON by walking a table of fields. For each
 * row, read_table visits the member pointer, and read_one picks the JsonRecord getter from the
 * member's C++ type, with the row giving the range, length limit, names or default reference.
 * References to animations and moves are resolved at once through the loader, which may be null.
 */
#include "game/combat/record_fields.h"

#include <type_traits>

#include "game/combat/content_loader.h"

namespace game {
namespace {

template <class R>
int int_lo(const Field<R>& f) {
  // A row without a range falls back to the same limits as the getter's own defaults.
  return f.ranged ? static_cast<int>(f.lo) : -JsonRecord::INT_LIMIT;
}
template <class R>
int int_hi(const Field<R>& f) {
  return f.ranged ? static_cast<int>(f.hi) : JsonRecord::INT_LIMIT;
}
template <class R>
double real_lo(const Field<R>& f) {
  return f.ranged ? f.lo : -1e6;
}
template <class R>
double real_hi(const Field<R>& f) {
  return f.ranged ? f.hi : 1e6;
}

// A reference written relative to the record's folder by default.
std::string default_ref(const JsonRecord& rec, std::string_view ref) {
  return ref.empty() ? std::string() : rec.folder() + "/" + std::string(ref);
}

template <class R, class T>
void read_one(JsonRecord& rec, const Field<R>& f, T& out, ContentLoader* loader) {
  const std::string_view key = f.key;
  if constexpr (std::is_same_v<T, int>) {
    rec.get_int(key, out, int_lo(f), int_hi(f));
  } else if constexpr (std::is_same_v<T, double>) {
    rec.get_real(key, out, real_lo(f), real_hi(f));
  } else if constexpr (std::is_same_v<T, bool>) {
    rec.get_bool(key, out);
  } else if constexpr (std::is_same_v<T, std::string>) {
    // A std::string member can hold three kinds of content, so the type alone cannot choose the
    // getter.
    if (f.kind == FieldKind::NAME) {
      rec.get_name(key, out);
    } else if (f.kind == FieldKind::IMAGE) {
      rec.get_ref(key, out);
    } else {
      rec.get_text(key, out);
    }
  } else if constexpr (std::is_same_v<T, std::vector<int>>) {
    rec.get_int_list(key, out, int_lo(f), int_hi(f), f.max_len);
  } else if constexpr (std::is_same_v<T, std::vector<double>>) {
    rec.get_real_list(key, out, real_lo(f), real_hi(f));
  } else if constexpr (std::is_same_v<T, Box>) {
    rec.get_box(key, out);
  } else if constexpr (std::is_same_v<T, std::vector<Box>>) {
    rec.get_box_list(key, out);
  } else if constexpr (std::is_same_v<T, Point>) {
    rec.get_point(key, out);
  } else if constexpr (std::is_same_v<T, Color>) {
    rec.get_color(key, out);
  } else if constexpr (std::is_same_v<T, ImagePath>) {
    // The default goes in first, so an absent key keeps it while an explicit null or "" clears it.
    if (!f.default_ref.empty()) out.path = default_ref(rec, f.default_ref);
    rec.get_ref(key, out.path);
  } else if constexpr (std::is_same_v<T, AnimRef>) {
    std::string ref;
    // An absent key keeps the current slot; null, "" or a missing loader empties it.
    if (rec.get_ref(key, ref)) out = ref.empty() || !loader ? AnimRef() : loader->anim(ref, rec.path());
  } else if constexpr (std::is_same_v<T, MoveRef>) {
    // With a default_ref of "x", an absent key loads x from the record's folder, while null loads
    // nothing and leaves the member as it was.
    std::string ref = default_ref(rec, f.default_ref);
    rec.get_ref(key, ref);
    if (!ref.empty() && loader) out = loader->move(ref, rec.path());
  } else if constexpr (std::is_same_v<T, MoveList>) {
    std::vector<std::string> refs;
    if (!rec.get_ref_list(key, refs, f.max_len)) return;
    // A list in the file replaces the old one entirely, even when there is no loader to fill it.
    out.clear();
    if (!loader) return;
    for (const std::string& ref : refs) {
      // Moves that come back empty are left out, so the list can be shorter than the one in the
      // file.
      if (MoveRef m = loader->move(ref, rec.path())) out.push_back(m);
    }
  } else {
    // A member type with no branch above stops the build here unless it is an enumeration.
    static_assert(std::is_enum_v<T>);
    // Starting from the current value keeps it when the key is absent or the name unknown.
    int v = static_cast<int>(out);
    rec.get_enum(key, v, f.names);
    out = static_cast<T>(v);
  }
}

template <class R, std::size_t N>
void read_table(JsonRecord& rec, R& record, const std::array<Field<R>, N>& table, ContentLoader* loader) {
  for (const Field<R>& f : table) std::visit([&](auto member) { read_one(rec, f, record.*member, loader); }, f.member);
}

}  // namespace

void read_fields(JsonRecord& rec, SpriteAnim& record, ContentLoader* loader) {
  read_table(rec, record, record_fields::ANIM, loader);
}
void read_fields(JsonRecord& rec, AttackData& record, ContentLoader* loader) {
  read_table(rec, record, record_fields::MOVE, loader);
}
void read_fields(JsonRecord& rec, FighterDef& record, ContentLoader* loader) {
  read_table(rec, record, record_fields::CHARACTER, loader);
}

}  // namespace game
