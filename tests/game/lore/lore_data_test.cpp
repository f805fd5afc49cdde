// The lore tables: the year scale, the lookups, and every invariant and bound of the data the
// screens rely on, texts included (lengths in code points after NFC, French typography).
#include <gtest/gtest.h>

#include <utf8proc.h>

#include <cmath>
#include <cstdlib>
#include <regex>
#include <set>
#include <string>

#include "engine/core/utf8.h"
#include "game/core/game_settings.h"
#include "game/lore/lore_data.h"
#include "game/lore/lore_extra.h"
#include "game/lore/lore_map.h"

using game::LoreData;
namespace lore_extra = game::lore_extra;

namespace {

// utf8proc returns a buffer from malloc, or null for text that is not valid UTF-8. The bytes are
// copied before the buffer is freed, and null becomes an empty string, so broken text differs from
// its own nfc() and fails the comparison made with it.
std::string nfc(const std::string& s) {
  utf8proc_uint8_t* out = utf8proc_NFC(reinterpret_cast<const utf8proc_uint8_t*>(s.c_str()));
  std::string r = out ? reinterpret_cast<const char*>(out) : "";
  std::free(out);
  return r;
}

// Makes two spellings comparable whatever their case, so a name in capitals is found in running
// text; accents are kept. The length of 0 has no effect because NULLTERM makes the call read up to
// the terminator. On failure the buffer stays null and the result is empty.
std::string fold(const std::string& s) {
  utf8proc_uint8_t* out = nullptr;
  utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(s.c_str()), 0, &out,
               static_cast<utf8proc_option_t>(UTF8PROC_NULLTERM | UTF8PROC_STABLE | UTF8PROC_COMPOSE | UTF8PROC_CASEFOLD));
  std::string r = out ? reinterpret_cast<const char*>(out) : "";
  std::free(out);
  return r;
}

// Counts characters and not bytes: "é" is two bytes in UTF-8 but counts as one, even when it is
// written as an e with a combining accent.
std::size_t cps(const std::string& s) { return eng::utf8::length(nfc(s)); }

// Decodes first because a capital such as "É" takes more than one byte. Empty text and text that
// starts with a digit both give false.
bool upper_first(const std::string& s) {
  const std::u32string c = eng::utf8::decode(s);
  return !c.empty() && utf8proc_isupper(static_cast<utf8proc_int32_t>(c[0]));
}

// Every French text of the tables, with its bounds, checked for length and typography.
struct Text {
  // The first string names the entry and field, so that a failure can be traced to its place in
  // the tables.
  std::string where, text;
  // Least and greatest length in code points, both allowed.
  std::size_t lo, hi;
};

// Gathers the texts into one list so that a single loop can apply the same rules to them. A new
// text field must be added here with its bounds, or its length and typography go unchecked.
std::vector<Text> all_texts() {
  std::vector<Text> t;
  for (const auto& e : LoreData::CHARACTERS) {
    t.push_back({std::string(e.id) + ".story", e.story, 113, 205});
    for (int i = 0; i < 3; ++i) t.push_back({std::string(e.id) + ".fact" + std::to_string(i), e.facts[i], 36, 94});
  }
  for (const auto& l : LoreData::LINKS) t.push_back({std::string("link ") + l.a + "-" + l.b, l.caption, 15, 32});
  for (const auto& ev : LoreData::EVENTS) t.push_back({"event " + std::to_string(ev.year), ev.caption, 29, 60});
  for (const auto& r : lore_extra::DATA) {
    const std::string id = r.id;
    t.push_back({id + ".epithet", r.text.epithet, 13, 29});
    t.push_back({id + ".pitch", r.text.pitch, 27, 58});
    t.push_back({id + ".quote", r.text.quote, 35, 61});
    for (int i = 0; i < 3; ++i) t.push_back({id + ".path" + std::to_string(i), r.text.path[i], 5, 13});
    t.push_back({id + ".tag", r.text.tag, 10, 19});
    for (int i = 0; i < 2; ++i) t.push_back({id + ".pill" + std::to_string(i), r.text.pills[i], 7, 26});
  }
  return t;
}

}  // namespace

