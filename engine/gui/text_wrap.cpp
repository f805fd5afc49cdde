#include "engine/gui/text_wrap.h"

#include "engine/core/utf8.h"

namespace eng {

namespace {

struct Word {
  std::u32string gap;  // the spaces before it
  std::u32string text;
};

std::vector<Word> split_words(const std::u32string& para) {
  std::vector<Word> words;
  Word cur;
  bool in_word = false;
  for (std::size_t i = 0; i < para.size(); ++i) {
    const char32_t cp = para[i];
    if (utf8::is_break_space_at(para, i)) {
      if (in_word) {
        words.push_back(std::move(cur));
        cur = {};
        in_word = false;
      }
      cur.gap.push_back(cp);
    } else {
      in_word = true;
      cur.text.push_back(cp);
    }
  }
  if (in_word) words.push_back(std::move(cur));
  return words;
}

}  // namespace

std::vector<std::string> wrap_text(std::string_view text, int size, float max_width, const TextMeasure& metrics) {
  std::vector<std::string> lines;
  auto fits = [&](const std::u32string& s) { return metrics.width(utf8::encode(s), size) <= max_width; };

  std::size_t start = 0;
  while (true) {
    std::size_t nl = text.find('\n', start);
    std::string_view para_utf8 = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (!para_utf8.empty() && para_utf8.back() == '\r') para_utf8.remove_suffix(1);
    if (max_width <= 0) {
      lines.emplace_back(para_utf8);
    } else {
      std::u32string line;
      bool pushed_any = false;
      for (Word& w : split_words(utf8::decode(para_utf8))) {
        if (!line.empty()) {
          std::u32string candidate = line + w.gap + w.text;
          if (fits(candidate)) {
            line = std::move(candidate);
            continue;
          }
          lines.push_back(utf8::encode(line));
          pushed_any = true;
          line.clear();
        }
        // The word starts a line; cut it while it is wider than the line on its own.
        std::u32string rest = std::move(w.text);
        while (!fits(rest) && rest.size() > 1) {
          std::size_t n = 1;
          while (n + 1 < rest.size() && fits(rest.substr(0, n + 1))) ++n;
          lines.push_back(utf8::encode(rest.substr(0, n)));
          pushed_any = true;
          rest.erase(0, n);
        }
        line = std::move(rest);
      }
      if (!line.empty() || !pushed_any) lines.push_back(utf8::encode(line));
    }
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

}  // namespace eng
