#pragma once
// The one greedy line breaker behind every wrapped text: the renderer's, the GUI labels' and
// the screens that lay out their own lines. Words are kept whole on a line when they fit; the
// spaces at a break are dropped, runs of spaces inside a line are kept.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct LineBreakRules {
  // Width of a run of code points, in whatever unit `max_width` uses.
  std::function<float(std::u32string_view)> width;
  // Whether the code point at `i` is a space a line may break at. By default the French rule:
  // no-break spaces and a space before : ; ! ? » or after « hold their neighbours together.
  bool (*break_at)(const std::u32string& text, std::size_t i) = nullptr;
  // A word wider than the line alone is cut between letters, else it stays whole.
  bool cut_long_words = false;
};

// Every typed space (U+0020) may break, whatever stands beside it; no-break spaces hold.
bool break_at_plain_space(const std::u32string& text, std::size_t i);

// Appends the lines of one paragraph (no line feed in it) to `out`; an empty paragraph is one
// empty line.
void break_paragraph(const std::u32string& para, float max_width, const LineBreakRules& rules,
                     std::vector<std::string>& out);

// The lines of `text`: every line feed breaks, each paragraph between them is broken to
// `max_width`.
std::vector<std::string> break_lines(std::string_view text, float max_width, const LineBreakRules& rules);

}  // namespace eng