// The scale is two straight lines that meet at the year 1000: the 4000 years before it take the
// first tenth, the 910 after it the rest. So 1235 gives 0.1 + 0.9 * 235 / 910 = 0.33242, and
// -1000, halfway along the first part, gives 0.05. Years beyond the ends are held at 0 or 1.
TEST(LoreData, YearScaleAndLabels) {
  struct {
    double year, t;
  } const scale[] = {{-3000, 0}, {1000, 0.1}, {1235, 0.33242}, {1910, 1}, {-4000, 0}, {2000, 1}, {-1000, 0.05}};
  for (const auto& c : scale) EXPECT_NEAR(LoreData::year_to_t(c.year), c.t, 5e-6) << c.year;
  EXPECT_NEAR(LoreData::t_to_year(0.05), -1000, 1e-9);
  EXPECT_NEAR(LoreData::t_to_year(0.1), 1000, 1e-9);
  // The second line simply runs on past its end: 1000 + 910 * 1.1 / 0.9 = 2112.2.
  EXPECT_NEAR(LoreData::t_to_year(1.2), 2112.2, 0.05);  // not clamped
  // The round trip holds only between the end years, since year_to_t() clamps outside them and the
  // original year is lost.
  for (double y = -3000; y <= 1910; y += 7.5) EXPECT_NEAR(LoreData::t_to_year(LoreData::year_to_t(y)), y, 1e-6);

  // The fraction is cut off, not rounded, and the sign is judged before that, so -0.5 is still
  // labelled as before our era.
  struct {
    double year;
    const char* label;
  } const labels[] = {{-30, "30 av. J.-C."}, {-3000, "3000 av. J.-C."}, {-0.5, "0 av. J.-C."}, {1235.9, "1235"}, {0, "0"}};
  for (const auto& c : labels) EXPECT_EQ(LoreData::year_label(c.year), c.label) << c.year;
  EXPECT_EQ(LoreData::year_label(NAN), "");
  // A year too large for an integer is capped, as converting such a double directly has no defined
  // result.
  EXPECT_EQ(LoreData::year_label(1e30), "1000000000");
}

TEST(LoreData, LookupsByIdKeyAndIndex) {
  struct {
    const char* id;
    int index;
  } const cases[] = {{"sabreur", 0}, {"korbelam", 0}, {"temiral", 6}, {"dulvaran", 5}, {"kasifo", 17},
                     {"", -1},  // the empty key of figures without fighter is no match
                     {"inconnu", -1}, {"SABREUR", -1}};
  // An id and a fighter key lead to the same entry: "sabreur" and "korbelam" are both 0. Case
  // matters.
  for (const auto& c : cases) EXPECT_EQ(LoreData::index_of(c.id), c.index) << '"' << c.id << '"';
  EXPECT_EQ(LoreData::at(-1), nullptr);
  EXPECT_EQ(LoreData::at(18), nullptr);
  ASSERT_NE(LoreData::at(17), nullptr);
  EXPECT_STREQ(LoreData::at(17)->id, "kasifo");

  // An unknown id gives a dossier of empty strings. EXPECT_STREQ would fail on a null pointer, so
  // callers can use the fields without a check.
  const game::DossierText none = lore_extra::get_extra("inconnu");
  for (const char* s : none.path) EXPECT_STREQ(s, "");
  for (const char* s : none.pills) EXPECT_STREQ(s, "");
  EXPECT_STREQ(none.epithet, "");
  EXPECT_STREQ(lore_extra::get_extra("sabreur").epithet, "Le cavalier du Cayor");
  EXPECT_STREQ(lore_extra::kind_label("historique"), "Histoire");
  EXPECT_STREQ(lore_extra::kind_label("legende"), "Légende");
  EXPECT_STREQ(lore_extra::kind_label("divinite"), "Divinité");
  EXPECT_STREQ(lore_extra::kind_label("autre"), "");
}

