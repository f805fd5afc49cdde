/*
 * Measures decoded text glyph by glyph and hands that same measure, with a rule for where a line
 * may break, to break_lines, so wrapped lines and measure_text_width agree on widths.
 */
#include "engine/render/text_layout.h"

#include "engine/core/line_break.h"
#include "engine/core/utf8.h"

namespace eng {

namespace {

float width_of(Font& font, std::u32string_view cps, float size, float spacing) {
  float w = 0;
  char32_t prev = 0;
  for (std::size_t i = 0; i < cps.size(); ++i) {
    char32_t cp = cps[i];
    if (prev) w += font.kerning(prev, cp, size);
    w += font.glyph(cp, size).advance;
    // Spacing goes between glyphs, not after the last: three advances of 10 with a spacing of 2
    // and no kerning make 34, not 36.
    if (i + 1 < cps.size()) w += spacing;
    prev = cp;
  }
  return w;
}

// Breaks at ordinary spaces, tabs and zero-width spaces, except a space French typography keeps
// with its word (before : ; ! ? », after «).
bool renderer_break(const std::u32string& s, std::size_t i) {
  const char32_t cp = s[i];
  // A zero-width space breaks without the typographic check, which concerns only the visible gap
  // of a space or tab.
  if (cp == 0x200B) return true;
  return (cp == U' ' || cp == U'\t') && utf8::is_break_space_at(s, i);
}

}  // namespace

float measure_text_width(Font& font, std::string_view text, float size, float letter_spacing) {
  return width_of(font, utf8::decode(text), size, letter_spacing);
}

TextMetrics measure_text(Font& font, std::string_view text, float size, float letter_spacing) {
  TextMetrics m;
  m.width = measure_text_width(font, text, size, letter_spacing);
  m.ascent = font.ascent(size);
  m.descent = font.descent(size);
  m.line_height = font.line_height(size);
  return m;
}

std::vector<std::string> wrap_text(Font& font, std::string_view text, float size, float max_width, float spacing,
                                   bool break_long_words) {
  LineBreakRules rules;
  // Captures by reference, so the rules must not outlive this call.
  rules.width = [&](std::u32string_view cps) { return width_of(font, cps, size, spacing); };
  rules.break_at = renderer_break;
  rules.cut_long_words = break_long_words;
  return break_lines(text, max_width, rules);
}

}  // namespace eng
