/*
 * Keeps one process-wide pointer to the installed metrics and answers with a static fixed-pitch
 * estimate while it is null.
 */
#include "engine/gui/text_measure.h"

#include "engine/core/utf8.h"

namespace eng {

namespace {
const TextMeasure* g_installed = nullptr;
}

const TextMeasure& TextMeasure::current() {
  static const FixedTextMeasure fixed;
  return g_installed ? *g_installed : fixed;
}

void TextMeasure::install(const TextMeasure* metrics) { g_installed = metrics; }

float FixedTextMeasure::width(std::string_view utf8, int size) const {
  // Five code points at size 20 give 60.
  return 0.6f * static_cast<float>(size) * static_cast<float>(utf8::length(utf8));
}

}  // namespace eng
