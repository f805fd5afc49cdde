// FORMAT.md is what content authors read: every key it lists, with its type, default, range and
// contract marks, must be what the field tables and the records' defaults say, and it must list
// every field of the tables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/io/file_util.h"
#include "game/combat/record_fields.h"

namespace {

using namespace game;

// One documented field as plain text, so that it can be compared with text made from the tables.
// prop stands for the `*` mark after the key and optional for the `o` mark.
struct DocEntry {
  std::string type, default_text, range;
  bool prop = false, optional = false;
};
using DocSection = std::map<std::string, DocEntry>;

// Strips spaces but no tabs. " a b " has its first letter at 1 and its last at 3, so three
// characters remain; a string of blanks gives an empty one before the end position is used.
std::string trim(std::string s) {
  const auto b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// The tables and, for the character, the slot list of one "## " section of the document.
DocSection section(const std::string& doc, const std::string& heading) {
  DocSection out;
  // The newline ties the match to the start of a line and the space after "##" rules out deeper
  // headings. The text only has to begin with the given heading, so a caller may pass a part of
  // it.
  const std::size_t at = doc.find("\n## " + heading);
  EXPECT_NE(at, std::string::npos) << heading;
  // An ASSERT cannot be used in a function that returns a value, so the failure is recorded above
  // and an empty section goes back; the keys of the table are then reported as lacking.
  if (at == std::string::npos) return out;
  // Searching from at + 1 steps over this section's own heading. Without a next heading the
  // section runs to the end of the document.
  const std::size_t end = doc.find("\n## ", at + 1);
  std::istringstream lines(doc.substr(at, end == std::string::npos ? std::string::npos : end - at));
  // A row needs its key in backticks, then the marks in the order `*`, `o`. Heading and divider
  // rows of a table do not fit and fall through.
  static const std::regex row(R"(^\| `(\w+)`(\*?)(o?) \|(.*)$)");
  static const std::regex slot(R"(`(\w+)`(\*?)(o?))");
  bool in_slots = false;
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_match(line, m, row)) {
      std::vector<std::string> cells;
      std::stringstream rest(m[4].str());
      for (std::string cell; std::getline(rest, cell, '|');) cells.push_back(trim(cell));
      // Type, default and range are needed; a shorter row is passed over, and its key then counts
      // as lacking.
      if (cells.size() < 3) continue;
      out[m[1]] = {cells[0], cells[1], cells[2], m[2] == "*", m[3] == "o"};
      continue;
    }
    // No continue here: the line that opens the list may already name slots. An empty line closes
    // the list.
    if (line.starts_with("Animation slots (anim ref, default none):")) in_slots = true;
    if (line.empty()) in_slots = false;
    if (!in_slots) continue;
    // Cuts off the "(anim ref, default none)" part. The cut applies to later lines of the list as
    // well, so slots written before a ')' are not read. The text is kept in a variable because the
    // regex iterator points into it.
    const std::string list = line.substr(line.find(')') == std::string::npos ? 0 : line.find(')') + 1);
    for (auto it = std::sregex_iterator(list.begin(), list.end(), slot); it != std::sregex_iterator(); ++it)
      out[(*it)[1]] = {"anim ref", "none", "", (*it)[2] == "*", (*it)[3] == "o"};
  }
  return out;
}

// Writes defaults the way the document does: 18 becomes "18.0", so that a real is told from an
// int, and 0.75 stays "0.75".
std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, std::floor(v) == v ? "%.1f" : "%g", v);
  return buf;
}

// Limits carry no forced decimal: 1 gives "1" and 0.05 gives "0.05". From a million on, %g
// switches to an exponent, so 1000000 gives "1e+06".
std::string bound(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// The names matter just for an enum, whose type text lists its values in backticks. A new
// FieldKind needs a case here, or its fields show up as "?" and fail the comparison.
std::string type_name(FieldKind kind, std::span<const std::string_view> names) {
  switch (kind) {
    case FieldKind::INT: return "int";
    case FieldKind::REAL: return "real";
    case FieldKind::BOOL: return "bool";
    case FieldKind::TEXT: return "text";
    case FieldKind::NAME: return "name";
    case FieldKind::INT_LIST: return "int list";
    case FieldKind::REAL_LIST: return "real list";
    case FieldKind::BOX: return "box";
    case FieldKind::BOX_LIST: return "box list";
    case FieldKind::POINT: return "point";
    case FieldKind::COLOUR: return "colour";
    case FieldKind::ANIM_REF: return "anim ref";
    case FieldKind::MOVE_REF: return "move ref";
    case FieldKind::MOVE_LIST: return "array of move ref";
    case FieldKind::IMAGE: return "image";
    case FieldKind::ENUM: {
      std::string s = "enum";
      for (std::string_view n : names) s += " `" + std::string(n) + "`";
      return s;
    }
  }
  return "?";
}

// A default as the document writes it.
template <class R, class T>
std::string default_text(const Field<R>& f, const T& v) {
  // Comes before the type branches, because the record itself holds no value for such a field; its
  // default is a name looked up in the character's folder.
  if (!f.default_ref.empty()) return "`\"" + std::string(f.default_ref) + "\"` in this folder";
  // The branches have to be if constexpr: this is compiled for each member type, and an expression
  // such as v.x would not compile for an int.
  if constexpr (std::is_same_v<T, int>) {
    return std::to_string(v);
  } else if constexpr (std::is_same_v<T, double>) {
    return number(v);
  } else if constexpr (std::is_same_v<T, bool>) {
    return v ? "true" : "false";
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (f.kind == FieldKind::IMAGE) return v.empty() ? "none" : "`\"" + v + "\"`";
    return "`\"" + v + "\"`";
  } else if constexpr (std::is_same_v<T, Box>) {
    return "`[" + std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.w) + "," +
           std::to_string(v.h) + "]`";
  } else if constexpr (std::is_same_v<T, Point>) {
    return "`[" + std::to_string(v.x) + "," + std::to_string(v.y) + "]`";
  } else if constexpr (std::is_same_v<T, Color>) {
    return "`[" + number(v.r) + "," + number(v.g) + "," + number(v.b) + "," + number(v.a) + "]`";
  } else if constexpr (std::is_same_v<T, AnimRef> || std::is_same_v<T, MoveRef>) {
    // A record's default is expected to hold no reference; "?" makes the comparison fail if one
    // ever does.
    return v ? "?" : "none";
  } else if constexpr (std::is_same_v<T, ImagePath>) {
    return "`\"" + v.path + "\"`";
  } else if constexpr (std::is_enum_v<T>) {
    // The enum value is the index into names, so enumerators must count from zero in the order of
    // that list.
    return "`\"" + std::string(f.names[static_cast<std::size_t>(v)]) + "\"`";
  } else {
    return v.empty() ? "`[]`" : "?";  // lists
  }
}

