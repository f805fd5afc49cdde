// Fonts from packs: Font::from_bytes on any bytes, then the questions text layout and drawing
// ask of a font (metrics, kerning, glyphs plain and outlined, at small and large sizes).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/render/font.h"
#include "support/fuzz_support.h"

FUZZ_QUIET_START()

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  eng::FontPtr font = eng::Font::from_bytes(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
  if (!font) return 0;
  const char32_t cps[] = {U'A', U'V', U'g', U'é', U' ', U'\u00A0', U'…', U'\uFFFD', U'😀', 0x10FFFF};
  for (float px : {9.0f, 48.0f, 200.0f}) {
    FUZZ_CHECK(std::isfinite(font->ascent(px)) && std::isfinite(font->descent(px)));
    FUZZ_CHECK(std::isfinite(font->line_height(px)));
    FUZZ_CHECK(std::isfinite(font->kerning(U'A', U'V', px)));
    for (char32_t cp : cps) {
      (void)font->has_glyph(cp);
      for (int outline : {0, 3}) {
        const eng::Glyph& g = font->glyph(cp, px, outline);
        FUZZ_CHECK(std::isfinite(g.advance));
        FUZZ_CHECK(g.page < static_cast<int>(font->page_count()));
      }
    }
  }
  FUZZ_CHECK(font->page_count() <= eng::Font::MAX_PAGES);
  return 0;
}
