// The lettered art: the game's logo, the maker's logo and the "VS" emblem; and the select
// backdrop.
#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <memory>

#include "menu_art.h"

namespace menuart {

namespace {

constexpr double PI = 3.14159265358979323846;

// A font face from a file, alive as long as the object.
class Face {
 public:
  explicit Face(const std::string& path) {
    // If either FreeType step fails, face_ stays null. The makers below test get() for that and
    // return a message instead of drawing.
    if (FT_Init_FreeType(&lib_) != 0) return;
    if (FT_New_Face(lib_, path.c_str(), 0, &ft_) != 0) {
      // Cleared so that the destructor does not release a face that was never opened; lib_ is
      // still released there.
      ft_ = nullptr;
      return;
    }
    face_ = cairo_ft_font_face_create_for_ft_face(ft_, 0);
  }
  ~Face() {
    // Released in the reverse order of creation, because the cairo face refers to ft_ and ft_
    // belongs to lib_. The null checks cover a constructor that stopped early.
    if (face_) cairo_font_face_destroy(face_);
    if (ft_) FT_Done_Face(ft_);
    if (lib_) FT_Done_FreeType(lib_);
  }
  // A copy would release the same three handles a second time.
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;
  cairo_font_face_t* get() const { return face_; }

 private:
  FT_Library lib_ = nullptr;
  FT_Face ft_ = nullptr;
  cairo_font_face_t* face_ = nullptr;
};

// Metallic gold over the current path (kept), lit from the top.
void gold(cairo_t* cr, double y0, double y1) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  // The colour drops from bright to dark between 0.45 and 0.55, which reads as a horizon reflected
  // in metal. For y0 = 110 and y1 = 300 that band runs from 195.5 to 214.5.
  cairo_pattern_add_color_stop_rgb(p, 0.0, 1.0, 0.95, 0.7);
  cairo_pattern_add_color_stop_rgb(p, 0.45, 1.0, 0.82, 0.32);
  cairo_pattern_add_color_stop_rgb(p, 0.55, 0.78, 0.5, 0.14);
  cairo_pattern_add_color_stop_rgb(p, 1.0, 1.0, 0.78, 0.3);
  cairo_set_source(cr, p);
  // The path survives the fill so that the caller can stroke a rim on it. A caller that is done
  // with the path has to clear it.
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
}

// The text's path centred on (cx, baseline), `size` high; returns its width.
double text_path(cairo_t* cr, cairo_font_face_t* face, const std::string& text, double cx, double baseline,
                 double size, double spacing = 0) {
  // Only adds outlines to the current path and draws nothing. The path should be empty on entry,
  // since anything left in it would be filled and stroked with the letters.
  cairo_set_font_face(cr, face);
  cairo_set_font_size(cr, size);
  double total = 0;
  std::vector<std::pair<std::string, double>> glyphs;
  // Letter by letter, so letter spacing can be added (UTF-8 sequences kept whole).
  for (std::size_t i = 0; i < text.size();) {
    // The lead byte gives the length of the sequence: "É" is 0xC3 0x89 in UTF-8, so n becomes 2.
    // Half a sequence would be invalid text, and that puts the cairo context into an error state.
    std::size_t n = 1;
    const unsigned char ch = static_cast<unsigned char>(text[i]);
    if (ch >= 0xF0) n = 4;
    else if (ch >= 0xE0) n = 3;
    else if (ch >= 0xC0) n = 2;
    const std::string g = text.substr(i, n);
    cairo_text_extents_t e;
    cairo_text_extents(cr, g.c_str(), &e);
    glyphs.emplace_back(g, e.x_advance);
    total += e.x_advance + spacing;
    i += n;
  }
  // The loop adds spacing after each letter, but it belongs only between letters. For "VS" at -10
  // the sum holds -20, and this brings it back to -10.
  total -= spacing;
  double x = cx - total / 2;
  for (const auto& [g, adv] : glyphs) {
    cairo_move_to(cr, x, baseline);
    cairo_text_path(cr, g.c_str());
    x += adv + spacing;
  }
  return total;
}

}  // namespace

