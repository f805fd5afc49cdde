#include "engine/render/text_layout.h"

namespace eng {

std::u32string utf8_decode(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    char32_t cp = 0;
    int extra = 0;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      extra = 3;
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      if (i + static_cast<std::size_t>(k) >= s.size()) {
        ok = false;
        break;
      }
      auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((cc & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    static constexpr char32_t MIN_FOR[4] = {0, 0x80, 0x800, 0x10000};
    if (!ok || cp < MIN_FOR[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

std::string utf8_encode(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t cp : text) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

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

}  // namespace

float measure_text_width(Font& font, std::string_view text, float size, float letter_spacing) {
  return width_of(font, utf8_decode(text), size, letter_spacing);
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
  std::u32string all = utf8_decode(text);
  std::u32string line;
  bool line_has_word = false;
  auto flush = [&] {
    lines.push_back(utf8_encode(line));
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
    while (i < all.size() && breaks(all[i])) gap += all[i++];
    while (i < all.size() && !breaks(all[i]) && all[i] != U'\n') word += all[i++];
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
