/*
 * Loads fonts through SDL_ttf, rasterises glyphs on demand and packs them into atlas pages. One
 * TTF_Font handle serves every size: sized() switches it, face() caches metrics per size and
 * outline, and glyph() renders, crops and packs a character on first use. Cached glyphs refer to
 * pages by index, so pages and glyph maps are cleared together, when the renderer's generation
 * changes or the atlas is full. Lookups by family pattern or asset path share a mutex-guarded map
 * that remembers failures as null.
 */
#include "engine/render/font.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

#include "engine/core/log.h"
#include "engine/render/asset_bytes.h"
#include "engine/render/renderer.h"

namespace eng {

namespace {

std::uint64_t current_generation() {
  Renderer* r = Renderer::current();
  return r ? r->generation() : 0;
}

bool ensure_ttf() {
  // TTF_Init counts its calls, so it is skipped once the library is up.
  if (TTF_WasInit()) return true;
  if (TTF_Init() != 0) {
    log_error("render", std::string("SDL_ttf : ") + TTF_GetError());
    return false;
  }
  return true;
}

std::optional<std::string> read_file(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

// Sizes that round to the same whole pixel share a face: 11.6 and 12.4 both use 12. The negated
// test also sends NaN to 1.
int Font::pixel_size(float size) {
  if (!(size > 0)) return 1;
  return std::clamp(static_cast<int>(std::lround(size)), 1, 1000);
}

std::shared_ptr<Font> Font::from_bytes(std::string data, std::string label) {
  // The size limit exists because SDL_RWFromConstMem takes an int length.
  if (data.empty() || data.size() > static_cast<std::size_t>(INT32_MAX) || !ensure_ttf()) return nullptr;
  std::shared_ptr<Font> f(new Font());
  f->data_ = std::move(data);
  f->label_ = std::move(label);
  // SDL reads this memory in place and SDL_ttf goes back to it for later glyphs, so the bytes are
  // moved into the Font first and must stay unchanged as long as font_ is open. The 1 below hands
  // rw over to SDL_ttf, which closes it.
  SDL_RWops* rw = SDL_RWFromConstMem(f->data_.data(), static_cast<int>(f->data_.size()));
  f->font_ = rw ? TTF_OpenFontRW(rw, 1, 16) : nullptr;
  if (!f->font_) {
    log_error("render", "police illisible : " + f->label_);
    return nullptr;
  }
  TTF_SetFontHinting(f->font_, TTF_HINTING_LIGHT);
  f->set_px_ = 16;
  f->set_outline_ = 0;
  if (!f->face(16, 0)) return nullptr;
  return f;
}

// The body runs before members are destroyed, so data_ still exists while the handle that reads
// from it is closed.
Font::~Font() {
  if (font_) TTF_CloseFont(font_);
}

// The result is the one shared handle, and the next call with another size or outline changes it.
// Ask again just before use instead of keeping it.
TTF_Font* Font::sized(int px, int outline) {
  if (!font_) return nullptr;
  if (px != set_px_ || outline != set_outline_) {
    // As a font opened at this size and then given its outline.
    TTF_SetFontOutline(font_, 0);
    if (TTF_SetFontSize(font_, px) != 0) {
      // -1 matches no request, so the next call sets the size afresh instead of trusting a
      // half-changed handle.
      set_px_ = set_outline_ = -1;
      return nullptr;
    }
    if (outline > 0) TTF_SetFontOutline(font_, outline);
    set_px_ = px;
    set_outline_ = outline;
  }
  return font_;
}

Font::Face* Font::face(int px, int outline) {
  auto key = std::make_pair(px, outline);
  auto it = faces_.find(key);
  if (it != faces_.end()) return &it->second;
  TTF_Font* tf = sized(px, outline);
  if (!tf) return nullptr;
  Face& f = faces_[key];
  f.ascent = TTF_FontAscent(tf);
  f.descent = TTF_FontDescent(tf);
  f.line_skip = TTF_FontLineSkip(tf);
  f.height = TTF_FontHeight(tf);
  return &f;
}

float Font::ascent(float size) {
  Face* f = face(pixel_size(size), 0);
  return f ? static_cast<float>(f->ascent) : size * 0.8f;
}

float Font::descent(float size) {
  Face* f = face(pixel_size(size), 0);
  // SDL_ttf reports the descent as negative below the baseline; callers get it positive, so -5
  // becomes 5.
  return f ? static_cast<float>(-f->descent) : size * 0.2f;
}

float Font::line_height(float size) {
  Face* f = face(pixel_size(size), 0);
  return f ? static_cast<float>(f->line_skip) : size * 1.2f;
}

bool Font::has_glyph(char32_t cp) { return font_ && TTF_GlyphIsProvided32(font_, static_cast<Uint32>(cp)); }

float Font::kerning(char32_t a, char32_t b, float size) {
  TTF_Font* tf = sized(pixel_size(size), 0);
  if (!tf) return 0;
  return static_cast<float>(TTF_GetFontKerningSizeGlyphs32(tf, static_cast<Uint32>(a), static_cast<Uint32>(b)));
}

// glyph() calls this before looking in its cache, since a cached glyph may name a page of the
// previous renderer. Face metrics do not depend on the renderer and are kept.
void Font::check_generation() {
  std::uint64_t g = current_generation();
  if (g == generation_) return;
  // A new renderer: the atlas pages belonged to the old one.
  generation_ = g;
  pages_.clear();
  for (auto& [key, face] : faces_) face.glyphs.clear();
}

const TexturePtr& Font::page(int index) const {
  static const TexturePtr none;
  if (index < 0 || static_cast<std::size_t>(index) >= pages_.size()) return none;
  return pages_[static_cast<std::size_t>(index)].texture;
}

// Fills the last page in shelves, left to right. After boxes of 12 x 20 and 10 x 24 on an empty
// page, x is 22 and the shelf 24 high; a box too wide for the remaining space goes to x = 0, y =
// 24. If the page has no height left, a new one is added and the second attempt uses it.
bool Font::pack(int w, int h, int& page, int& x, int& y) {
  // Such a box would not fit a new page either, so it is refused before one is added.
  if (w > PAGE_SIZE || h > PAGE_SIZE) return false;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!pages_.empty()) {
      Page& p = pages_.back();
      if (p.x + w > PAGE_SIZE) {
        p.x = 0;
        p.y += p.shelf;
        p.shelf = 0;
      }
      if (p.y + h <= PAGE_SIZE) {
        page = static_cast<int>(pages_.size() - 1);
        x = p.x;
        y = p.y;
        p.x += w;
        p.shelf = std::max(p.shelf, h);
        return true;
      }
    }
    if (pages_.size() >= MAX_PAGES) {
      // Full: start again with what is drawn from now on (sizes that animate would otherwise
      // add pages for ever).
      log_line("render", "atlas de la police plein, vidé : " + label_);
      // Only the glyph maps are emptied, not faces_, because glyph() holds a Face pointer while it
      // calls this. Glyph references returned earlier end here.
      pages_.clear();
      for (auto& [key, face] : faces_) face.glyphs.clear();
    }
    Page np;
    // Glyphs are white on a clear page: grey and alpha hold all of it, in half the memory.
    np.texture = Texture::blank_grey_alpha(PAGE_SIZE, PAGE_SIZE, "font:" + label_);
    pages_.push_back(std::move(np));
  }
  return false;
}

const Glyph& Font::glyph(char32_t cp, float size, int outline) {
  check_generation();
  int px = pixel_size(size);
  outline = std::clamp(outline, 0, 64);
  // This pointer is held across another face() call below, so faces_ must keep its elements in
  // place as it grows.
  Face* f = face(px, outline);
  // The empty glyph is not stored, so a later call tries again.
  if (!f) return empty_;
  auto it = f->glyphs.find(cp);
  if (it != f->glyphs.end()) return it->second;
  // Where the pen sits inside SDL_ttf's glyph surface: the plain face's ascent.
  const Face* plain = face(px, 0);
  const int plain_ascent = plain ? plain->ascent : px;
  // face(px, 0) may have switched the shared handle to the plain face, so the outline is put back
  // before measuring.
  TTF_Font* tf = sized(px, outline);
  if (!tf) return empty_;

  Glyph g;
  char32_t shown = cp;
  if (!TTF_GlyphIsProvided32(tf, static_cast<Uint32>(shown))) {
    shown = TTF_GlyphIsProvided32(tf, 0xFFFD) ? 0xFFFD : U'?';
    // Every missing character shows the same stand-in: draw it once.
    if (auto fallback = f->glyphs.find(shown); fallback != f->glyphs.end()) {
      const Glyph same = fallback->second;
      return f->glyphs.emplace(cp, same).first->second;
    }
  }
  int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
  TTF_GlyphMetrics32(tf, static_cast<Uint32>(shown), &minx, &maxx, &miny, &maxy, &adv);
  g.advance = static_cast<float>(adv);
  // SDL_ttf draws a glyph on a surface that spans the whole line, placed by the font's ascent. A
  // glyph that could never fit a page is not drawn at all, nor one whose surface a hostile font
  // (a huge advance, ascent or descent) would make gigantic: its size is bounded from above here.
  const long long line = std::max<long long>(f->height, std::llabs(f->ascent) + std::llabs(f->descent));
  // An overhang to the left widens the surface: advance 20, minx -3, maxx 22 and outline 2 give
  // max(20, 25) + 4 = 29.
  const long long surface_w = std::max(adv, maxx - std::min(0, minx)) + 2LL * outline;
  const long long surface_h = line + (static_cast<long long>(maxy) - miny) + 2LL * outline;
  // The last + 2 is the transparent border, so the test matches the image size that pack() will be
  // given.
  const bool drawable = static_cast<long long>(maxx) - minx + 2 * outline + 2 <= PAGE_SIZE &&
                        static_cast<long long>(maxy) - miny + 2 * outline + 2 <= PAGE_SIZE &&
                        surface_w * surface_h <= MAX_GLYPH_SURFACE;
  SDL_Color white{255, 255, 255, 255};
  SDL_Surface* s = drawable ? TTF_RenderGlyph32_Blended(tf, static_cast<Uint32>(shown), white) : nullptr;
  // RGBA32 means bytes in the order r, g, b, a on any machine, which is why the scan below reads
  // alpha at offset 3.
  SDL_Surface* c = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
  if (s) SDL_FreeSurface(s);
  // SDL_ttf keeps its own copy of each glyph it renders, which the atlas makes useless: setting
  // the hinting (to what it is) drops them.
  if (drawable) TTF_SetFontHinting(tf, TTF_GetFontHinting(tf));
  if (c) {
    int pen_x = outline + std::max(0, -minx);
    int pen_y = plain_ascent + outline;
    SDL_LockSurface(c);
    // The bounds start inverted. A blank glyph such as a space leaves them so, skips packing and
    // still keeps its advance.
    int l = c->w, r = -1, t = c->h, b = -1;
    for (int y = 0; y < c->h; ++y) {
      const auto* row = static_cast<const std::uint8_t*>(c->pixels) + static_cast<std::size_t>(y) * c->pitch;
      for (int x = 0; x < c->w; ++x) {
        if (row[x * 4 + 3]) {
          l = std::min(l, x);
          r = std::max(r, x);
          t = std::min(t, y);
          b = std::max(b, y);
        }
      }
    }
    if (r >= l && b >= t) {
      // One transparent pixel around each glyph keeps neighbours from bleeding in.
      int w = r - l + 1, h = b - t + 1;
      Image img(w + 2, h + 2);
      // Rows land one pixel in from each side, so the border relies on Image starting out
      // transparent.
      for (int y = 0; y < h; ++y)
        std::memcpy(img.pixels.data() + (static_cast<std::size_t>(y + 1) * img.width + 1) * 4,
                    static_cast<const std::uint8_t*>(c->pixels) + static_cast<std::size_t>(y + t) * c->pitch + l * 4,
                    static_cast<std::size_t>(w) * 4);
      int page = -1, ax = 0, ay = 0;
      // pack() may empty the glyph maps, which is harmless to g: it is a local, stored only
      // afterwards. If packing fails, the advance is still cached.
      if (pack(img.width, img.height, page, ax, ay)) {
        pages_[static_cast<std::size_t>(page)].texture->update(ax, ay, img);
        g.page = page;
        // Relative to the pen on the baseline: l = 5, t = 9, pen_x = 2 and pen_y = 20 place the
        // quad at (2, -12), starting 12 pixels above the baseline.
        g.quad = Rect2(static_cast<float>(l - 1 - pen_x), static_cast<float>(t - 1 - pen_y), static_cast<float>(w + 2),
                       static_cast<float>(h + 2));
        float inv = 1.0f / PAGE_SIZE;
        g.uv = Rect2(static_cast<float>(ax) * inv, static_cast<float>(ay) * inv, static_cast<float>(img.width) * inv, static_cast<float>(img.height) * inv);
      }
    }
    SDL_UnlockSurface(c);
    SDL_FreeSurface(c);
  }
  if (shown != cp) f->glyphs.emplace(shown, g);
  return f->glyphs.emplace(cp, g).first->second;
}

namespace {

std::mutex g_font_mutex;
std::unordered_map<std::string, FontPtr> g_fonts;  // by "family:" or "res:" key; null = missing

// Fontconfig returns its closest match, so the file may belong to another family than the one
// asked for.
std::string fontconfig_file(const std::string& pattern) {
  if (!FcInit()) return {};
  std::string file;
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
  if (!pat) return {};
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  if (match) {
    FcChar8* f = nullptr;
    // The string belongs to match, so it is copied before match is destroyed.
    if (FcPatternGetString(match, FC_FILE, 0, &f) == FcResultMatch && f) file = reinterpret_cast<const char*>(f);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pat);
  return file;
}

}  // namespace

FontPtr font_by_family(const std::string& pattern) {
  // Held during the load as well, so simultaneous requests for one pattern open the file once. A
  // null result is stored too, and the error is logged once per pattern.
  std::lock_guard<std::mutex> lock(g_font_mutex);
  std::string key = "family:" + pattern;
  auto it = g_fonts.find(key);
  if (it != g_fonts.end()) return it->second;
  FontPtr font;
  std::string file = fontconfig_file(pattern);
  if (!file.empty())
    if (auto data = read_file(file)) font = Font::from_bytes(std::move(*data), pattern);
  if (!font) log_error("render", "police introuvable : " + pattern);
  g_fonts[key] = font;
  return font;
}

FontPtr font_from_resource(const std::string& path) {
  {
    std::lock_guard<std::mutex> lock(g_font_mutex);
    auto it = g_fonts.find("res:" + path);
    if (it != g_fonts.end()) return it->second;
  }
  // The lock is released while the asset is read. Two threads may then both load it; the later
  // store replaces the map entry, and the shared pointers keep both fonts valid.
  FontPtr font;
  if (auto data = read_asset_bytes(path, {".ttf", ".otf"})) font = Font::from_bytes(std::move(*data), path);
  std::lock_guard<std::mutex> lock(g_font_mutex);
  g_fonts["res:" + path] = font;
  return font;
}

FontPtr default_font() {
  static FontPtr font;
  // Only a found font is kept here; after a failure the next call asks again and gets the
  // remembered nulls.
  if (font) return font;
  font = font_from_resource("assets/ui/fonts/DejaVuSans-Bold.ttf");
  if (!font) font = font_by_family("DejaVu Sans:bold");
  return font;
}

}  // namespace eng
