// ui_art: generates the interface images (touch controls, decorations, name logos, lore
// portraits) from the sources in content/ui. The stage previews come with the stages' own art
// (tools/content/stages).
//
//   ui_art <group> <content/ui> <resource root> <stamp file> [name]
//     group: touch | deco | names | lore | select (name = the portrait's stem)
//   ui_art topng <in.webp> <out.png>     developer aid: look at a WebP output
//   ui_art sheet <out.png> <cell> <columns> <image>...
//                                        developer aid: a contact sheet on a chequered ground
//   ui_art avatars <out.png> <image>...  developer aid: each lore picture as the avatar drawer
//                                        cuts it (gold ring, navy disc, circle from the art)
#include <cairo.h>
#include <webp/decode.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <fstream>
#include <iostream>
#include <iterator>

#include "art.h"

namespace uiart {

// Writes the canvas under its resource path and reports failure through the returned text, which
// is empty on success. The extension picks the format: a path ending in ".png" becomes PNG,
// anything else WebP. The path joins the written list only after a successful save, and main
// copies that list into the stamp file.
std::string Job::save(const Canvas& c, const std::string& res_path, float quality) {
  const std::string path = out(res_path);
  const bool png = res_path.size() > 4 && res_path.compare(res_path.size() - 4, 4, ".png") == 0;
  std::string err = png ? c.save_png(path) : c.save_webp(path, quality, quality >= 100);
  if (err.empty()) written.push_back(res_path);
  return err;
}

// Callers test err, not the returned value. Success leaves err untouched, so it must be empty on
// entry, or a good read looks like a failure.
nlohmann::json read_json(const std::string& path, std::string& err) {
  std::ifstream f(path);
  if (!f) {
    err = "cannot read " + path;
    return {};
  }
  // The third argument turns exceptions off, so malformed text comes back as a discarded value and
  // can be reported with the file name.
  auto j = nlohmann::json::parse(f, nullptr, false);
  if (j.is_discarded()) {
    err = "bad JSON in " + path;
    return {};
  }
  return j;
}

// Accepts a hex string or an array of exactly three numbers, which are taken as they stand without
// scaling or clamping. Null, a wrong length or a non-number element gives the fallback, so an
// optional setting can be passed in unchecked.
Rgb rgb_of(const nlohmann::json& v, Rgb fallback) {
  if (v.is_string()) return hex(v.get<std::string>());
  if (!v.is_array() || v.size() != 3) return fallback;
  for (const auto& e : v)
    if (!e.is_number()) return fallback;
  return {v[0].get<double>(), v[1].get<double>(), v[2].get<double>()};
}

// Fills the current path and keeps it for further strokes. y0 and y1 place the gradient; bright
// affects the top stop alone. With y0 = 100 and y1 = 200 the horizon lies between 152 and 156.
void gold_fill(cairo_t* cr, const Palette& pal, double y0, double y1, double bright) {
  // Bright top, a hard horizon just under the middle, warm deep bottom: polished metal.
  use(cr, linear(0, y0, 0, y1,
                 {{0.0, lighten(pal.gold_hi, 0.3 * bright)},
                  {0.38, pal.gold},
                  {0.52, mix(pal.gold, pal.gold_deep, 0.55)},
                  {0.56, mix(pal.gold, pal.gold_hi, 0.35)},
                  {1.0, mix(pal.gold_deep, pal.gold, 0.25)}}));
  cairo_fill_preserve(cr);
}

namespace {

// Loads a PNG or WebP file into a new canvas; nullptr when it cannot.
std::unique_ptr<Canvas> load_image(const std::string& in) {
  if (in.size() > 4 && in.compare(in.size() - 4, 4, ".png") == 0) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(in.c_str());
    // Cairo reports a failed load through the surface's status instead of a null pointer, and the
    // error surface is still released.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(s);
      return nullptr;
    }
    auto c = std::make_unique<Canvas>(cairo_image_surface_get_width(s), cairo_image_surface_get_height(s));
    cairo_set_source_surface(c->cr(), s, 0, 0);
    cairo_paint(c->cr());
    cairo_surface_destroy(s);
    return c;
  }
  std::ifstream f(in, std::ios::binary);
  // A file that did not open yields an empty buffer, which the decoder refuses, so missing and
  // damaged files both end as nullptr.
  std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  int w = 0, h = 0;
  uint8_t* px = WebPDecodeBGRA(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &w, &h);
  if (!px) return nullptr;
  auto cp = std::make_unique<Canvas>(w, h);
  Canvas& c = *cp;
  // Cairo has to finish pending drawing before its pixels are written directly, and mark_dirty
  // below tells it that they changed.
  cairo_surface_flush(c.surface());
  uint8_t* dst = cairo_image_surface_get_data(c.surface());
  const int stride = cairo_image_surface_get_stride(c.surface());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* s = px + (size_t(y) * w + x) * 4;
      uint8_t* d = dst + size_t(y) * stride + size_t(x) * 4;
      const unsigned a = s[3];
      // WebP delivers straight alpha while cairo blends premultiplied colour, so the colour bytes
      // are multiplied by alpha. Adding 127 rounds to nearest: 200 at alpha 128 gives (25600 +
      // 127) / 255 = 100.
      for (int k = 0; k < 3; ++k) d[k] = uint8_t((s[k] * a + 127) / 255);
      d[3] = uint8_t(a);
    }
  cairo_surface_mark_dirty(c.surface());
  WebPFree(px);
  return cp;
}

