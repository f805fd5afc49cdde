#include "engine/render/text_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/io/file_util.h"
#include "engine/render/asset_bytes.h"
#include "engine/render/canvas.h"
#include "engine/render/font.h"
#include "engine/render/null_render_backend.h"
#include "engine/render/renderer.h"
#include "engine/support/sdl_alloc_probe.h"

namespace {

using eng::Font;

class TextLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    font_ = eng::default_font();
    if (!font_) GTEST_SKIP() << "no DejaVu Sans Bold on this machine";
  }
  float w(std::string_view s, float size = 30, float spacing = 0) {
    return eng::measure_text_width(*font_, s, size, spacing);
  }
  eng::FontPtr font_;
};

TEST_F(TextLayout, MeasuresAdvancesKerningAndSpacing) {
  EXPECT_EQ(w(""), 0);
  float a = font_->glyph(U'A', 30).advance, v = font_->glyph(U'V', 30).advance;
  EXPECT_GT(a, 0);
  EXPECT_FLOAT_EQ(w("AV"), a + v + font_->kerning(U'A', U'V', 30));
  // Letter spacing goes between glyphs, not after the last.
  EXPECT_FLOAT_EQ(w("ABC", 30, 5) - w("ABC"), 10);
  EXPECT_GT(w("Légendes", 60), 1.9f * w("Légendes", 30));
  auto m = eng::measure_text(*font_, "Légendes", 30);
  EXPECT_GT(m.ascent, 0);
  EXPECT_GT(m.descent, 0);
  EXPECT_GE(m.line_height, m.ascent + m.descent - 1);
}

TEST_F(TextLayout, FontCarriesTheInterfaceGlyphs) {
  for (char32_t cp : std::u32string(U"←↑→↓↖↗↘↙◀▶✕«»·…éèêàçÉÀÔœ\u00a0\u202f"))
    EXPECT_TRUE(font_->has_glyph(cp)) << std::hex << static_cast<unsigned>(cp);
}

TEST_F(TextLayout, WrapsAtSpacesOnly) {
  float space = w(" ");
  struct Case {
    const char* name;
    std::string text;
    float width;
    std::vector<std::string> lines;
  } cases[] = {
      {"fits", "un deux trois", w("un deux trois"), {"un deux trois"}},
      {"breaks before the word that overflows", "un deux trois", w("un deux trois") - 1, {"un deux", "trois"}},
      {"spaces at the break dropped", "un   deux", w("un") + 1, {"un", "deux"}},
      {"runs of spaces kept inside a line", "a    b", w("a    b") + 1, {"a    b"}},
      // The non-breaking spaces of French typography hold their neighbours together.
      {"no break at U+00A0", "Allez\u00a0! vite", w("Allez") + space + 2, {"Allez\u00a0!", "vite"}},
      {"no break at U+202F", "Prêt\u202f? oui", w("Prêt") + 2, {"Prêt\u202f?", "oui"}},
      {"a typed space before ! holds too", "Allez ! vite", w("Allez") + space + 2, {"Allez !", "vite"}},
      {"and inside « »", "dit « oui » fin", w("dit") + 2, {"dit", "« oui »", "fin"}},
      {"newline forces a break", "un\ndeux", 10000, {"un", "deux"}},
      {"empty line kept", "un\n\ndeux", 10000, {"un", "", "deux"}},
      {"long word alone on its line", "le mot anticonstitutionnellement fin", w("le mot") + 4,
       {"le mot", "anticonstitutionnellement", "fin"}},
      {"long word first", "anticonstitutionnellement fin", w("anti"), {"anticonstitutionnellement", "fin"}},
  };
  for (const auto& c : cases) EXPECT_EQ(eng::wrap_text(*font_, c.text, 30, c.width), c.lines) << c.name;
}

TEST_F(TextLayout, LongWordsCanBeCutWhenAsked) {
  auto lines = eng::wrap_text(*font_, "ab anticonstitutionnellement", 30, w("anticonst"), 0, true);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "ab");
  std::string joined;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    EXPECT_LE(w(lines[i]), w("anticonst")) << lines[i];
    joined += lines[i];
  }
  EXPECT_EQ(joined, "anticonstitutionnellement");
}

}  // namespace

