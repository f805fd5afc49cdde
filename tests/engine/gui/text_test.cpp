/*
 * Runs wrap_text over a table of texts and widths and compares the whole list of lines each gives.
 * Every row is measured with the same FixedTextMeasure, so the expected breaks follow from
 * counting code points.
 */
#include <gtest/gtest.h>

#include "engine/gui/text_wrap.h"

using namespace eng;

TEST(TextWrap, BreaksAtSpacesAndCutsOnlyLoneLongWords) {
  // Fixed metrics: 10 px text is 6 px a code point; a line of 60 px holds 10 code points.
  struct Case {
    const char* what;
    std::string text;
    float width;
    std::vector<std::string> lines;
  };
  // Sizes are in pixels: at 42 px a line holds 7 code points. "aaaa bb" would fit exactly, but
  // "bb" is tied to the "!" after it and "aaaa bb !" needs 54 px, so the break falls after "aaaa".
  const Case cases[] = {
      {"fits exactly", "Tout le jeu", 66, {"Tout le jeu"}},
      {"breaks at the last space that fits", "Menus et décors", 60, {"Menus et", "décors"}},
      {"line feeds always break", "Un\nDeux trois", 600, {"Un", "Deux trois"}},
      {"a word longer than the line is cut between letters", "Réinitialisation", 60, {"Réinitiali", "sation"}},
      {"a long word after a short one starts its own line", "Le Réinitialisation", 60,
       {"Le", "Réinitiali", "sation"}},
      {"no-break spaces hold words together", "«\u00A0ROUND 1\u00A0» ok", 60, {"«\u00A0ROUND", "1\u00A0» ok"}},
      {"narrow no-break space too", "a\u202Fb c", 18, {"a\u202Fb", "c"}},
      // French typography: a typed space before : ; ! ? » or after « holds like a no-break one.
      {"ordinary space before a colon holds", "aaaaa bbb : c", 60, {"aaaaa", "bbb : c"}},
      {"and before ! ? ;", "aaaa bb ! cc ? d ; e", 42, {"aaaa", "bb !", "cc ?", "d ; e"}},
      {"ordinary spaces inside « »", "aaaa « b » c", 42, {"aaaa", "« b » c"}},
      {"width 0: only explicit breaks", "a b c d e f g h i j k l", 0, {"a b c d e f g h i j k l"}},
      {"spaces at the break are dropped", "aaaaa     bbbbb", 60, {"aaaaa", "bbbbb"}},
      {"empty text is one empty line", "", 60, {""}},
  };
  const FixedTextMeasure fixed;
  // EXPECT_EQ lets the later rows run after a failure, and c.what tells which row failed.
  for (const Case& c : cases) EXPECT_EQ(wrap_text(c.text, 10, c.width, fixed), c.lines) << c.what;
}

