/*
 * Checks decoding, encoding, clipping and character classes with tables of cases, mixing valid
 * text with malformed bytes and with values that are not characters.
 */
#include "engine/core/utf8.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace eng;

// One decoder serves the fields, the labels, the renderer and the key names: every way a byte
// string can be broken must give the same replacement, one U+FFFD per bad byte.
TEST(Utf8, DecodesFrenchAndReplacesEachBadByte) {
  struct Case {
    const char* what;
    std::string bytes;
    std::u32string code_points;
  };
  // Literals such as "\x80" "b" are split because b is a hex digit and would otherwise be read as
  // part of the escape.
  const std::vector<Case> cases = {
      {"accents and punctuation", "Léoparde « ! » …←", U"Léoparde « ! » …←"},
      {"four-byte character", "\xF0\x9F\x98\x80", U"😀"},
      {"lone continuation byte", "a\x80" "b", U"a\uFFFDb"},
      {"invalid lead byte", "a\xff" "b", U"a\uFFFDb"},
      {"cut short at the end", "b\xC3", U"b\uFFFD"},
      {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
      {"encoded surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"lead byte followed by ASCII", "\xE2" "ab", U"\uFFFDab"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf8::decode(c.bytes), c.code_points) << c.what;
    // The length counts replacements too: the two bytes of the overlong slash count as 2.
    EXPECT_EQ(utf8::length(c.bytes), c.code_points.size()) << c.what;
  }
}

TEST(Utf8, EncodesAndReplacesWhatIsNoCharacter) {
  EXPECT_EQ(utf8::encode(U"Oyá · ✕ 😀"), "Oyá · ✕ 😀");
  // A surrogate and a value above U+10FFFF each become EF BF BD, the UTF-8 form of U+FFFD, and the
  // letter between them is kept.
  EXPECT_EQ(utf8::encode(std::u32string{0xD800, U'a', 0x110000}), "\xEF\xBF\xBD" "a" "\xEF\xBF\xBD");
  std::string s = "É";
  utf8::append(s, U'€');
  EXPECT_EQ(s, "É€");
}

// Every cut inside a character falls back to its first byte; stray continuation bytes at the
// start leave nothing to keep.
TEST(Utf8, ClipNeverCutsACharacterInTwo) {
  const std::string text = "é€\xF0\x9F\x98\x80";  // 2 + 3 + 4 bytes
  // Indexed by the byte limit. A limit of 4 falls inside the euro sign, which fills bytes 2 to 4,
  // so 2 bytes stay; a limit of 5 keeps it whole.
  const std::size_t keep[] = {0, 0, 2, 2, 2, 5, 5, 5, 5, 9};
  for (std::size_t max = 0; max < std::size(keep); ++max)
    EXPECT_EQ(utf8::clip(text, max), text.substr(0, keep[max])) << max;
  EXPECT_EQ(utf8::clip("\x80\x80\x80x", 2), "");
  EXPECT_EQ(utf8::clip("abc", 100), "abc");
}

TEST(Utf8, LetterAndNumberCategories) {
  struct Case {
    char32_t cp;
    bool letter, number;
  };
  // Numbers go beyond decimal digits to fractions and Roman numerals. The last entry lies past the
  // Unicode range and must simply answer no to both.
  const Case cases[] = {
      {U'a', true, false},  {U'É', true, false},   {U'ß', true, false},  {U'ʼ', true, false},
      {U'ب', true, false},  {U'漢', true, false},  {U'7', false, true},  {U'٣', false, true},
      {U'½', false, true},  {U'Ⅻ', false, true},  {U'_', false, false}, {U'-', false, false},
      {U' ', false, false}, {U'!', false, false},  {U'€', false, false}, {U'😀', false, false},
      {U'\n', false, false}, {0x110000, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf8::is_letter(c.cp), c.letter) << std::hex << static_cast<unsigned>(c.cp);
    EXPECT_EQ(utf8::is_number(c.cp), c.number) << std::hex << static_cast<unsigned>(c.cp);
  }
  EXPECT_TRUE(utf8::is_control(U'\n'));
  EXPECT_TRUE(utf8::is_control(U'\t'));
  // The line separator counts as control here, although Unicode does not class it so.
  EXPECT_TRUE(utf8::is_control(U'\u2028'));
  EXPECT_FALSE(utf8::is_control(U'é'));
  // A no-break space must not offer a place to wrap a line.
  EXPECT_FALSE(utf8::is_break_space(U'\u00A0'));
  EXPECT_TRUE(utf8::is_break_space(U' '));
}

}  // namespace