namespace {

// Every size and outline of every glyph shown adds to the atlas; it must not grow without end
// (a title animating its size would eat the GPU's memory), and text drawn across the moment the
// atlas starts again must still come out whole.
TEST(FontAtlas, GrowthIsBoundedAndTextStillDraws) {
  auto bytes = eng::read_asset_bytes("assets/ui/fonts/DejaVuSans-Bold.ttf", {});
  if (!bytes) GTEST_SKIP() << "no interface font in the resources";
  auto backend = std::make_shared<eng::NullRenderBackend>();
  eng::Renderer renderer(backend);
  eng::FontPtr font = Font::from_bytes(*bytes, "atlas test");
  ASSERT_NE(font, nullptr);
  std::size_t most = 0;
  for (int size = 150; size <= 400; size += 10) {
    for (char32_t cp : std::u32string(U"ABCDEFGHIJKLMNOPQRSTUVWXYZ")) {
      const eng::Glyph g = font->glyph(cp, static_cast<float>(size));
      most = std::max(most, font->page_count());
      ASSERT_GE(g.page, 0);
      ASSERT_LT(static_cast<std::size_t>(g.page), font->page_count());
    }
  }
  EXPECT_LE(most, Font::MAX_PAGES);
  EXPECT_LE(backend->live_textures(), static_cast<int>(Font::MAX_PAGES)) << "pages let go are freed";
  // Fill the atlas to its last page, so the line below starts it again half way.
  for (int size = 401; font->page_count() < Font::MAX_PAGES && size < 1000; ++size) font->glyph(U'M', static_cast<float>(size));
  ASSERT_EQ(font->page_count(), Font::MAX_PAGES);
  eng::TextStyle st;
  st.size = 395;
  st.font = font;
  renderer.begin_frame();
  renderer.canvas().draw_text({0, 400}, "WXYZ Légendes", st);
  renderer.end_frame();
  EXPECT_LT(font->page_count(), Font::MAX_PAGES) << "the atlas started again during the line";
  EXPECT_NE(backend->find_text("WXYZ Légendes"), nullptr);
  EXPECT_EQ(backend->triangles(), 24u) << "two triangles for each of the 12 glyphs";
}


// 392-byte fonts from a pack whose glyphs, line height or ascent are tens of thousands of pixels:
// no glyph of theirs is drawn on a surface larger than an atlas page could ever use, and the
// glyphs of a real font at a large size still are.
TEST(FontAtlas, HostileGlyphSizesAreNotDrawn) {
  auto backend = std::make_shared<eng::NullRenderBackend>();
  eng::Renderer renderer(backend);
  for (const char* file : {"huge_glyph.ttf", "negative_ascent.ttf"}) {
    SCOPED_TRACE(file);
    auto hostile = eng::fs::read_file(std::string(LEG_TEST_DATA_DIR) + "/render/hostile/" + file);
    ASSERT_TRUE(hostile);
    eng::FontPtr font = Font::from_bytes(*hostile, file);
    ASSERT_NE(font, nullptr);
    for (float size : {9.0f, 48.0f, 200.0f, 1000.0f}) {
      test_support::SdlAllocProbe probe;
      for (char32_t cp : {U'A', U'?', U'é'}) {
        for (int outline : {0, 4}) {
          const eng::Glyph& g = font->glyph(cp, size, outline);
          if (size >= 200) {
            EXPECT_EQ(g.page, -1) << size;
          }
        }
      }
      EXPECT_LE(probe.largest(), std::size_t(4) * 4 * 1024 * 1024) << size;
    }
  }
  auto real = eng::read_asset_bytes("assets/ui/fonts/DejaVuSans-Bold.ttf", {});
  if (!real) GTEST_SKIP() << "no interface font in the resources";
  eng::FontPtr dejavu = Font::from_bytes(*real, "real");
  for (char32_t cp : std::u32string(U"MWgÉ—")) EXPECT_GE(dejavu->glyph(cp, 600, 4).page, 0) << static_cast<unsigned>(cp);
}

// One font serves every size and outline: asked in any order, each size and outline gives the
// metrics, kerning and glyphs it gives when it is the only one asked for.
TEST(FontSizes, AnyOrderOfSizesAndOutlinesGivesTheSameGlyphs) {
  auto bytes = eng::read_asset_bytes("assets/ui/fonts/DejaVuSans-Bold.ttf", {});
  if (!bytes) GTEST_SKIP() << "no interface font in the resources";
  auto backend = std::make_shared<eng::NullRenderBackend>();
  eng::Renderer renderer(backend);
  struct Ask {
    float size;
    int outline;
  };
  const std::vector<Ask> asks{{30, 0}, {60, 4}, {30, 3}, {110, 0}, {60, 0}, {30, 0}, {110, 12}};
  eng::FontPtr mixed = Font::from_bytes(*bytes, "mixed");
  ASSERT_NE(mixed, nullptr);
  for (const Ask& a : asks) {
    eng::FontPtr alone = Font::from_bytes(*bytes, "alone");
    ASSERT_NE(alone, nullptr);
    for (char32_t cp : std::u32string(U"AVÉg")) {
      const eng::Glyph m = mixed->glyph(cp, a.size, a.outline), o = alone->glyph(cp, a.size, a.outline);
      EXPECT_EQ(m.advance, o.advance) << a.size << " " << a.outline;
      EXPECT_EQ(m.quad, o.quad) << a.size << " " << a.outline;
    }
    EXPECT_EQ(mixed->kerning(U'A', U'V', a.size), alone->kerning(U'A', U'V', a.size)) << a.size;
    EXPECT_EQ(mixed->ascent(a.size), alone->ascent(a.size)) << a.size;
    EXPECT_EQ(mixed->line_height(a.size), alone->line_height(a.size)) << a.size;
  }
}

}  // namespace
