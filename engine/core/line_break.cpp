/*
 * Packs words greedily into lines against a width limit measured by the caller's function.
 * break_lines splits at line feeds and hands each decoded piece to break_paragraph, which takes a
 * gap and the word after it in turn, then extends the line or starts another.
 */
#include "engine/core/line_break.h"

#include "engine/core/utf8.h"

namespace eng {

bool break_at_plain_space(const std::u32string& text, std::size_t i) { return text[i] == U' '; }

void break_paragraph(const std::u32string& para, float max_width, const LineBreakRules& rules,
                     std::vector<std::string>& out) {
  const auto breaks = rules.break_at ? rules.break_at : utf8::is_break_space_at;
  auto fits = [&](std::u32string_view s) { return rules.width(s) <= max_width; };
  std::u32string line;
  bool line_has_word = false;
  auto flush = [&] {
    out.push_back(utf8::encode(line));
    line.clear();
    line_has_word = false;
  };
  // A word at the start of a line: whole, or cut between letters when asked.
  auto start_line_with = [&](std::u32string word) {
    if (rules.cut_long_words && !fits(word)) {
      std::u32string piece;
      for (char32_t cp : word) {
        std::u32string more = piece + cp;
        // A letter too wide by itself still gets a line, with no empty one before it.
        if (!piece.empty() && !fits(more)) {
          line = std::move(piece);
          flush();
          piece.assign(1, cp);
        } else {
          piece = std::move(more);
        }
      }
      // The last piece stays open, so the next words can join it.
      word = std::move(piece);
    }
    line = std::move(word);
    line_has_word = true;
  };

  std::size_t i = 0;
  while (i < para.size()) {
    std::u32string gap, word;
    while (i < para.size() && breaks(para, i)) gap += para[i++];
    while (i < para.size() && !breaks(para, i)) word += para[i++];
    if (word.empty()) break;  // only the spaces that end the paragraph were left
    // Only the paragraph's first word comes here, and its leading spaces are dropped.
    if (!line_has_word) {
      start_line_with(std::move(word));
      continue;
    }
    std::u32string candidate = line + gap + word;
    // With letters one unit wide and a limit of 7, "ab cde fg" gives "ab cde" and "fg".
    if (fits(candidate)) {
      line = std::move(candidate);
    } else {
      flush();
      start_line_with(std::move(word));
    }
  }
  flush();
}

std::vector<std::string> break_lines(std::string_view text, float max_width, const LineBreakRules& rules) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t nl = text.find('\n', start);
    const std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    break_paragraph(utf8::decode(para), max_width, rules, lines);
    if (nl == std::string_view::npos) break;
    // A final line feed leaves an empty paragraph, hence a last empty line.
    start = nl + 1;
  }
  return lines;
}

}  // namespace eng
