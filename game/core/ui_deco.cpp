/*
 * Finds decorative pictures by name and works out which part of each goes where on the screen.
 * Lookups go through one cache shared by the whole program, so the controls can ask for their
 * pictures again at each paint. The geometry functions compute rectangles without drawing, and the
 * controls' paint methods hand these to the painter. A picture that cannot be had comes back
 * invalid, and those paint methods test for that before drawing.
 */
#include "game/core/ui_deco.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "engine/gui/canvas_painter.h"
#include "engine/render/renderer_cache.h"
#include "engine/render/texture.h"
#include "game/core/palette.h"

namespace game {

namespace {

eng::GuiImage load_image(const std::string& path) {
  if (!eng::texture_exists(path)) return {};
  return eng::gui_image(eng::load_texture(path));
}

// One instance serves all callers through deco(). A kept image came from the loader of its time,
// so set_loader empties the cache when it swaps the loader; otherwise names already seen would go
// on giving the old pictures.
struct DecoCache {
  eng::RendererCache<std::string, eng::GuiImage> images;
  std::function<eng::GuiImage(const std::string&)> loader = load_image;
};
DecoCache& deco() {
  static DecoCache c;
  return c;
}

constexpr eng::Color NIGHT = game::palette::NIGHT;
constexpr eng::Color RULE{1.0f, 0.82f, 0.32f, 0.55f};

}  // namespace

void UiDeco::set_loader(std::function<eng::GuiImage(const std::string& path)> loader) {
  deco().loader = loader ? std::move(loader) : load_image;
  deco().images.clear();
}

void UiDeco::forget_cache() { deco().images.clear(); }

eng::GuiImage UiDeco::tex(const std::string& name) {
  auto& c = deco();
  if (const eng::GuiImage* kept = c.images.find(name)) return *kept;
  eng::GuiImage img;
  if (c.loader) img = c.loader(std::string(DIR) + name + ".webp");
  // An invalid result is kept as well, so a file that appears later stays unseen until
  // forget_cache or set_loader clears the cache.
  return c.images.put(name, img);
}

eng::Rect2 UiDeco::cover_source(int img_w, int img_h, const eng::Rect2& rect) {
  if (img_w <= 0 || img_h <= 0 || rect.w <= 0 || rect.h <= 0) return {};
  // The larger scale fills the rectangle in both directions, and the overhang is cropped equally
  // at both ends. A 1000 x 500 image in a 400 x 400 rectangle gives k = max(0.4, 0.8) = 0.8, so
  // the source is 500 x 500 starting at x = 250.
  const float k = std::max(rect.w / static_cast<float>(img_w), rect.h / static_cast<float>(img_h));
  const float sw = rect.w / k, sh = rect.h / k;
  return {(static_cast<float>(img_w) - sw) / 2, (static_cast<float>(img_h) - sh) / 2, sw, sh};
}

void UiDeco::cover(eng::GuiPainter& painter, const eng::GuiImage& img, const eng::Rect2& rect, eng::Color tint) {
  if (!img.valid()) return;
  painter.image(img, rect, cover_source(img.width, img.height, rect), tint);
}

float UiDeco::layer_scale(float height) { return std::clamp(height / 1080.0f, 0.6f, 1.4f); }

std::vector<UiDeco::Piece> UiDeco::band_tiles(const eng::Rect2& strip, int img_w, int img_h) {
  std::vector<Piece> out;
  if (img_w <= 0 || img_h <= 0 || strip.w <= 0 || strip.h <= 0) return out;
  // Height of one tile on screen at the strip's width. A 92 x 400 image in a 46 x 1080 strip gives
  // 200, so five full tiles and a last one of 80, which takes 400 * 80 / 200 = 160 image rows.
  const float seg = strip.w * static_cast<float>(img_h) / static_cast<float>(img_w);
  const float ih = static_cast<float>(img_h), iw = static_cast<float>(img_w);
  bool mirrored = false;
  // The 0.01 margin keeps rounding in the summed y from adding a sliver of a tile at the very end.
  for (float y = 0; y < strip.h - 0.01f; y += seg, mirrored = !mirrored) {
    const float h = std::min(seg, strip.h - y);
    // The matching top part of the tile as displayed: for a mirrored tile that is the bottom of
    // the picture, flipped, so that it carries on from the bottom row the tile above ended on.
    const float src_h = ih * h / seg;
    const eng::Rect2 src = mirrored ? eng::Rect2{0, ih, iw, -src_h} : eng::Rect2{0, 0, iw, src_h};
    out.push_back({{strip.x, strip.y + y, strip.w, h}, src});
  }
  return out;
}

std::vector<UiDeco::Piece> UiDeco::divider_pieces(float w, float h, int tw, int th) {
  std::vector<Piece> out;
  if (tw <= 0 || th <= 0 || w <= 0 || h <= 0) return out;
  const float ftw = static_cast<float>(tw), fth = static_cast<float>(th);
  const float s = h / fth;
  const float cap_src = std::min(110.0f, ftw / 2);
  const float cap = cap_src * s;
  const float c0 = 0.455f * ftw, c1 = 0.555f * ftw;
  const float centre = (c1 - c0) * s;
  // Below this width the fillers would be under 10 wide each. A 1000 x 52 image at h = 26 has
  // scale 0.5, caps of 55 and a centre of 50, so the limit is 180.
  if (w < 2 * cap + centre + 20) {
    out.push_back({{0, 0, w, h}, {0, 0, ftw, fth}});
    return out;
  }
  // The caps and the centre keep the image's proportions and the two fillers stretch to take up
  // the rest. With the same image and w = 600, cx is 275 and each filler 220, so the pieces meet
  // at 55, 275, 325 and 545.
  const float cx = (w - centre) / 2;
  const float filler = cx - cap;
  out.push_back({{0, 0, cap, h}, {0, 0, cap_src, fth}});                                  // left cap
  out.push_back({{cap, 0, filler, h}, {cap_src, 0, c0 - cap_src, fth}});                  // left filler
  out.push_back({{cx, 0, centre, h}, {c0, 0, c1 - c0, fth}});                             // centre piece
  out.push_back({{cx + centre, 0, filler, h}, {c1, 0, ftw - cap_src - c1, fth}});         // right filler
  out.push_back({{w - cap, 0, cap, h}, {ftw - cap_src, 0, cap_src, fth}});                // right cap
  return out;
}

UiDeco::Layer::Layer(float dark) : eng::Control("DecoLayer"), dark_(dark) {
  set_mouse_filter(MouseFilter::IGNORE);
  set_anchors_preset(Preset::FULL_RECT);
}

// Paints from back to front: ground, pattern, side bands, corners. A missing textile is replaced
// by a plain fill at the same opacity, so dark_ governs how much shows through in either case.
void UiDeco::Layer::paint(eng::GuiPainter& p) {
  const eng::Rect2 r = global_rect();
  const float W = r.w, H = r.h;
  if (auto t = tex("textile"); t.valid())
    cover(p, t, r, eng::colors::WHITE.with_alpha(dark_));
  else
    p.rect(r, NIGHT.with_alpha(dark_));
  if (auto t = tex("pattern"); t.valid()) cover(p, t, r, eng::colors::WHITE.with_alpha(0.07f));
  const float k = layer_scale(H);
  const float band_w = 46 * k;
  const eng::Color band_tint = eng::colors::WHITE.with_alpha(0.6f);
  if (auto t = tex("band_1"); t.valid())
    for (const Piece& piece : band_tiles({r.x, r.y, band_w, H}, t.width, t.height)) p.image(t, piece.dest, piece.src, band_tint);
  if (auto t = tex("band_3"); t.valid())
    for (const Piece& piece : band_tiles({r.x + W - band_w, r.y, band_w, H}, t.width, t.height))
      p.image(t, piece.dest, piece.src, band_tint);
  if (auto t = tex("corner_1"); t.valid()) {
    const float cw = 150 * k, ch = 108 * k, mx = 52 * k, my = 14 * k;
    const float iw = static_cast<float>(t.width), ih = static_cast<float>(t.height);
    const eng::Color tint = eng::colors::WHITE.with_alpha(0.55f);
    p.image(t, {r.x + mx, r.y + my, cw, ch}, {0, 0, iw, ih}, tint);
    // One corner picture serves all four corners. A mirrored source starts at the far edge and
    // runs back with a negative size.
    p.image(t, {r.x + W - mx - cw, r.y + my, cw, ch}, {iw, 0, -iw, ih}, tint);
    p.image(t, {r.x + mx, r.y + H - my - ch, cw, ch}, {0, ih, iw, -ih}, tint);
    p.image(t, {r.x + W - mx - cw, r.y + H - my - ch, cw, ch}, {iw, ih, -iw, -ih}, tint);
  }
}

UiDeco::Divider::Divider(float h) : eng::Control("Divider"), h_(h) {
  set_mouse_filter(MouseFilter::IGNORE);
  // The whole rule is drawn at 0.85, the plain line as much as the image.
  set_self_modulate(eng::colors::WHITE.with_alpha(0.85f));
}

void UiDeco::Divider::paint(eng::GuiPainter& p) {
  const eng::Rect2 r = global_rect();
  const eng::GuiImage t = tex("div_1");
  if (!t.valid()) {
    p.rect({r.x, r.y + (r.h - 3) / 2, r.w, 3}, RULE);
    return;
  }
  // The pieces are relative to the rule's own corner, hence the shift by r.
  for (const Piece& piece : divider_pieces(r.w, r.h, t.width, t.height))
    p.image(t, {r.x + piece.dest.x, r.y + piece.dest.y, piece.dest.w, piece.dest.h}, piece.src, eng::colors::WHITE);
}

std::unique_ptr<eng::TextureRect> UiDeco::paint(const std::string& name, float width, float height, float alpha) {
  auto t = std::make_unique<eng::TextureRect>(tex("paint_" + name), "Paint");
  t->set_expand(true);
  t->set_stretch(eng::TextureRect::Stretch::SCALE);
  t->set_custom_minimum_size({width, height});
  t->set_modulate(eng::colors::WHITE.with_alpha(alpha));
  t->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
  return t;
}

}  // namespace game