// Paints from back to front: brush stroke, dark outline, gold, thin brown rim, then the diamonds.
// The letters are laid out once and the same path serves all three text layers, so it must be
// preserved until the last stroke.
std::string make_logo(const std::string& out, const std::string& serif_font) {
  Face face(serif_font);
  if (!face.get()) return "font not readable: " + serif_font;
  Canvas c(1800, 400);
  cairo_t* cr = c.cr();
  // A red brush stroke under the name.
  cairo_set_source_rgba(cr, 0.72, 0.16, 0.12, 0.95);
  cairo_move_to(cr, 190, 300);
  cairo_curve_to(cr, 600, 270, 1150, 320, 1610, 282);
  cairo_line_to(cr, 1600, 330);
  cairo_curve_to(cr, 1150, 360, 580, 318, 200, 345);
  cairo_close_path(cr);
  cairo_fill(cr);
  const double width = text_path(cr, face.get(), "LÉGENDES", 900, 290, 220, 10);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_source_rgb(cr, 0.05, 0.03, 0.07);
  // A stroke is centred on the outline, so 11 of the 22 pixels lie outside the letters. The gold
  // painted next hides the inner half.
  cairo_set_line_width(cr, 22);
  cairo_stroke_preserve(cr);
  gold(cr, 110, 300);
  cairo_set_source_rgba(cr, 0.42, 0.22, 0.06, 1);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // Two small diamonds, the woven motif, at either end.
  for (double x : {900 - width / 2 - 70, 900 + width / 2 + 70}) {
    cairo_move_to(cr, x, 160);
    cairo_line_to(cr, x + 34, 200);
    cairo_line_to(cr, x, 240);
    cairo_line_to(cr, x - 34, 200);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.05, 0.03, 0.07);
    cairo_set_line_width(cr, 12);
    cairo_stroke_preserve(cr);
    gold(cr, 160, 240);
    // gold() keeps the path; without this the first diamond would be outlined and filled again
    // together with the second.
    cairo_new_path(cr);
  }
  return c.save_png(out);
}

std::string make_maker_logo(const std::string& out, const std::string& sans_font) {
  Face face(sans_font);
  if (!face.get()) return "font not readable: " + sans_font;
  Canvas c(1920, 1080);
  cairo_t* cr = c.cr();
  const double cx = 960, cy = 430;
  // A round seal with a bird in flight.
  cairo_set_source_rgb(cr, 0.12, 0.1, 0.16);
  // cairo_arc draws a line from the current point if there is one. Each stroke or fill here
  // empties the path first, so the circles get no stray connecting line.
  cairo_arc(cr, cx, cy, 170, 0, 2 * PI);
  cairo_set_line_width(cr, 16);
  cairo_stroke(cr);
  cairo_arc(cr, cx, cy, 140, 0, 2 * PI);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  // Along the top from wing tip to wing tip, then back along the underside. The points mirror each
  // other about cx.
  cairo_move_to(cr, cx - 110, cy + 10);
  cairo_curve_to(cr, cx - 60, cy - 70, cx - 20, cy - 40, cx, cy + 10);
  cairo_curve_to(cr, cx + 20, cy - 40, cx + 60, cy - 70, cx + 110, cy + 10);
  cairo_curve_to(cr, cx + 60, cy - 20, cx + 20, cy + 10, cx, cy + 60);
  cairo_curve_to(cr, cx - 20, cy + 10, cx - 60, cy - 20, cx - 110, cy + 10);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.72, 0.16, 0.12);
  cairo_arc(cr, cx, cy - 58, 18, 0, 2 * PI);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.12, 0.1, 0.16);
  text_path(cr, face.get(), "BRENQUIL", cx, 760, 120, 24);
  cairo_fill(cr);
  cairo_set_source_rgba(cr, 0.12, 0.1, 0.16, 0.7);
  text_path(cr, face.get(), "JEUX", cx, 840, 44, 30);
  cairo_fill(cr);
  return c.save_png(out);
}

