#pragma once
// Line breaking of label text: at spaces and explicit line feeds; a word alone wider than the
// line is cut between letters. No-break spaces (U+00A0, U+202F) hold their neighbours together.
#include <string>
#include <string_view>
#include <vector>

#include "engine/gui/text_measure.h"

namespace eng {

// The lines of `text` at `size` for a line of at most `max_width` (≤ 0: only explicit breaks).
// Spaces at a break are dropped; every line is measured with `metrics`.
std::vector<std::string> wrap_text(std::string_view text, int size, float max_width,
                                   const TextMeasure& metrics = TextMeasure::current());

}  // namespace eng
