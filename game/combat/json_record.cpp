/*
 * Turns untrusted JSON values into typed fields, correcting what it can and noting each
 * correction. Each getter looks its key up through field(), which also marks it as used, converts
 * the value with a to_ helper or a type check, and writes the output only when there is something
 * to store. finish() then compares the object's keys with the used ones, so it has to run after
 * the last getter. All notes of a record go through the shared LoadNotes.
 */
#include "game/combat/json_record.h"

#include <cmath>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/utf8.h"
#include "engine/io/json_util.h"
#include "game/combat/content_path.h"

namespace game {
namespace {

std::string number_text(double v) {
  char buf[64];
  // %g keeps six significant digits, so 1234567 reads 1.23457e+06 in a message; the stored value
  // is not affected.
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

}  // namespace

std::string in_quotes(std::string_view text) {
  std::string out = "«\u00a0";
  out += text;
  out += "\u00a0»";
  return out;
}

std::string clip_utf8(std::string_view text, std::size_t max_bytes) { return eng::utf8::clip(text, max_bytes); }

void LoadNotes::add(const std::string& path, const std::string& message, std::string rule) {
  eng::log_line("combat", path + " : " + message);
  notes_.push_back({path, message, std::move(rule)});
}

std::optional<nlohmann::json> JsonRecord::parse_object(const std::string& text, const std::string& path,
                                                       LoadNotes& notes) {
  eng::json_util::ParseError why = eng::json_util::ParseError::NONE;
  std::optional<nlohmann::json> doc = eng::json_util::parse(text, {MAX_FILE_BYTES, MAX_DEPTH}, &why);
  // The cause is tested before the missing document, so that a limit gets its own message instead
  // of the general one for unreadable JSON.
  if (why == eng::json_util::ParseError::TOO_LARGE) {
    notes.add(path, "fichier trop grand, ignoré");
    return std::nullopt;
  }
  if (why == eng::json_util::ParseError::TOO_DEEP) {
    notes.add(path, "imbrication trop profonde, fichier ignoré");
    return std::nullopt;
  }
  if (!doc) {
    notes.add(path, "JSON illisible, fichier ignoré");
    return std::nullopt;
  }
  if (!doc->is_object()) {
    notes.add(path, "un objet JSON est attendu, fichier ignoré");
    return std::nullopt;
  }
  return doc;
}

// The object and the notes are held by reference: both must outlive the record, so never pass a
// temporary document.
JsonRecord::JsonRecord(const nlohmann::json& object, std::string path, std::string folder, LoadNotes& notes)
    : object_(object), path_(std::move(path)), folder_(std::move(folder)), notes_(notes) {}

void JsonRecord::note(const std::string& message, std::string rule) { notes_.add(path_, message, std::move(rule)); }
void JsonRecord::info(const std::string& message) { notes_.add(path_, message, ""); }

// Does not mark the key as used: a key tested only here is still reported by finish().
bool JsonRecord::has(std::string_view key) const { return object_.find(key) != object_.end(); }

const nlohmann::json* JsonRecord::field(std::string_view key) {
  used_.emplace(key);
  auto it = object_.find(key);
  if (it == object_.end()) return nullptr;
  return &*it;
}

void JsonRecord::wrong_type(std::string_view key, std::string_view expected) {
  note(in_quotes(key) + " : " + std::string(expected) + " attendu, valeur ignorée");
}

std::optional<double> JsonRecord::to_real(std::string_view key, const nlohmann::json& v, double lo, double hi) {
  // A wrong type returns nullopt silently and a non-finite number returns it with a note. Callers
  // test is_number() again to tell the two apart and avoid a second note.
  if (!v.is_number()) return std::nullopt;
  double d = v.get<double>();
  if (!std::isfinite(d)) {
    note(in_quotes(key) + " : nombre non fini, valeur ignorée");
    return std::nullopt;
  }
  // Out of range is clamped, not refused: 1.5 in 0..1 gives 1 and a note.
  if (d < lo || d > hi) {
    double c = d < lo ? lo : hi;
    note(in_quotes(key) + " : " + number_text(d) + " ramené à " + number_text(c) + " (plage " + number_text(lo) +
         ".." + number_text(hi) + ")");
    d = c;
  }
  return d;
}

std::optional<int> JsonRecord::to_int(std::string_view key, const nlohmann::json& v, int lo, int hi) {
  if (!v.is_number()) return std::nullopt;
  double d;
  // The unsigned test comes first because is_number_integer() is also true for unsigned values,
  // and those above the int64 maximum would turn negative if read as signed.
  if (v.is_number_unsigned()) {
    d = static_cast<double>(v.get<std::uint64_t>());
  } else if (v.is_number_integer()) {
    d = static_cast<double>(v.get<std::int64_t>());
  } else {
    d = v.get<double>();
    if (!std::isfinite(d)) {
      note(in_quotes(key) + " : nombre non fini, valeur ignorée");
      return std::nullopt;
    }
    // Fractions are cut toward zero without a note, before the range test: 3.9 gives 3, -3.9 gives
    // -3, and 100.7 passes a limit of 100.
    d = std::trunc(d);
  }
  // The comparison is made in double because casting a value that does not fit an int is
  // undefined. With the default range, 5000000000 becomes 100000.
  if (d < lo || d > hi) {
    int c = d < lo ? lo : hi;
    note(in_quotes(key) + " : " + number_text(d) + " ramené à " + std::to_string(c) + " (plage " +
         std::to_string(lo) + ".." + std::to_string(hi) + ")");
    return c;
  }
  return static_cast<int>(d);
}

// An empty string means no reference, nullopt means a wrong type that the caller has to note. A
// refused path is noted here and becomes empty, so it clears the caller's value instead of keeping
// its default.
std::optional<std::string> JsonRecord::to_ref(std::string_view key, const nlohmann::json& v) {
  if (v.is_null()) return std::string();
  if (!v.is_string()) return std::nullopt;
  const std::string& ref = v.get_ref<const std::string&>();
  if (ref.empty()) return std::string();
  std::string full = ContentPath::resolve_ref(folder_, ref);
  if (full.empty()) {
    note(in_quotes(key) + " : chemin refusé " + in_quotes(clip_utf8(ref, 80)));
    return std::string();
  }
  return full;
}

void JsonRecord::get_int(std::string_view key, int& out, int lo, int hi) {
  const nlohmann::json* v = field(key);
  if (!v) return;
  if (auto i = to_int(key, *v, lo, hi)) {
    out = *i;
  } else if (!v->is_number()) {
    wrong_type(key, "un nombre entier");
  }
}

void JsonRecord::get_real(std::string_view key, double& out, double lo, double hi) {
  const nlohmann::json* v = field(key);
  if (!v) return;
  if (auto d = to_real(key, *v, lo, hi)) {
    out = *d;
  } else if (!v->is_number()) {
    wrong_type(key, "un nombre");
  }
}

void JsonRecord::get_bool(std::string_view key, bool& out) {
  const nlohmann::json* v = field(key);
  if (!v) return;
  if (v->is_boolean()) {
    out = v->get<bool>();
  } else {
    wrong_type(key, "true ou false");
  }
}

// The returned pointer looks into the parsed document and is valid only while that document lives
// unchanged.
const std::string* JsonRecord::string_field(std::string_view key, std::string_view expected) {
  const nlohmann::json* v = field(key);
  if (!v) return nullptr;
  if (!v->is_string()) {
    wrong_type(key, expected);
    return nullptr;
  }
  return &v->get_ref<const std::string&>();
}

void JsonRecord::get_text(std::string_view key, std::string& out) {
  const std::string* s = string_field(key, "un texte");
  if (!s) return;
  // The limit counts bytes, so an accented letter in UTF-8 takes two. A longer text is dropped
  // whole and the default stays.
  if (s->size() > MAX_TEXT) {
    note(in_quotes(key) + " : texte trop long, ignoré");
    return;
  }
  out = *s;
}

void JsonRecord::get_name(std::string_view key, std::string& out) {
  const std::string* s = string_field(key, "un nom");
  if (!s) return;
  // Empty skips the name check because it stands for none. A refused name leaves the output as it
  // was.
  if (!s->empty() && !ContentPath::is_name(*s)) {
    note(in_quotes(key) + " : nom refusé " + in_quotes(clip_utf8(*s, 80)) + " (lettres, chiffres et _)");
    return;
  }
  out = *s;
}

// The one way a list is read: the whole list is refused when it is not an array or an entry is
// of the wrong kind (unless `skip_bad`), and cut at `max_len` kept entries with a note. An entry
// read as nullopt is of the wrong kind; one that `keep` refuses is left out.
template <class T, class Entry, class Keep>
bool JsonRecord::read_list(std::string_view key, std::vector<T>& out, std::string_view expected,
                           std::size_t max_len, bool skip_bad, Entry entry, Keep keep) {
  // The result says whether an array was found, not whether it was accepted: a list refused for a
  // bad entry still returns true.
  const nlohmann::json* v = field(key);
  if (!v) return false;
  if (!v->is_array()) {
    wrong_type(key, expected);
    return false;
  }
  // Entries are gathered aside so that a refusal halfway leaves the output untouched.
  std::vector<T> list;
  for (const auto& e : *v) {
    // Tested before reading the next entry, so a list of exactly max_len entries gets no note.
    // Entries left out by keep do not count toward the limit.
    if (list.size() == max_len) {
      note(in_quotes(key) + " : liste tronquée à " + std::to_string(max_len) + " entrées");
      break;
    }
    std::optional<T> item = entry(e);
    if (!item) {
      wrong_type(key, expected);
      if (skip_bad) continue;
      return true;
    }
    if (keep(*item)) list.push_back(std::move(*item));
  }
  out = std::move(list);
  return true;
}

namespace {
constexpr auto KEEP_ALL = [](const auto&) { return true; };
}  // namespace

void JsonRecord::get_int_list(std::string_view key, std::vector<int>& out, int lo, int hi, std::size_t max_len) {
  // A wrong entry refuses the whole list, while a number out of range is only clamped in place.
  read_list(key, out, "une liste de nombres entiers", max_len, false,
            [&](const nlohmann::json& e) { return to_int(key, e, lo, hi); }, KEEP_ALL);
}

void JsonRecord::get_real_list(std::string_view key, std::vector<double>& out, double lo, double hi) {
  read_list(key, out, "une liste de nombres", MAX_LIST, false,
            [&](const nlohmann::json& e) { return to_real(key, e, lo, hi); }, KEEP_ALL);
}

namespace {
bool is_number_array(const nlohmann::json& v, std::size_t n) {
  if (!v.is_array() || v.size() != n) return false;
  for (const auto& e : v)
    if (!e.is_number()) return false;
  return true;
}
}  // namespace

std::optional<Box> JsonRecord::to_box(std::string_view key, const nlohmann::json& v) {
  // Once all four are known to be numbers, the zero fallbacks below serve only non-finite values.
  if (!is_number_array(v, 4)) return std::nullopt;
  Box b;
  b.x = to_int(key, v[0], -INT_LIMIT, INT_LIMIT).value_or(0);
  b.y = to_int(key, v[1], -INT_LIMIT, INT_LIMIT).value_or(0);
  // Sizes cannot be negative: [10, 20, -5, 40] keeps its position and height but gets width 0 and
  // a note.
  b.w = to_int(key, v[2], 0, INT_LIMIT).value_or(0);
  b.h = to_int(key, v[3], 0, INT_LIMIT).value_or(0);
  return b;
}

void JsonRecord::get_box(std::string_view key, Box& out) {
  const nlohmann::json* v = field(key);
  if (!v) return;
  if (auto b = to_box(key, *v)) {
    out = *b;
  } else {
    wrong_type(key, "une boîte [x, y, largeur, hauteur]");
  }
}

void JsonRecord::get_box_list(std::string_view key, std::vector<Box>& out) {
  read_list(key, out, "une liste de boîtes [x, y, largeur, hauteur]", MAX_LIST, false,
            [&](const nlohmann::json& e) { return to_box(key, e); }, KEEP_ALL);
}

void JsonRecord::get_point(std::string_view key, Point& out) {
  const nlohmann::json* v = field(key);
  if (!v) return;
  if (!is_number_array(*v, 2)) {
    wrong_type(key, "un point [x, y]");
    return;
  }
  out.x = to_int(key, (*v)[0], -INT_LIMIT, INT_LIMIT).value_or(0);
  out.y = to_int(key, (*v)[1], -INT_LIMIT, INT_LIMIT).value_or(0);
}

void JsonRecord::get_color(std::string_view key, Color& out) {
  const nlohmann::json* v = field(key);
  if (!v) return;
  if (!is_number_array(*v, 3) && !is_number_array(*v, 4)) {
    wrong_type(key, "une couleur [r, v, b, a]");
    return;
  }
  Color c;
  c.r = static_cast<float>(to_real(key, (*v)[0], 0.0, 1.0).value_or(1.0));
  c.g = static_cast<float>(to_real(key, (*v)[1], 0.0, 1.0).value_or(1.0));
  c.b = static_cast<float>(to_real(key, (*v)[2], 0.0, 1.0).value_or(1.0));
  // Alpha may be left out and is then opaque, so [1, 0, 0] reads as [1, 0, 0, 1].
  c.a = v->size() == 4 ? static_cast<float>(to_real(key, (*v)[3], 0.0, 1.0).value_or(1.0)) : 1.0f;
  out = c;
}

void JsonRecord::get_enum(std::string_view key, int& out, std::span<const std::string_view> names) {
  const nlohmann::json* v = field(key);
  if (!v) return;
  if (v->is_string()) {
    const std::string& s = v->get_ref<const std::string&>();
    // The match is exact, case included, and the index found is the value, so names must follow
    // the order of the enumeration it is cast to.
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] == s) {
        out = static_cast<int>(i);
        return;
      }
    }
  }
  // Both a value that is not a string and an unknown name end here; the output keeps its value and
  // the note lists the accepted names.
  std::string expected = "un de";
  for (std::string_view n : names) expected += " " + std::string(n);
  wrong_type(key, expected);
}

bool JsonRecord::get_ref(std::string_view key, std::string& out) {
  const nlohmann::json* v = field(key);
  if (!v) return false;
  // False covers an absent key and a wrong type, both leaving the output alone. Null gives true
  // with an empty output, which lets a file remove a default.
  auto ref = to_ref(key, *v);
  if (!ref) {
    wrong_type(key, "un nom de fichier");
    return false;
  }
  out = *ref;
  return true;
}

bool JsonRecord::get_ref_list(std::string_view key, std::vector<std::string>& out, std::size_t max_len) {
  // "" and null entries stand for nothing.
  return read_list(key, out, "une liste de noms de fichiers", max_len, true,
                   [&](const nlohmann::json& e) { return to_ref(key, e); },
                   [](const std::string& ref) { return !ref.empty(); });
}

void JsonRecord::finish() {
  // Only the keys of this object are checked, not those of objects nested in it.
  for (auto it = object_.begin(); it != object_.end(); ++it) {
    if (used_.find(it.key()) == used_.end()) note("champ inconnu " + in_quotes(clip_utf8(it.key(), 80)) + " ignoré");
  }
}

}  // namespace game
