#include <gtest/gtest.h>

#include "engine/gui/text_wrap.h"
#include "engine/gui/utf8.h"

using namespace eng;

TEST(TextWrap, BreaksAtSpacesAndCutsOnlyLoneLongWords) {
  // Fixed metrics: 10 px text is 6 px a code point; a line of 60 px holds 10 code points.
  struct Case {
    const char* what;
    std::string text;
    float width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"fits exactly", "Tout le jeu", 66, {"Tout le jeu"}},
      {"breaks at the last space that fits", "Menus et décors", 60, {"Menus et", "décors"}},
      {"line feeds always break", "Un\nDeux trois", 600, {"Un", "Deux trois"}},
      {"a word longer than the line is cut between letters", "Réinitialisation", 60, {"Réinitiali", "sation"}},
      {"a long word after a short one starts its own line", "Le Réinitialisation", 60,
       {"Le", "Réinitiali", "sation"}},
      {"no-break spaces hold words together", "«\u00A0ROUND 1\u00A0» ok", 60, {"«\u00A0ROUND", "1\u00A0» ok"}},
      {"narrow no-break space too", "a\u202Fb c", 18, {"a\u202Fb", "c"}},
      {"width 0: only explicit breaks", "a b c d e f g h i j k l", 0, {"a b c d e f g h i j k l"}},
      {"spaces at the break are dropped", "aaaaa     bbbbb", 60, {"aaaaa", "bbbbb"}},
      {"empty text is one empty line", "", 60, {""}},
  };
  const FixedTextMeasure fixed;
  for (const Case& c : cases) EXPECT_EQ(wrap_text(c.text, 10, c.width, fixed), c.lines) << c.what;
}

TEST(Utf8, DecodesFrenchAndSurvivesBrokenBytes) {
  EXPECT_EQ(utf8::decode("Léoparde"), U"Léoparde");
  EXPECT_EQ(utf8::length("ÉÀÇ…"), 4u);
  EXPECT_EQ(utf8::encode(U"Oyá · ✕"), "Oyá · ✕");
  // A lone continuation byte and a truncated sequence become replacement characters.
  EXPECT_EQ(utf8::decode("a\x80" "b\xC3"), U"a\uFFFDb\uFFFD");
}

TEST(Utf8, LetterAndNumberCategories) {
  struct Case {
    char32_t cp;
    bool letter, number;
  };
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
  EXPECT_TRUE(utf8::is_control(U'\u2028'));
  EXPECT_FALSE(utf8::is_control(U'é'));
  EXPECT_FALSE(utf8::is_break_space(U'\u00A0'));
  EXPECT_TRUE(utf8::is_break_space(U' '));
}