TEST(LoreData, TableInvariants) {
  std::set<std::string> ids;
  std::set<std::string> isos;
  for (const auto& c : game::LoreMap::COUNTRIES) isos.insert(c.code);
  for (const auto& e : LoreData::CHARACTERS) {
    SCOPED_TRACE(e.id);
    EXPECT_TRUE(ids.insert(e.id).second) << "duplicate id";
    EXPECT_TRUE(std::regex_match(e.id, std::regex("[a-z]+")));
    // A figure has both a fighter key and a voice or neither, so an empty voice also marks a
    // figure that cannot be played.
    EXPECT_STREQ(e.key, e.voice);
    // Lookups accept ids and keys alike, so an id that matched an earlier entry's key would lead
    // to the wrong figure. Looking up the id has to return this very entry.
    const int own = LoreData::index_of(e.id);
    EXPECT_EQ(LoreData::CHARACTERS[static_cast<std::size_t>(own)].id, e.id) << "an id equals another entry's key";
    const std::string kind = e.kind;
    EXPECT_TRUE(kind == "historique" || kind == "legende" || kind == "divinite");
    // A figure is dated at both ends or not at all; code that has found one year may rely on the
    // other.
    EXPECT_EQ(e.from.has_value(), e.to.has_value());
    if (e.from) {
      EXPECT_LE(*e.from, *e.to);
      EXPECT_GE(*e.from, LoreData::YEAR_MIN);
      EXPECT_LE(*e.to, LoreData::YEAR_MAX);
    }
    // An empty code is allowed and means no country; one that is set needs an outline on the map.
    if (*e.iso) {
      EXPECT_TRUE(isos.count(e.iso)) << e.iso << " has no outline";
    }
    EXPECT_GE(e.lat, -35);
    EXPECT_LE(e.lat, 38);
    EXPECT_GE(e.lon, -18);
    EXPECT_LE(e.lon, 52);
    for (float ch : {e.color.r, e.color.g, e.color.b}) {
      EXPECT_GE(ch, 0);
      EXPECT_LE(ch, 1);
    }
    EXPECT_STRNE(lore_extra::get_extra(e.id).epithet, "") << "no dossier";
    // Both sides are folded because the name and the story may differ in case.
    EXPECT_NE(fold(e.story).find(fold(e.name)), std::string::npos) << "the story names its figure";
  }
  EXPECT_STREQ(LoreData::CHARACTERS[0].key, game::GameSettings::DEFAULT_CHAR);
  int with_key = 0;
  for (const auto& e : LoreData::CHARACTERS) with_key += *e.key ? 1 : 0;
  EXPECT_EQ(with_key, 5);
  std::set<std::string> dossiers;
  // Dossier ids must exist and be unique. Together with the check above that no figure lacks an
  // epithet, this pairs figures and dossiers one to one.
  for (const auto& r : lore_extra::DATA) {
    EXPECT_TRUE(ids.count(r.id)) << r.id;
    EXPECT_TRUE(dossiers.insert(r.id).second) << r.id;
  }
  for (const auto& l : LoreData::LINKS) {
    EXPECT_GE(LoreData::index_of(l.a), 0) << l.a;
    EXPECT_GE(LoreData::index_of(l.b), 0) << l.b;
  }
  // Ascending years, each naming the figure it is about.
  const int about[] = {1, 3, 6, 7, 8, 0, 5};
  for (std::size_t i = 0; i < LoreData::EVENTS.size(); ++i) {
    const auto& ev = LoreData::EVENTS[i];
    if (i) {
      // Strictly ascending, so two events cannot share a year.
      EXPECT_LT(LoreData::EVENTS[i - 1].year, ev.year);
    }
    EXPECT_GE(ev.year, LoreData::YEAR_MIN);
    EXPECT_LE(ev.year, LoreData::YEAR_MAX);
    EXPECT_NE(fold(ev.caption).find(fold(LoreData::CHARACTERS[static_cast<std::size_t>(about[i])].name)), std::string::npos)
        << ev.caption;
  }
}

