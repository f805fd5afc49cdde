#pragma once
// How wide text is, for layout. The renderer installs the real font's metrics; until then (and in
// headless tests) a fixed-pitch estimate stands in, so layout never depends on a font file.
#include <string_view>

namespace eng {

class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  // Advance width of one line of UTF-8 text at a font size in pixels.
  virtual float width(std::string_view utf8, int size) const = 0;
  // Distance between two baselines.
  virtual float line_height(int size) const = 0;
  // Height of the line box above the baseline.
  virtual float ascent(int size) const = 0;

  // The metrics in use: the installed ones, else the fixed-pitch estimate.
  static const TextMeasure& current();
  // Not owned; nullptr restores the estimate. The caller keeps it alive while installed.
  static void install(const TextMeasure* metrics);
};

// Every code point is 0.6 × size wide; lines are 1.2 × size apart.
class FixedTextMeasure : public TextMeasure {
 public:
  float width(std::string_view utf8, int size) const override;
  float line_height(int size) const override { return 1.2f * static_cast<float>(size); }
  float ascent(int size) const override { return 0.95f * static_cast<float>(size); }
};

}  // namespace eng