// The result is the process exit code: 0 on success, 1 when decoding or saving fails.
int to_png(const std::string& in, const std::string& out) {
  auto c = load_image(in);
  if (!c) {
    std::cerr << "[ui_art] cannot decode " << in << "\n";
    return 1;
  }
  const std::string err = c->save_png(out);
  if (!err.empty()) std::cerr << "[ui_art] " << err << "\n";
  return err.empty() ? 0 : 1;
}

// Places images row by row, rounding the row count up: 7 files in 3 columns need 3 rows. cols must
// be at least 1 because it is a divisor; main ensures that. An unreadable image is skipped but
// keeps its empty cell, so the others stay at their expected positions.
int sheet(const std::string& out, int cell, int cols, const std::vector<std::string>& files) {
  const int n = int(files.size());
  const int rows = (n + cols - 1) / cols;
  Canvas c(cols * cell, rows * cell);
  cairo_t* cr = c.cr();
  for (int y = 0; y < rows * cell; y += 16)
    for (int x = 0; x < cols * cell; x += 16) {
      const bool dark = ((x / 16) + (y / 16)) % 2;
      cairo_set_source_rgb(cr, dark ? 0.28 : 0.36, dark ? 0.3 : 0.38, dark ? 0.34 : 0.42);
      cairo_rectangle(cr, x, y, 16, 16);
      cairo_fill(cr);
    }
  for (int i = 0; i < n; ++i) {
    auto img = load_image(files[size_t(i)]);
    if (!img) continue;
    // The smaller ratio fits the image inside a 4 pixel margin without distortion. In a 128 cell a
    // 240 x 60 image gets k = 0.5, becomes 120 x 30 and starts 4 from the left and 49 from the
    // top.
    const double k = std::min(double(cell - 8) / img->width(), double(cell - 8) / img->height());
    cairo_save(cr);
    cairo_translate(cr, (i % cols) * cell + (cell - img->width() * k) / 2, (i / cols) * cell + (cell - img->height() * k) / 2);
    cairo_scale(cr, k, k);
    cairo_set_source_surface(cr, img->surface(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
  }
  const std::string err = c.save_png(out);
  if (!err.empty()) std::cerr << "[ui_art] " << err << "\n";
  return err.empty() ? 0 : 1;
}

bool load_palette(const std::string& content_dir, Palette& pal, std::string& err) {
  auto j = read_json(content_dir + "/colours.json", err);
  if (!err.empty()) return false;
  // Pairs a JSON key with its destination, so one loop checks and fills the palette. A key that is
  // missing or not an array stops the load; hex strings are therefore refused here although rgb_of
  // takes them.
  struct Field {
    const char* key;
    Rgb* dst;
  } fields[] = {{"gold", &pal.gold},         {"gold_hi", &pal.gold_hi},     {"gold_deep", &pal.gold_deep},
                {"bronze", &pal.bronze},     {"navy", &pal.navy},           {"night", &pal.night},
                {"indigo", &pal.indigo},     {"indigo_hi", &pal.indigo_hi}, {"ink", &pal.ink},
                {"cream", &pal.cream},       {"clay", &pal.clay},           {"kente_red", &pal.kente_red},
                {"kente_green", &pal.kente_green}};
  for (auto& f : fields) {
    if (!j.contains(f.key) || !j[f.key].is_array()) {
      err = std::string("colour missing in colours.json: ") + f.key;
      return false;
    }
    *f.dst = rgb_of(j[f.key]);
  }
  return true;
}

// Draws each art the way the profile avatar is drawn: a ring, a disc, and the circle at
// (W / 2, 0.24 H) of diameter 0.55 W cut from the art.
int avatars(const std::string& out, const std::vector<std::string>& files) {
  const int cell = 200, cols = 7;
  const int n = int(files.size()), rows = (n + cols - 1) / cols;
  Canvas c(cols * cell, rows * cell);
  cairo_t* cr = c.cr();
  cairo_set_source_rgb(cr, 0.12, 0.12, 0.16);
  cairo_paint(cr);
  for (int i = 0; i < n; ++i) {
    auto img = load_image(files[size_t(i)]);
    if (!img) continue;
    const double cx = (i % cols) * cell + cell / 2.0, cy = (i / cols) * cell + cell / 2.0, r = 80;
    circle(cr, cx, cy, r + std::max(3.0, 0.05 * r));
    cairo_set_source_rgb(cr, 1.0, 0.82, 0.32);
    cairo_fill(cr);
    circle(cr, cx, cy, r);
    cairo_set_source_rgb(cr, 0.04, 0.05, 0.16);
    cairo_fill(cr);
    // ar is the cut circle's radius in art pixels. Art 400 wide gives 110, which is then scaled by
    // 80 / 110 to fill the disc.
    const double aw = img->width(), ah = img->height(), ar = 0.55 * aw / 2;
    cairo_save(cr);
    circle(cr, cx, cy, r);
    // The clip lasts until cairo_restore; without that pair the next avatar would be limited to
    // this circle.
    cairo_clip(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, r / ar, r / ar);
    // Cairo applies the latest transform to the art first: the face point moves to the origin, is
    // scaled there, and then lands on the cell centre. Reordering these calls would shift the cut.
    cairo_translate(cr, -aw / 2, -0.24 * ah);
    cairo_set_source_surface(cr, img->surface(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
  }
  const std::string err = c.save_png(out);
  if (!err.empty()) std::cerr << "[ui_art] " << err << "\n";
  return err.empty() ? 0 : 1;
}

}  // namespace
}  // namespace uiart

// The developer aids are matched before the general argument check because their arguments mean
// something else. Exit codes are 2 for wrong usage, 1 for a failed step and 0 for success.
int main(int argc, char** argv) {
  using namespace uiart;
  if (argc == 4 && std::string(argv[1]) == "topng") return to_png(argv[2], argv[3]);
  if (argc >= 4 && std::string(argv[1]) == "avatars") return avatars(argv[2], std::vector<std::string>(argv + 3, argv + argc));
  // atoi gives 0 for text that is no number, so the column count is raised to at least 1 before
  // sheet divides by it.
  if (argc >= 6 && std::string(argv[1]) == "sheet")
    return sheet(argv[2], std::atoi(argv[3]), std::max(1, std::atoi(argv[4])), std::vector<std::string>(argv + 5, argv + argc));
  if (argc < 5) {
    std::cerr << "usage: ui_art <touch|deco|names|lore|select> <content/ui> <resource root> <stamp> [name]\n";
    return 2;
  }
  const std::string group = argv[1];
  Job job;
  job.content_dir = argv[2];
  job.res_dir = argv[3];
  const std::string stamp = argv[4];
  const std::string name = argc > 5 ? argv[5] : "";

  std::string err;
  // On failure load_palette has already set err, so the group is skipped and the shared report
  // below prints the reason.
  if (load_palette(job.content_dir, job.pal, err)) {
    if (group == "touch") err = make_touch(job);
    else if (group == "deco") err = make_deco(job);
    else if (group == "names") err = make_names(job);
    else if (group == "lore") err = name.empty() ? "lore needs a stem" : make_lore(job, name);
    else if (group == "select") err = name.empty() ? "select needs a stem" : make_select_figure(job, name);
    else err = "unknown group " + group;
  }
  // Releases cairo's internal caches, which requires that no cairo objects are still alive.
  // Drawing must not be moved past this point while canvases remain in use.
  cairo_debug_reset_static_data();
  if (!err.empty()) {
    std::cerr << "[ui_art] " << group << ": " << err << "\n";
    return 1;
  }
  // The stamp comes last: after an earlier error it is neither created nor truncated, and an older
  // one stays as it was.
  if (auto e = make_parent_dirs(stamp); !e.empty()) {
    std::cerr << "[ui_art] " << e << "\n";
    return 1;
  }
  std::ofstream s(stamp, std::ios::trunc);
  for (const auto& w : job.written) s << w << "\n";
  // A failed open or write leaves the stream in a failed state, so one test after the loop covers
  // both.
  if (!s) {
    std::cerr << "[ui_art] cannot write " << stamp << "\n";
    return 1;
  }
  return 0;
}