TEST(LoreData, TextsKeepTheirBoundsAndFrenchTypography) {
  // Finds "1235-1255" and an en dash with no spaces, as in "1235–1255", but lets "1235 – 1255"
  // through.
  const std::regex hyphen_years("\\d+ ?[-—] ?\\d+|\\d+–\\d+");
  const std::regex dash_years("\\d+ – \\d+");
  for (const Text& t : all_texts()) {
    SCOPED_TRACE(t.where + ": " + t.text);
    EXPECT_EQ(nfc(t.text), t.text) << "not in NFC";
    const std::size_t n = cps(t.text);
    EXPECT_GE(n, t.lo);
    EXPECT_LE(n, t.hi);
    EXPECT_TRUE(upper_first(t.text)) << "starts with a capital";
    EXPECT_EQ(t.text.find("  "), std::string::npos);
    EXPECT_NE(t.text.front(), ' ');
    EXPECT_NE(t.text.back(), ' ');
    EXPECT_EQ(t.text.find("..."), std::string::npos) << "the ellipsis is one character";
    for (const char* q : {"\"", "«", "»", "“", "”"}) EXPECT_EQ(t.text.find(q), std::string::npos) << "quotation mark";
    EXPECT_FALSE(std::regex_search(t.text, hyphen_years)) << "years take an en dash with spaces";
    // A high punctuation mark takes a (narrow) no-break space before it.
    const std::u32string c = eng::utf8::decode(t.text);
    // Walks code points because the no-break spaces take several bytes in UTF-8. A mark at the
    // very start fails too, having nothing before it.
    for (std::size_t i = 0; i < c.size(); ++i)
      if (c[i] == U':' || c[i] == U';' || c[i] == U'!' || c[i] == U'?') {
        EXPECT_TRUE(i > 0 && (c[i - 1] == U'\u00A0' || c[i - 1] == U'\u202F')) << "no-break space before " << i;
      }
  }
  // The era labels of dated figures put the en dash between the years too.
  for (const auto& e : LoreData::CHARACTERS) {
    const std::string era = e.era;
    EXPECT_FALSE(std::regex_search(era, hyphen_years)) << era;
    // Only labels that start in our era and spell out the end year must show a range; others, such
    // as a century or a date before our era, may be worded freely.
    if (e.from && *e.from > 0 && e.to && era.find(std::to_string(*e.to)) != std::string::npos) {
      EXPECT_TRUE(std::regex_search(era, dash_years)) << era;
    }
  }
}

TEST(LoreData, SentencesEndWithAFullStopAndLabelsDoNot) {
  for (const auto& e : LoreData::CHARACTERS) {
    EXPECT_EQ(std::string(e.story).back(), '.') << e.id;
    for (const char* f : e.facts) EXPECT_EQ(std::string(f).back(), '.') << f;
  }
  for (const auto& ev : LoreData::EVENTS) EXPECT_EQ(std::string(ev.caption).back(), '.') << ev.caption;
  for (const auto& r : lore_extra::DATA) {
    // These are labels and not sentences, so they take no closing stop.
    for (const char* s : {r.text.epithet, r.text.tag}) EXPECT_NE(std::string(s).back(), '.') << s;
    for (const char* s : r.text.path) EXPECT_NE(std::string(s).back(), '.') << s;
    for (const char* s : r.text.pills) EXPECT_NE(std::string(s).back(), '.') << s;
    // Sentence case: not shouted in capitals (the atlas does that itself).
    int lower = 0, upper = 0;
    // "Le cavalier du Cayor" has 15 small letters and 2 capitals, and 15 is more than 6. The same
    // words in capitals would have no small letter and fail.
    for (char32_t ch : eng::utf8::decode(r.text.epithet)) {
      lower += utf8proc_islower(static_cast<utf8proc_int32_t>(ch)) ? 1 : 0;
      upper += utf8proc_isupper(static_cast<utf8proc_int32_t>(ch)) ? 1 : 0;
    }
    EXPECT_GT(lower, 3 * upper) << "sentence case " << r.text.epithet;
  }
}
