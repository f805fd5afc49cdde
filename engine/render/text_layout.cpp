#include "engine/render/text_layout.h"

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
    if (i + 1 < cps.size()) w += spacing;
    prev = cp;
  }
  return w;
}

bool breaks(char32_t cp) { return cp == U' ' || cp == U'\t' || cp == 0x200B; }
// A space French typography keeps with its word (before : ; ! ? », after «).
bool glued(const std::u32string& s, std::size_t i) {
  return (s[i] == U' ' || s[i] == U'\t') && !utf8::is_break_space_at(s, i);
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
  std::vector<std::string> lines;
  std::u32string all = utf8::decode(text);
  std::u32string line;
  bool line_has_word = false;
  auto flush = [&] {
    lines.push_back(utf8::encode(line));
    line.clear();
    line_has_word = false;
  };
  // A word at the start of a line: whole, or cut between letters when asked.
  auto start_line_with = [&](const std::u32string& word) {
    if (!break_long_words || width_of(font, word, size, spacing) <= max_width) {
      line = word;
      line_has_word = true;
      return;
    }
    std::u32string piece;
    for (char32_t cp : word) {
      std::u32string more = piece + cp;
      if (!piece.empty() && width_of(font, more, size, spacing) > max_width) {
        line = piece;
        flush();
        piece.assign(1, cp);
      } else {
        piece = std::move(more);
      }
    }
    line = piece;
    line_has_word = true;
  };

  std::size_t i = 0;
  while (true) {
    std::u32string gap, word;
    while (i < all.size() && breaks(all[i]) && !glued(all, i)) gap += all[i++];
    while (i < all.size() && (!breaks(all[i]) || glued(all, i)) && all[i] != U'\n') word += all[i++];
    if (!word.empty()) {
      if (!line_has_word) {
        start_line_with(word);
      } else {
        std::u32string candidate = line + gap + word;
        if (width_of(font, candidate, size, spacing) <= max_width) {
          line = std::move(candidate);
        } else {
          flush();
          start_line_with(word);
        }
      }
    }
    if (i >= all.size()) break;
    if (all[i] == U'\n') {
      flush();
      ++i;
    }
  }
  flush();
  return lines;
}

}  // namespace eng
