#pragma once
// A TrueType font drawn from a glyph atlas: SDL2_ttf renders each glyph once per size and
// outline width into shared atlas pages. Sizes are in design units (pixels of the
// 1920 x 1080 canvas), rounded to whole pixels.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/math2d.h"
#include "engine/render/texture.h"

struct _TTF_Font;

namespace eng {

struct Glyph {
  float advance = 0;
  Rect2 quad;      // relative to the pen on the baseline, y down
  Rect2 uv;        // 0..1 in the page
  int page = -1;   // -1: nothing to draw (space)
};

class Font {
 public:
  // From the bytes of a .ttf/.otf file; nullptr when SDL_ttf cannot read it.
  static std::shared_ptr<Font> from_bytes(std::string data, std::string label);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& label() const { return label_; }

  float ascent(float size);
  float descent(float size);  // positive, below the baseline
  float line_height(float size);
  bool has_glyph(char32_t cp);
  float kerning(char32_t a, char32_t b, float size);
  // The glyph (rendered on first use); outline > 0 gives the outline ring of that width. The
  // reference lasts until the next call: a full atlas starts again, and its glyphs go with it.
  const Glyph& glyph(char32_t cp, float size, int outline = 0);
  // A page of the atlas; null for an index it does not have.
  const TexturePtr& page(int index) const;
  std::size_t page_count() const { return pages_.size(); }
  // Glyphs made so far, over every size and outline.
  std::size_t glyph_count() const {
    std::size_t n = 0;
    for (const auto& [key, f] : faces_) n += f.glyphs.size();
    return n;
  }
  // Pages the atlas may hold (2 MiB each, grey and alpha); when they are all full it starts
  // again, empty.
  static constexpr std::size_t MAX_PAGES = 16;

  static int pixel_size(float size);

 private:
  // The glyphs and metrics of one size and outline. One SDL_ttf font serves every size: a font
  // opened per size keeps its own FreeType and HarfBuzz copies of the font's tables.
  struct Face {
    int ascent = 0, descent = 0, line_skip = 0, height = 0;
    std::unordered_map<char32_t, Glyph> glyphs;
  };
  struct Page {
    TexturePtr texture;
    int x = 0, y = 0, shelf = 0;
  };
  static constexpr int PAGE_SIZE = 1024;
  // Pixels SDL_ttf may draw one glyph on, as bounded in glyph(): a real font's widest glyph at
  // 1000 px, outlined, comes to about two thirds of it.
  static constexpr long long MAX_GLYPH_SURFACE = 4LL * PAGE_SIZE * PAGE_SIZE;

  Font() = default;
  Face* face(int px, int outline);
  // The font set to that size and outline (null when it could not be opened).
  _TTF_Font* sized(int px, int outline);
  void check_generation();
  bool pack(int w, int h, int& page, int& x, int& y);

  std::string data_;
  std::string label_;
  std::map<std::pair<int, int>, Face> faces_;
  _TTF_Font* font_ = nullptr;
  int set_px_ = -1, set_outline_ = -1;
  std::vector<Page> pages_;
  std::uint64_t generation_ = 0;
  Glyph empty_;
};

using FontPtr = std::shared_ptr<Font>;

// The interface font: "assets/ui/fonts/DejaVuSans-Bold.ttf" among the resources, else the
// system's "DejaVu Sans:bold". Never null unless no font at all can be found.
FontPtr default_font();
// A font by fontconfig family pattern ("DejaVu Sans:bold"), cached; nullptr when none.
FontPtr font_by_family(const std::string& pattern);
// A font by resource path, cached; nullptr when missing.
FontPtr font_from_resource(const std::string& path);

}  // namespace eng
