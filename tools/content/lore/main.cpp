// lore_art: the lore atlas's pictures, drawn with cairo and written as WebP.
//   lore_art hud <out.webp>                   the 1672 x 941 atlas background with its map
//   lore_art card <stem> <art.webp> <out.webp> the wide card cut from a figure's art
//   lore_art silhouette <out.webp>            the neutral bust shown for a missing face
//   lore_art face <art.webp> <out.webp>        a head crop for a character folder
// Deterministic: the same sources give the same bytes.
#include <cairo.h>
#include <webp/decode.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/lore/lore_data.h"
#include "game/lore/lore_map.h"
#include "tools/content/kit/canvas.h"
#include "tools/content/kit/colour.h"
#include "tools/content/kit/image_out.h"
#include "tools/content/lore/neighbour_land.h"

namespace {

constexpr double PI = 3.14159265358979323846;

// The atlas's design space and map frame; the projection is the screen's own.
constexpr int HUD_W = 1672, HUD_H = 941;
constexpr double MAP_X = 22, MAP_Y = 128, MAP_W = 1028, MAP_H = 813;
double geo_x(double lon) { return 300 + 11.29 * (lon + 8.4); }
double geo_y(double lat) { return 412 - 8.1 * (lat - 11.9); }

using artkit::Rgb;

void set(cairo_t* cr, Rgb c, double a = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

// WebP through the generators' one output: lossy for opaque pictures, lossless with alpha kept
// otherwise. A .png name writes a PNG instead, for looking at a picture while working on it.
bool write_webp(cairo_surface_t* s, const std::string& path, bool alpha) {
  cairo_surface_flush(s);
  std::string err;
  if (path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0)
    err = artkit::write_png(s, path);
  else
    err = artkit::write_webp(s, path, 90, alpha);
  if (!err.empty()) std::fprintf(stderr, "lore_art: %s\n", err.c_str());
  return err.empty();
}

void ring_path(cairo_t* cr, std::span<const double> flat) {
  for (std::size_t i = 0; i + 1 < flat.size(); i += 2) {
    const double x = geo_x(flat[i]), y = geo_y(flat[i + 1]);
    if (i == 0)
      cairo_move_to(cr, x, y);
    else
      cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
}

using uiart::diamond;

constexpr Rgb NIGHT{0.02, 0.03, 0.08};
constexpr Rgb GOLD{1.0, 0.82, 0.38};
constexpr Rgb CREAM{0.97, 0.93, 0.84};

// A vertical band of gold diamonds, the same mirrored, for the map's left border strip.
void border_strip(cairo_t* cr, double x, double y, double w, double h) {
  cairo_rectangle(cr, x, y, w, h);
  set(cr, {0.05, 0.05, 0.09});
  cairo_fill(cr);
  const double cx = x + w / 2;
  cairo_set_line_width(cr, 1.2);
  set(cr, GOLD, 0.55);
  cairo_move_to(cr, x + 3.5, y);
  cairo_line_to(cr, x + 3.5, y + h);
  cairo_move_to(cr, x + w - 3.5, y);
  cairo_line_to(cr, x + w - 3.5, y + h);
  cairo_stroke(cr);
  for (double yy = y + 14; yy < y + h - 6; yy += 22) {
    diamond(cr, cx, yy, 5.5);
    set(cr, GOLD, 0.8);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    cairo_arc(cr, cx, yy + 11, 1.3, 0, 2 * PI);
    set(cr, GOLD, 0.5);
    cairo_fill(cr);
  }
}

int hud(const std::string& out) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, HUD_W, HUD_H);
  cairo_t* cr = cairo_create(s);

  // Night backdrop with a faint woven diagonal.
  cairo_pattern_t* bg = cairo_pattern_create_linear(0, 0, 0, HUD_H);
  cairo_pattern_add_color_stop_rgb(bg, 0, 0.045, 0.05, 0.11);
  cairo_pattern_add_color_stop_rgb(bg, 1, 0.025, 0.03, 0.07);
  cairo_set_source(cr, bg);
  cairo_paint(cr);
  cairo_pattern_destroy(bg);
  cairo_set_line_width(cr, 1);
  set(cr, GOLD, 0.025);
  for (double d = -HUD_H; d < HUD_W; d += 18) {
    cairo_move_to(cr, d, 0);
    cairo_line_to(cr, d + HUD_H, HUD_H);
  }
  cairo_stroke(cr);
  // Header band and its rule.
  cairo_rectangle(cr, 0, 0, HUD_W, MAP_Y);
  set(cr, NIGHT, 0.45);
  cairo_fill(cr);
  set(cr, GOLD, 0.5);
  cairo_rectangle(cr, 0, MAP_Y - 3, HUD_W, 1.5);
  cairo_fill(cr);

  // The map.
  cairo_save(cr);
  cairo_rectangle(cr, MAP_X, MAP_Y, MAP_W, MAP_H);
  cairo_clip(cr);
  cairo_pattern_t* sea = cairo_pattern_create_radial(536, 520, 40, 536, 534, 700);
  cairo_pattern_add_color_stop_rgb(sea, 0, 0.07, 0.21, 0.28);
  cairo_pattern_add_color_stop_rgb(sea, 1, 0.02, 0.07, 0.12);
  cairo_set_source(cr, sea);
  cairo_paint(cr);
  cairo_pattern_destroy(sea);
  // Graticule every 10 degrees, the equator and the tropics a little brighter.
  cairo_set_line_width(cr, 1);
  for (int lon = -40; lon <= 60; lon += 10) {
    cairo_move_to(cr, geo_x(lon), MAP_Y);
    cairo_line_to(cr, geo_x(lon), MAP_Y + MAP_H);
  }
  for (int lat = -60; lat <= 50; lat += 10) {
    cairo_move_to(cr, MAP_X, geo_y(lat));
    cairo_line_to(cr, MAP_X + MAP_W, geo_y(lat));
  }
  set(cr, CREAM, 0.06);
  cairo_stroke(cr);
  const double dashes[] = {6, 6};
  cairo_set_dash(cr, dashes, 2, 0);
  for (double lat : {0.0, 23.44, -23.44}) {
    cairo_move_to(cr, MAP_X, geo_y(lat));
    cairo_line_to(cr, MAP_X + MAP_W, geo_y(lat));
  }
  set(cr, CREAM, 0.13);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);