bool is_list(FieldKind k) {
  return k == FieldKind::INT_LIST || k == FieldKind::REAL_LIST || k == FieldKind::BOX_LIST || k == FieldKind::MOVE_LIST;
}

// Compares in both directions: the loop finds table fields that the document lacks or describes
// differently, and the final count finds documented keys that no field claims.
template <class R, std::size_t N>
void check_section(const DocSection& doc, const std::array<Field<R>, N>& table, const char* heading) {
  SCOPED_TRACE(heading);
  // A value-initialised record supplies the defaults, so they are taken from the struct itself and
  // not repeated in the test.
  const R record{};
  static const std::regex any_range(R"(-?\d[\d.]*\.\.-?\d|>= -?\d)");
  std::size_t listed = 0;
  for (const Field<R>& f : table) {
    const std::string key(f.key);
    auto it = doc.find(key);
    if (it == doc.end()) {
      ADD_FAILURE() << "FORMAT.md lacks " << key;
      continue;
    }
    ++listed;
    const DocEntry& d = it->second;
    EXPECT_EQ(d.type, type_name(f.kind, f.names)) << key;
    // The member pointer's type differs from field to field, so visit picks the matching
    // default_text for it.
    const std::string want = std::visit([&](auto member) { return default_text(f, record.*member); }, f.member);
    EXPECT_EQ(d.default_text, want) << key;
    if (f.ranged) {
      // A top limit at the technical maximum counts as no limit. A real field from 0 to 1e6 may
      // then be documented as ">= 0" instead of "0..1e+06".
      const bool open = f.hi >= (f.kind == FieldKind::REAL || f.kind == FieldKind::REAL_LIST ? 1e6 : JsonRecord::INT_LIMIT);
      const std::string closed = bound(f.lo) + ".." + bound(f.hi);
      const bool documented = d.range.find(closed) != std::string::npos ||
                              (open && d.range.find(">= " + bound(f.lo)) != std::string::npos);
      EXPECT_TRUE(documented) << key << ": range " << closed << " not in \"" << d.range << "\"";
      if (is_list(f.kind)) {
        EXPECT_NE(d.range.find("entries"), std::string::npos) << key;
      }
    } else if (f.kind != FieldKind::ANIM_REF) {
      // Keeps the document from promising a range that the loader's table does not have.
      EXPECT_FALSE(std::regex_search(d.range, any_range)) << key << " has no range, yet: " << d.range;
    }
    EXPECT_EQ(d.prop, (f.marks & Field<R>::PROP) != 0) << key;
    EXPECT_EQ(d.optional, (f.marks & Field<R>::OPTIONAL) != 0) << key;
  }
  // Keys in the map are unique, so with 20 documented keys and 19 found, one is left over from no
  // table field.
  EXPECT_EQ(listed, doc.size()) << "FORMAT.md lists keys that no table has";
}

TEST(FormatDoc, ListsEveryFieldAsTheTablesDefineIt) {
  // The document is read from the source tree, by a path relative to the test data folder.
  const auto doc = eng::fs::read_file(std::string(LEG_TEST_DATA_DIR) + "/../../game/combat/FORMAT.md");
  ASSERT_TRUE(doc);
  check_section(section(*doc, "Animation (`SpriteAnim`)"), record_fields::ANIM, "animation");
  check_section(section(*doc, "Move (`AttackData`)"), record_fields::MOVE, "move");
  // The heading is left open after the type name, which works because section matches the
  // beginning of a heading.
  check_section(section(*doc, "Character (`FighterDef`"), record_fields::CHARACTER, "character");
}

}  // namespace
