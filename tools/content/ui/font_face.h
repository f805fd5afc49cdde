#pragma once
// A cairo font face loaded from a font file by path, so the lettering never depends on which
// fonts the machine's font configuration would pick.
#include <cairo.h>

#include <string>

namespace uiart {

class FontFace {
 public:
  // Loads the file; ok() tells whether it worked, error() why not.
  explicit FontFace(const std::string& path);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  bool ok() const { return face_ != nullptr; }
  const std::string& error() const { return error_; }
  cairo_font_face_t* face() const { return face_; }

 private:
  cairo_font_face_t* face_ = nullptr;
  std::string error_;
};

// Appends to the current path the outline of a line of text at (x, baseline) with extra space
// between letters, and returns its advance width.
double text_path(cairo_t* cr, const FontFace& font, double size, const std::string& utf8, double x, double baseline,
                 double tracking);
double text_width(cairo_t* cr, const FontFace& font, double size, const std::string& utf8, double tracking);

}  // namespace uiart