std::string make_vs(const std::string& out, const std::string& sans_font) {
  Face face(sans_font);
  if (!face.get()) return "font not readable: " + sans_font;
  Canvas c(700, 450);
  cairo_t* cr = c.cr();
  // A lightning bolt behind the letters.
  cairo_move_to(cr, 420, 20);
  cairo_line_to(cr, 300, 210);
  cairo_line_to(cr, 380, 215);
  cairo_line_to(cr, 250, 430);
  cairo_line_to(cr, 470, 180);
  cairo_line_to(cr, 390, 175);
  cairo_line_to(cr, 500, 20);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 0.05, 0.03, 0.07);
  // Outlined before it is filled, so the red covers the inner half and 7 pixels of dark edge
  // remain outside.
  cairo_set_line_width(cr, 14);
  cairo_stroke_preserve(cr);
  cairo_set_source_rgb(cr, 0.72, 0.16, 0.12);
  cairo_fill(cr);
  cairo_save(cr);
  // Slanted letters.
  cairo_matrix_t shear;
  // Maps x to x - 0.18 * y + 60. At the baseline, y = 345, that shifts by about -2, and at y = 110
  // by about +40, so the tops lean right while the feet stay in place.
  cairo_matrix_init(&shear, 1, 0, -0.18, 1, 60, 0);
  cairo_transform(cr, &shear);
  text_path(cr, face.get(), "VS", 350, 345, 330, -10);
  // The path is not part of the saved state, so the slanted letters remain. The strokes and the
  // gradient that follow are then measured in plain canvas units.
  cairo_restore(cr);
  cairo_set_source_rgb(cr, 0.05, 0.03, 0.07);
  cairo_set_line_width(cr, 26);
  cairo_stroke_preserve(cr);
  gold(cr, 110, 345);
  cairo_set_source_rgb(cr, 1.0, 0.95, 0.7);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  return c.save_png(out);
}

// The select backdrop: a hall hung with woven cloths between pillars, lit from below.
std::string make_select_bg(const std::string& out) {
  Canvas c(1920, 1080);
  cairo_t* cr = c.cr();
  // A fixed seed, so the stars fall in the same places on each run.
  Random rnd(67);
  vgrad(cr, 0, 0, 1920, 1080, {{0, hex(0x0a0820)}, {0.6, hex(0x1c1440)}, {1, hex(0x2a1a30)}});
  for (int i = 0; i < 6; ++i) {
    // Cloth centres run from 160 to 1760. Each cloth covers x - 90 to x + 90 and the pillar x +
    // 130 to x + 190, which leaves 40 pixels on both sides of the pillar. The last pillar starts
    // at 1890 and is cut by the right edge.
    const double x = 160 + i * 320;
    // Cloth: woven bands of indigo, gold and red.
    for (int k = 0; k < 14; ++k) {
      const Rgb cols[] = {hex(0x1c1a52), hex(0xe0b040), hex(0xb8281e), hex(0x1a6a40)};
      set(cr, cols[(k + i) % 4], 0.85);
      // Bands start 52 apart and are 26, 34 or 42 high, so the gaps between them are 26, 18 or 10.
      cairo_rectangle(cr, x - 90, 80 + k * 52, 180, 26 + (k % 3) * 8);
      cairo_fill(cr);
    }
    for (int k = 0; k < 12; ++k) {
      set(cr, hex(0xf0d890), 0.8);
      // The diamonds repeat every 62 pixels against 52 for the bands, so they land on a different
      // part of the weave each time.
      const double y = 100 + k * 62;
      cairo_move_to(cr, x, y);
      cairo_line_to(cr, x + 16, y + 16);
      cairo_line_to(cr, x, y + 32);
      cairo_line_to(cr, x - 16, y + 16);
      cairo_close_path(cr);
      cairo_fill(cr);
    }
    // Pillar between cloths.
    vgrad(cr, x + 130, 0, 60, 1080, {{0, hex(0x3a2418)}, {1, hex(0x1a100c)}});
  }
  // Painted after the pillars, which run the full height, so that the floor covers their feet. The
  // glow comes later still and lights floor and cloths alike.
  vgrad(cr, 0, 860, 1920, 220, {{0, hex(0x2a1a14)}, {1, hex(0x0a0606)}});
  radial_glow(cr, 960, 1000, 900, hex(0xffa040), 0.35);
  stars(cr, 1920, 60, 80, rnd, 0.5);
  return c.save_webp(out, 88);
}

}  // namespace menuart
