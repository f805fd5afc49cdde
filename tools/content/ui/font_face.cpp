/*
 * Opens a font file through FreeType, wraps it as a cairo face, and turns lines of UTF-8 text into
 * glyph outlines or widths. The constructor ties the FreeType objects to the cairo face, so they
 * go when its last reference does. Drawing and measuring share one layout pass, so a measured
 * width matches the drawn one.
 */
#include "font_face.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <vector>

namespace uiart {
namespace {

struct FtOwner {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
};

const cairo_user_data_key_t FT_KEY{};

// Also cleans up a half-built owner, hence the null checks. The face goes before the library,
// because closing the library frees its remaining faces.
void release(void* p) {
  auto* o = static_cast<FtOwner*>(p);
  if (o->face) FT_Done_Face(o->face);
  if (o->lib) FT_Done_FreeType(o->lib);
  delete o;
}

}  // namespace

FontFace::FontFace(const std::string& path) {
  auto* o = new FtOwner;
  if (FT_Init_FreeType(&o->lib) != 0) {
    error_ = "FreeType unavailable";
    release(o);
    return;
  }
  if (FT_New_Face(o->lib, path.c_str(), 0, &o->face) != 0) {
    error_ = "cannot open font " + path;
    release(o);
    return;
  }
  face_ = cairo_ft_font_face_create_for_ft_face(o->face, 0);
  // The FreeType face must outlive cairo's face: cairo releases it with the face.
  if (cairo_font_face_set_user_data(face_, &FT_KEY, o, release) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face_);
    face_ = nullptr;
    release(o);
    error_ = "cannot use font " + path;
  }
}

FontFace::~FontFace() {
  if (face_) cairo_font_face_destroy(face_);
}

namespace {

std::vector<cairo_glyph_t> layout(cairo_t* cr, const FontFace& font, double size, const std::string& utf8, double x,
                                  double baseline, double tracking, double& width) {
  cairo_save(cr);
  cairo_set_font_face(cr, font.face());
  cairo_set_font_size(cr, size);
  cairo_font_options_t* opt = cairo_font_options_create();
  // Without hinting, advances are not rounded to whole pixels, so spacing scales evenly with the
  // size.
  cairo_font_options_set_hint_style(opt, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, opt);
  cairo_font_options_destroy(opt);
  cairo_scaled_font_t* sf = cairo_get_scaled_font(cr);
  cairo_glyph_t* glyphs = nullptr;
  int n = 0;
  std::vector<cairo_glyph_t> out;
  width = 0;
  if (cairo_scaled_font_text_to_glyphs(sf, 0, 0, utf8.c_str(), int(utf8.size()), &glyphs, &n, nullptr, nullptr, nullptr) ==
      CAIRO_STATUS_SUCCESS) {
    double pen = x;
    for (int i = 0; i < n; ++i) {
      cairo_glyph_t g = glyphs[i];
      cairo_text_extents_t ext;
      cairo_scaled_font_glyph_extents(sf, &glyphs[i], 1, &ext);
      g.x = pen;
      g.y = baseline;
      out.push_back(g);
      // Tracking goes between glyphs but not after the last: three advances of 10 with tracking 2
      // give a width of 34. Empty text or a failed conversion leaves the width at 0.
      pen += ext.x_advance + (i + 1 < n ? tracking : 0);
    }
    width = pen - x;
  }
  cairo_glyph_free(glyphs);
  cairo_restore(cr);
  return out;
}

}  // namespace

double text_path(cairo_t* cr, const FontFace& font, double size, const std::string& utf8, double x, double baseline,
                 double tracking) {
  double width = 0;
  auto glyphs = layout(cr, font, size, utf8, x, baseline, tracking, width);
  cairo_save(cr);
  cairo_set_font_face(cr, font.face());
  cairo_set_font_size(cr, size);
  cairo_glyph_path(cr, glyphs.data(), int(glyphs.size()));
  // Restoring brings back the font settings but keeps the path, which cairo holds outside the
  // saved state.
  cairo_restore(cr);
  return width;
}

double text_width(cairo_t* cr, const FontFace& font, double size, const std::string& utf8, double tracking) {
  double width = 0;
  layout(cr, font, size, utf8, 0, 0, tracking, width);
  return width;
}

}  // namespace uiart
