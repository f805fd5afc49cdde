#pragma once
// Text measurement and line breaking for French UTF-8 text. Lines break at ordinary spaces
// and at '\n'; the non-breaking spaces U+00A0 and U+202F (before "?", "!", ":" and "»" in
// French) never break.
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/font.h"

namespace eng {

// Width of one line at `size`, with `letter_spacing` added between glyphs.
float measure_text_width(Font& font, std::string_view text, float size, float letter_spacing = 0);

struct TextMetrics {
  float width = 0;
  float ascent = 0;
  float descent = 0;
  float line_height = 0;
};
TextMetrics measure_text(Font& font, std::string_view text, float size, float letter_spacing = 0);

// Splits `text` into lines no wider than `max_width` where it can. A word longer than the
// width stays whole on a line of its own, unless `break_long_words` cuts it between letters.
// Spaces at a break are dropped; runs of spaces inside a line are kept.
std::vector<std::string> wrap_text(Font& font, std::string_view text, float size, float max_width,
                                   float letter_spacing = 0, bool break_long_words = false);

}  // namespace eng
