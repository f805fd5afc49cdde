/*
 * Cuts text into paragraphs at line feeds and has break_paragraph() append each one's lines to a
 * shared list, measured with the given metrics.
 */
#include "engine/gui/text_wrap.h"

#include "engine/core/line_break.h"
#include "engine/core/utf8.h"

namespace eng {

std::vector<std::string> wrap_text(std::string_view text, int size, float max_width, const TextMeasure& metrics) {
  LineBreakRules rules;
  rules.width = [&](std::u32string_view cps) { return metrics.width(utf8::encode(cps), size); };
  rules.cut_long_words = true;
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t nl = text.find('\n', start);
    std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    // Drops the carriage return of a CRLF ending.
    if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
    if (max_width <= 0)
      lines.emplace_back(para);
    else
      break_paragraph(utf8::decode(para), max_width, rules, lines);
    // Checked after adding, so text without a line feed still gets its one paragraph.
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

}  // namespace eng
