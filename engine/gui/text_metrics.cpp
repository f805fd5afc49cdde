/*
 * Hands out the metrics last given to install(), or a static fixed-pitch estimate when that
 * pointer is null.
 */
#include "engine/gui/text_metrics.h"

#include "engine/gui/utf8.h"

namespace eng {

namespace {
const TextMetrics* g_installed = nullptr;
}

const TextMetrics& TextMetrics::current() {
  static const FixedTextMetrics fixed;
  return g_installed ? *g_installed : fixed;
}

void TextMetrics::install(const TextMetrics* metrics) { g_installed = metrics; }

float FixedTextMetrics::width(std::string_view utf8, int size) const {
  // Counts code points, not bytes.
  return 0.6f * static_cast<float>(size) * static_cast<float>(utf8::length(utf8));
}

}  // namespace eng