  // Neighbouring lands: dim, with a soft coast.
  for (const auto& ring : lore_art::NEIGHBOUR_LAND) {
    ring_path(cr, ring);
    set(cr, {0.1, 0.32, 0.38}, 0.25);
    cairo_set_line_width(cr, 6);
    cairo_stroke_preserve(cr);
    set(cr, {0.26, 0.25, 0.23});
    cairo_fill_preserve(cr);
    set(cr, {0.12, 0.11, 0.1}, 0.8);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
  }
  // Africa: a glow along the coast, then the countries in earth colours from the Sahara's sand
  // to the green of the forests and back to the dry south.
  for (int pass = 0; pass < 3; ++pass)
    for (const auto& c : game::LoreMap::COUNTRIES)
      for (const auto& ring : c.rings) {
        ring_path(cr, ring);
        set(cr, {0.35, 0.85, 0.9}, 0.05 + 0.03 * pass);
        cairo_set_line_width(cr, 18 - 6 * pass);
        cairo_stroke(cr);
      }
  cairo_pattern_t* earth = cairo_pattern_create_linear(0, geo_y(37), 0, geo_y(-35));
  cairo_pattern_add_color_stop_rgb(earth, 0.0, 0.80, 0.64, 0.42);
  cairo_pattern_add_color_stop_rgb(earth, 0.33, 0.78, 0.60, 0.36);
  cairo_pattern_add_color_stop_rgb(earth, 0.5, 0.48, 0.54, 0.30);
  cairo_pattern_add_color_stop_rgb(earth, 0.62, 0.44, 0.52, 0.29);
  cairo_pattern_add_color_stop_rgb(earth, 0.8, 0.62, 0.56, 0.34);
  cairo_pattern_add_color_stop_rgb(earth, 1.0, 0.66, 0.54, 0.36);
  std::size_t k = 0;
  for (const auto& c : game::LoreMap::COUNTRIES) {
    for (const auto& ring : c.rings) {
      ring_path(cr, ring);
      cairo_set_source(cr, earth);
      cairo_fill_preserve(cr);
      // A faint tone per country so neighbours read apart.
      const double tone = static_cast<double>((k * 37) % 7) / 6.0;
      cairo_set_source_rgba(cr, tone > 0.5 ? 1 : 0, tone > 0.5 ? 0.95 : 0, tone > 0.5 ? 0.85 : 0, 0.035 + 0.03 * std::abs(tone - 0.5));
      cairo_fill(cr);
    }
    ++k;
  }
  cairo_pattern_destroy(earth);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (const auto& c : game::LoreMap::COUNTRIES)
    for (const auto& ring : c.rings) {
      ring_path(cr, ring);
      set(cr, {0.28, 0.19, 0.1}, 0.7);
      cairo_set_line_width(cr, 1.1);
      cairo_stroke(cr);
    }
  // Vignette toward the frame.
  cairo_pattern_t* vig = cairo_pattern_create_radial(536, 534, 300, 536, 534, 720);
  cairo_pattern_add_color_stop_rgba(vig, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(vig, 1, 0.01, 0.02, 0.05, 0.55);
  cairo_set_source(cr, vig);
  cairo_paint(cr);
  cairo_pattern_destroy(vig);
  cairo_restore(cr);

  // The frame: the left strip, a double gold rule round the map, diamonds at its corners.
  border_strip(cr, 0, MAP_Y, MAP_X, MAP_H);
  cairo_set_line_width(cr, 2);
  set(cr, GOLD, 0.85);
  cairo_rectangle(cr, MAP_X + 1, MAP_Y + 1, MAP_W - 2, MAP_H + 4);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 1);
  set(cr, GOLD, 0.35);
  cairo_rectangle(cr, MAP_X + 7.5, MAP_Y + 7.5, MAP_W - 15, MAP_H - 15);
  cairo_stroke(cr);
  for (double x : {MAP_X + 7.5, MAP_X + MAP_W - 7.5})
    for (double y : {MAP_Y + 7.5, MAP_Y + MAP_H - 7.5}) {
      diamond(cr, x, y, 6);
      set(cr, GOLD, 0.9);
      cairo_fill(cr);
    }
  // The panel beside the map: a gold rule and a quiet woven field.
  cairo_rectangle(cr, MAP_X + MAP_W, MAP_Y, HUD_W - MAP_X - MAP_W, HUD_H - MAP_Y);
  set(cr, {0.03, 0.035, 0.075}, 0.7);
  cairo_fill(cr);
  set(cr, GOLD, 0.6);
  cairo_rectangle(cr, MAP_X + MAP_W + 2, MAP_Y, 1.5, HUD_H - MAP_Y);
  cairo_fill(cr);
  for (double y = MAP_Y + 30; y < HUD_H; y += 60)
    for (double x = 1090; x < HUD_W - 10; x += 60) {
      diamond(cr, x, y, 3);
      set(cr, GOLD, 0.05);
      cairo_fill(cr);
    }

  cairo_destroy(cr);
  const bool ok = write_webp(s, out, false);
  cairo_surface_destroy(s);
  return ok ? 0 : 1;
}

// The figure's art as a cairo surface (premultiplied), or null.
cairo_surface_t* load_webp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  int w = 0, h = 0;
  std::uint8_t* rgba = WebPDecodeRGBA(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), &w, &h);
  if (!rgba) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  unsigned char* d = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* p = rgba + (static_cast<std::size_t>(y) * w + x) * 4;
      const unsigned a = p[3];
      const std::uint32_t px = (a << 24) | ((p[0] * a + 127) / 255 << 16) | ((p[1] * a + 127) / 255 << 8) | ((p[2] * a + 127) / 255);
      std::memcpy(d + y * stride + x * 4, &px, 4);
    }
  cairo_surface_mark_dirty(s);
  WebPFree(rgba);
  return s;
}

// A wide card, 868 x 400 (the round portrait of the dossier samples an ellipse of 0.23 x 0.5 of
// it, a circle at this shape): the figure's head and shoulders centred on a ground of its colour.
int card(const std::string& stem, const std::string& art_path, const std::string& out) {
  constexpr int W = 868, H = 400;
  Rgb col{0.85, 0.62, 0.3};  // Léoparde has no lore entry
  const int i = game::LoreData::index_of(stem);
  if (const game::LoreEntry* e = game::LoreData::at(i)) col = {e->color.r, e->color.g, e->color.b};
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
  cairo_t* cr = cairo_create(s);
  cairo_pattern_t* g = cairo_pattern_create_radial(W / 2.0, H * 0.45, 20, W / 2.0, H / 2.0, W * 0.6);
  cairo_pattern_add_color_stop_rgb(g, 0, col.r * 0.55 + 0.05, col.g * 0.55 + 0.05, col.b * 0.55 + 0.07);
  cairo_pattern_add_color_stop_rgb(g, 1, col.r * 0.12 + 0.02, col.g * 0.12 + 0.02, col.b * 0.12 + 0.05);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
  // Rays behind the figure.
  for (int k = 0; k < 24; ++k) {
    const double a0 = k * 2 * PI / 24, a1 = a0 + PI / 48;
    cairo_move_to(cr, W / 2.0, H * 0.42);
    cairo_line_to(cr, W / 2.0 + 900 * std::cos(a0), H * 0.42 + 900 * std::sin(a0));
    cairo_line_to(cr, W / 2.0 + 900 * std::cos(a1), H * 0.42 + 900 * std::sin(a1));
    cairo_close_path(cr);
    set(cr, col, 0.07);
    cairo_fill(cr);
  }
  if (cairo_surface_t* art = load_webp(art_path)) {
    const double aw = cairo_image_surface_get_width(art), ah = cairo_image_surface_get_height(art);
    // The head (0.5 W, 0.24 H of the art, 0.55 W across) lands on the card's centre, 240 across.
    const double k = 240.0 / (0.55 * aw);
    cairo_save(cr);
    cairo_translate(cr, W / 2.0 - 0.5 * aw * k, H / 2.0 - 0.24 * ah * k);
    cairo_scale(cr, k, k);
    cairo_set_source_surface(cr, art, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(art);
  } else {
    std::fprintf(stderr, "lore_art: %s: no art at %s, card without figure\n", stem.c_str(), art_path.c_str());
  }
  cairo_pattern_t* shade = cairo_pattern_create_linear(0, H * 0.6, 0, H);
  cairo_pattern_add_color_stop_rgba(shade, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(shade, 1, 0.01, 0.01, 0.04, 0.6);
  cairo_set_source(cr, shade);
  cairo_paint(cr);
  cairo_pattern_destroy(shade);
  cairo_destroy(cr);
  const bool ok = write_webp(s, out, false);
  cairo_surface_destroy(s);
  return ok ? 0 : 1;
}

// A square head crop of a figure's art, for the character folders of the figures announced
// for later (the fighters' folders have their own).
int face(const std::string& art_path, const std::string& out) {
  constexpr int W = 256;
  cairo_surface_t* art = load_webp(art_path);
  if (!art) {
    std::fprintf(stderr, "lore_art: no art at %s\n", art_path.c_str());
    return 1;
  }
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, W);
  cairo_t* cr = cairo_create(s);
  const double aw = cairo_image_surface_get_width(art), ah = cairo_image_surface_get_height(art);
  const double k = 200.0 / (0.55 * aw);
  cairo_translate(cr, W / 2.0 - 0.5 * aw * k, W / 2.0 - 0.24 * ah * k);
  cairo_scale(cr, k, k);
  cairo_set_source_surface(cr, art, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(art);
  const bool ok = write_webp(s, out, true);
  cairo_surface_destroy(s);
  return ok ? 0 : 1;
}

// A neutral bust, light grey on transparent, for the callers to tint.
int silhouette(const std::string& out) {
  constexpr int W = 512, H = 640;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
  cairo_t* cr = cairo_create(s);
  set(cr, {0.92, 0.92, 0.95});
  cairo_save(cr);
  cairo_translate(cr, W / 2.0, 215);
  cairo_scale(cr, 1, 1.22);
  cairo_arc(cr, 0, 0, 98, 0, 2 * PI);
  cairo_restore(cr);
  cairo_fill(cr);
  cairo_rectangle(cr, W / 2.0 - 46, 300, 92, 80);
  cairo_fill(cr);
  cairo_move_to(cr, 40, H);
  cairo_curve_to(cr, 40, 430, 150, 375, W / 2.0, 372);
  cairo_curve_to(cr, W - 150, 375, W - 40, 430, W - 40, H);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_destroy(cr);
  const bool ok = write_webp(s, out, true);
  cairo_surface_destroy(s);
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> a(argv + 1, argv + argc);
  if (a.size() == 2 && a[0] == "hud") return hud(a[1]);
  if (a.size() == 4 && a[0] == "card") return card(a[1], a[2], a[3]);
  if (a.size() == 2 && a[0] == "silhouette") return silhouette(a[1]);
  if (a.size() == 3 && a[0] == "face") return face(a[1], a[2]);
  std::fprintf(stderr, "usage: lore_art hud <out> | card <stem> <art> <out> | silhouette <out> | face <art> <out>\n");
  return 2;
}
