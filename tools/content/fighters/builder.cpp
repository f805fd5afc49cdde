/*
 * Turns a fighter's JSON sources into sprite sheets, animation and move records, portraits and, on
 * request, contact sheets. Builder carries the shared state: load reads the sources and the rig,
 * the collect steps queue animation jobs, render_all measures, lays out and draws them, and the
 * writers follow. The order matters, because moves can add jobs and write_contact reads cell sizes
 * and body outlines that render_all fills in. Poses and boxes use design units with y up; images
 * and written boxes have y down, hence the sign flips. Inner steps throw, and the two public
 * functions turn exceptions into text.
 */
#include "builder.h"

#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "kit/image_out.h"
#include "painter.h"

namespace fs = std::filesystem;

namespace figen {

namespace {

using ojson = nlohmann::ordered_json;

// Comments in the JSON are allowed (the last argument), and a parse error is thrown again with the
// path in front, as the parser's own message does not say which file it was reading.
json read_json(const fs::path& p) {
  std::ifstream in(p);
  if (!in) throw std::runtime_error("fichier introuvable : " + p.string());
  try {
    return json::parse(in, nullptr, true, true);
  } catch (const std::exception& e) {
    throw std::runtime_error(p.string() + " : " + e.what());
  }
}

// The text goes to a .tmp file beside the target and takes its name by rename, so a run stopped
// while writing leaves the earlier file in place. The inner block closes the stream before the
// rename.
void write_text(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  fs::path tmp = p;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("écriture impossible : " + p.string());
  }
  fs::rename(tmp, p);
}

void write_png(cairo_surface_t* s, const fs::path& p) {
  if (std::string err = artkit::write_png(s, p.string()); !err.empty()) throw std::runtime_error(err);
}

// ------------------------------------------------------------------ palette keys

struct Keys {
  Rgb cream, navy, fx;
  double tol = 0.08, smin = 0.3, smax = 1.05;
};

// Swaps the key areas of an image (unpremultiplied RGBA bytes) to other colours, as the
// palette shader does; used for previews and the alternative lore art.
void recolour(cairo_surface_t* s, const Keys& k, const Rgb* to_cream, const Rgb* to_navy, const Rgb* to_fx) {
  // The flush makes cairo finish pending drawing before the bytes are read, and the mark_dirty at
  // the end tells it they were changed behind its back. Both are needed around direct access.
  cairo_surface_flush(s);
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  int stride = cairo_image_surface_get_stride(s);
  unsigned char* d = cairo_image_surface_get_data(s);
  const Rgb* keys[3] = {&k.cream, &k.navy, &k.fx};
  const Rgb* tos[3] = {to_cream, to_navy, to_fx};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t* px = reinterpret_cast<uint32_t*>(d + y * stride) + x;
      uint32_t v = *px;
      double a = (v >> 24) / 255.0;
      if (a <= 0) continue;
      // Cairo stores colour multiplied by alpha, so it is divided out to compare with the keys and
      // multiplied back in c8. Fully clear pixels were skipped above, so a is never zero here.
      double r = ((v >> 16) & 255) / 255.0 / a, g = ((v >> 8) & 255) / 255.0 / a, b = (v & 255) / 255.0 / a;
      for (int i = 0; i < 3; ++i) {
        if (!tos[i]) continue;
        const Rgb& kk = *keys[i];
        double kk2 = kk.r * kk.r + kk.g * kk.g + kk.b * kk.b;
        // sh is the pixel's projection on the key, in other words its shade. For key (0.8, 0.6,
        // 0.4) and pixel (0.4, 0.3, 0.2) it is 0.58 / 1.16 = 0.5 with nothing left over, and the
        // new colour is written at half strength too.
        double sh = (r * kk.r + g * kk.g + b * kk.b) / kk2;
        if (sh < k.smin || sh > k.smax) continue;
        double er = r - sh * kk.r, eg = g - sh * kk.g, eb = b - sh * kk.b;
        // The allowed distance shrinks with the shade, so the accepted colours form a cone from
        // black through the key. With a fixed distance, dark pixels of other hues would match more
        // easily.
        if (std::sqrt(er * er + eg * eg + eb * eb) > k.tol * sh * std::sqrt(kk2)) continue;
        auto c8 = [&](double c) { return uint32_t(std::clamp(c * sh * a, 0.0, 1.0) * 255 + 0.5); };
        *px = (v & 0xff000000u) | (c8(tos[i]->r) << 16) | (c8(tos[i]->g) << 8) | c8(tos[i]->b);
        break;
      }
    }
  cairo_surface_mark_dirty(s);
}

// ------------------------------------------------------------------ animations

struct AnimJob {
  // The first group of fields is the request; those after the results mark are filled in stages:
  // measure gives ink and cell_ink, layout the density, cell size, grid and feet position,
  // measure_body the body outlines. For a projectile, cells holds one blank pose for each proj_fx
  // entry, so that cells.size() is the frame count in both cases.
  std::string name;
  std::vector<Pose> cells;
  std::vector<int> pose_ticks;
  int tpf = 6;
  double stride = 0;
  bool big = false;
  bool projectile = false;
  std::vector<json> proj_fx;
  // results
  Box ink;
  double density = 0.5;
  int cell_w = 0, cell_h = 0, hframes = 1, vframes = 1;
  int feet_x = 0, feet_y = 0;
  std::vector<int> body_x, body_top;
  std::vector<Box> cell_ink;
};

Box ink_of(const std::function<void(cairo_t*)>& draw) {
  // A recording surface without extents has no edge, so nothing is cut off, and the result is in
  // the units the callback draws in, here design units with y up. A drawing without ink gives a
  // Box with nothing added.
  cairo_surface_t* rec = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
  cairo_t* cr = cairo_create(rec);
  draw(cr);
  cairo_destroy(cr);
  double x, y, w, h;
  cairo_recording_surface_ink_extents(rec, &x, &y, &w, &h);
  cairo_surface_destroy(rec);
  Box b;
  if (w > 0 && h > 0) {
    b.add(V2{x, y});
    b.add(V2{x + w, y + h});
  }
  return b;
}

// Builds cell i of a generated loop by overwriting a few keys in a copy of the base pose's JSON
// and building the pose again, so whatever the generator does not touch stays as in the base. Cell
// n would equal cell 0, which is why the loop closes without a repeated frame.
Pose cycle_pose(const Rig& rig, const json& g, int i) {
  std::string type = g.at("type").get<std::string>();
  Pose base = rig.make_pose(g.at("base"));
  json j = base.j;
  int n = g.value("n", 8);
  // `phase` shifts the cycle so that a chosen pose carries the raised knee.
  double p = double(i) / n + g.value("phase", 0.0);
  auto get2 = [&](const char* k, V2 d) -> V2 {
    return j.contains(k) ? V2{j[k][0].get<double>(), j[k][1].get<double>()} : d;
  };
  auto set2 = [&](const char* k, V2 v) { j[k] = {v.x, v.y}; };
  V2 root = get2("root", {0, 205});
  if (type == "breathe") {
    // a runs from 0 up to amp at mid-cycle and back. With amp 4 and 8 cells, cell 2 sinks by 2 and
    // cell 4 by 4; at that depth the nh and fh points drop 3.2 and the head value grows by 1.6.
    double a = g.value("amp", 4.0) * (0.5 - 0.5 * std::cos(2 * PI * p));
    root.y -= a;
    set2("root", root);
    for (const char* k : {"nh", "fh"})
      if (j.contains(k)) set2(k, get2(k, {}) + V2{0, -a * 0.8});
    j["head"] = j.value("head", 0.0) + a * 0.4;
    return rig.make_pose(j);
  }
  // walk and run: two steps per cycle, the stance foot slides back at the body's speed
  double S = g.value("stride", 100.0), lift = g.value("lift", 26.0), bob = g.value("bob", 5.0);
  double duty = g.value("duty", type == "run" ? 0.42 : 0.55), dir = g.value("dir", 1.0);
  V2 cn = get2("nf", {20, 0}), cf = get2("ff", {-20, 0});
  double centre_n = cn.x * g.value("spread", 0.25), centre_f = cf.x * g.value("spread", 0.25);
  auto foot = [&](double ph, double centre, V2 basef) {
    ph -= std::floor(ph);
    V2 f;
    // Stance: the foot goes straight from S/2 to -S/2 at constant speed, which keeps it still on
    // the ground while the body advances. With S = 100 and duty 0.55, phase 0.275 puts it at 0 and
    // phase 0.55 at -50, just where the swing takes over.
    if (ph < duty) {
      f.x = S / 2 - S * (ph / duty);
      f.y = basef.y;
    } else {
      // Swing: u goes from 0 to 1 over the rest of the cycle. The cosine eases the foot back to
      // S/2 and the sine lifts it, to the full lift at u = 0.5 and to nothing at both ends, so
      // neither end jumps.
      double u = (ph - duty) / (1 - duty);
      f.x = -S / 2 + S * (0.5 - 0.5 * std::cos(PI * u));
      f.y = basef.y + lift * std::sin(PI * u);
    }
    f.x = centre + f.x * dir;
    return f;
  };
  set2("nf", foot(p, centre_n, cn));
  set2("ff", foot(p + 0.5, centre_f, cf));
  // Twice per cycle, once for each step: the root is lowest at p = 0 and 0.5, when a foot lands in
  // front, and highest midway.
  root.y -= bob * (0.5 + 0.5 * std::cos(4 * PI * p));
  root.x += g.value("sway", 0.0) * std::sin(4 * PI * p);
  set2("root", root);
  double swing = g.value("arm_swing", 0.0);
  if (swing != 0) {
    if (j.contains("fh")) set2("fh", get2("fh", {}) + V2{swing * std::sin(2 * PI * p), 0});
    if (j.contains("nh")) set2("nh", get2("nh", {}) + V2{-swing * 0.5 * std::sin(2 * PI * p), 0});
  }
  j["tn"] = 0;
  j["tf"] = 0;
  return rig.make_pose(j);
}

AnimJob make_job(const Rig& rig, const std::string& name, const json& spec) {
  AnimJob job;
  job.name = name;
  job.tpf = spec.value("tpf", 6);
  job.big = spec.value("big", false);
  if (spec.contains("gen")) {
    const json& g = spec["gen"];
    int n = g.value("n", 8);
    for (int i = 0; i < n; ++i) job.cells.push_back(cycle_pose(rig, g, i));
    // The fallback of 100 must match the one in cycle_pose, or the recorded step length would
    // disagree with the feet. A breathing loop keeps stride 0 and so gets no step_length_px.
    if (g.value("type", std::string()) != "breathe") job.stride = g.value("stride", 100.0);
  } else {
    for (const json& c : spec.at("cells")) job.cells.push_back(rig.make_pose(c));
  }
  if (spec.contains("pose_ticks")) job.pose_ticks = spec["pose_ticks"].get<std::vector<int>>();
  if (!job.pose_ticks.empty() && job.pose_ticks.size() != job.cells.size())
    throw std::runtime_error("animation " + name + " : pose_ticks ne compte pas une entrée par pose");
  return job;
}

// Fills cell_ink in step with cells, so one index serves for both, and ink with their union.
// Nothing here depends on density, so it can run before layout, which needs the union.
void measure(const Rig& rig, AnimJob& job) {
  job.ink = Box{};
  job.cell_ink.clear();
  for (size_t i = 0; i < job.cells.size(); ++i) {
    Box b;
    if (job.projectile)
      b = ink_of([&](cairo_t* cr) { draw_fx_list(cr, rig, job.proj_fx[i]); });
    else
      b = ink_of([&](cairo_t* cr) { draw_pose(cr, rig, job.cells[i], Layer::ALL); });
    job.cell_ink.push_back(b);
    job.ink.add_box(b);
  }
}

// Ordinary animations share the feet position passed in, so a fighter does not shift when one
// sheet replaces another; only the right and bottom edges follow the job's own ink. A projectile
// is laid out around its origin instead, with the larger reach on each axis used on both sides.
void layout(AnimJob& job, double d, int feet_x, int feet_y) {
  const int PAD = 4;
  job.density = d;
  if (job.projectile) {
    double hw = std::max(-job.ink.x0, job.ink.x1), hh = std::max(-job.ink.y0, job.ink.y1);
    job.cell_w = 2 * int(std::ceil(hw * d) + PAD);
    job.cell_h = 2 * int(std::ceil(hh * d) + PAD);
    job.feet_x = job.cell_w / 2;
    job.feet_y = job.cell_h / 2;
  } else {
    job.feet_x = feet_x;
    job.feet_y = feet_y;
    job.cell_w = feet_x + int(std::ceil(std::max(job.ink.x1, 10.0) * d)) + PAD;
    job.cell_h = feet_y + int(std::ceil(std::max(-job.ink.y0, 10.0) * d)) + PAD;
  }
  job.cell_w = (job.cell_w + 3) / 4 * 4;
  job.cell_h = (job.cell_h + 3) / 4 * 4;
  int n = int(job.cells.size());
  // Rows are at most 4096 pixels wide unless a single cell is wider. Cells of 300 pixels allow 13
  // columns, so 20 cells take 2 rows.
  job.hframes = std::max(1, std::min(n, 4096 / job.cell_w));
  job.vframes = (n + job.hframes - 1) / job.hframes;
}

void cell_transform(cairo_t* cr, const AnimJob& job, int i) {
  cairo_identity_matrix(cr);
  // Cell numbers run along the rows: with 13 columns, cell 14 is column 1 of row 1, counting from
  // 0. The negative y scale turns y-up design units into image rows, with the origin at the feet.
  cairo_translate(cr, (i % job.hframes) * job.cell_w + job.feet_x, (i / job.hframes) * job.cell_h + job.feet_y);
  cairo_scale(cr, job.density, -job.density);
}

cairo_surface_t* render_sheet(const Rig& rig, AnimJob& job) {
  cairo_surface_t* s =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, job.cell_w * job.hframes, job.cell_h * job.vframes);
  cairo_t* cr = cairo_create(s);
  for (size_t i = 0; i < job.cells.size(); ++i) {
    cairo_save(cr);
    // The clip is set in sheet pixels, before cell_transform changes the coordinates, and stops a
    // drawing from running into the next cell. The restore lifts both.
    cairo_rectangle(cr, static_cast<double>(i % job.hframes) * job.cell_w, static_cast<double>(i / job.hframes) * job.cell_h, job.cell_w, job.cell_h);
    cairo_clip(cr);
    cell_transform(cr, job, int(i));
    if (job.projectile) draw_fx_list(cr, rig, job.proj_fx[i]);
    else draw_pose(cr, rig, job.cells[i], Layer::ALL);
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(s);
  return s;
}

// The body outline of each cell, measured from the body's own silhouette (no weapon, no
// effects): the top of the body above the feet and the centre of the trunk and head.
void measure_body(const Rig& rig, AnimJob& job) {
  job.body_x.clear();
  job.body_top.clear();
  if (job.projectile) return;
  for (size_t i = 0; i < job.cells.size(); ++i) {
    cairo_surface_t* m = cairo_image_surface_create(CAIRO_FORMAT_A8, job.cell_w, job.cell_h);
    int stride = cairo_image_surface_get_stride(m);
    auto scan = [&](Layer layer, int& top, int& x0, int& x1) {
      cairo_t* cr = cairo_create(m);
      // The same mask serves both scans, so it must be wiped or the second would still see the
      // first layer's pixels.
      cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
      cairo_paint(cr);
      cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
      cairo_translate(cr, job.feet_x, job.feet_y);
      cairo_scale(cr, job.density, -job.density);
      draw_pose(cr, rig, job.cells[i], layer);
      cairo_destroy(cr);
      cairo_surface_flush(m);
      const unsigned char* d = cairo_image_surface_get_data(m);
      // Start values that any pixel improves on. If none passes half coverage, x1 stays below x0
      // and top stays at cell_h, which turn into a centre of 0 and a height of 1 further down.
      top = job.cell_h;
      x0 = job.cell_w;
      x1 = -1;
      for (int y = 0; y < job.cell_h; ++y)
        for (int x = 0; x < job.cell_w; ++x)
          if (d[y * stride + x] > 127) {
            top = std::min(top, y);
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
          }
    };
    int top, x0, x1, ct, cx0, cx1;
    scan(Layer::BODY, top, x0, x1);
    scan(Layer::CORE, ct, cx0, cx1);
    cairo_surface_destroy(m);
    job.body_top.push_back(std::max(1, job.feet_y - top));
    job.body_x.push_back(cx1 >= cx0 ? int(std::lround((cx0 + cx1) / 2.0)) - job.feet_x : 0);
  }
}

ojson anim_record(const AnimJob& job) {
  ojson a;
  a["texture"] = job.name + ".png";
  a["hframes"] = job.hframes;
  a["vframes"] = job.vframes;
  a["feet_x"] = job.projectile ? -1 : job.feet_x;
  a["feet_y"] = job.feet_y;
  // Factor that takes sheet pixels back to design units: density 0.5 gives 2, and a sheet drawn at
  // 0.26 gives 3.8462.
  a["art_scale"] = std::round(1.0 / job.density * 10000.0) / 10000.0;
  ojson frames = ojson::array();
  for (size_t i = 0; i < job.cells.size(); ++i) frames.push_back(int(i));
  a["frames"] = frames;
  a["ticks_per_frame"] = job.tpf;
  if (!job.pose_ticks.empty()) a["pose_ticks"] = job.pose_ticks;
  if (!job.projectile) {
    a["body_x"] = job.body_x;
    a["body_top"] = job.body_top;
  }
  if (job.stride > 0) a["step_length_px"] = std::round(job.stride * job.density * 100.0) / 100.0;
  return a;
}

// ------------------------------------------------------------------ moves

const std::set<std::string> GEN_KEYS = {"poses", "hit", "hit_pad", "hit_grow", "extend", "anim_name",
                                        "notes", "projectile", "big", "anim_pose_ticks"};

// Shares ticks out over n poses, the remainder going to the last ones: 7 over 3 gives 2, 2, 3. A
// total below n is raised to n so that no pose lasts zero ticks, which makes the sum longer than
// asked: 2 over 3 gives 1, 1, 1.
std::vector<int> split_ticks(int total, int n) {
  std::vector<int> out;
  if (n <= 0) return out;
  total = std::max(total, n);
  for (int i = 0; i < n; ++i) out.push_back(total / n + (i >= n - total % n ? 1 : 0));
  return out;
}

// Converts to [x, y, width, height] with y down, rounding outward so that the box is never smaller
// than the part. At scale 1, x 10.2..20.6 and y 100..150 become [10, -150, 11, 50]. The top edge
// comes from y1, since y points up in design units.
ojson box_json(const Box& b, double ss) {
  if (b.empty()) return ojson::array({0, 0, 0, 0});
  int x0 = int(std::floor(b.x0 * ss)), x1 = int(std::ceil(b.x1 * ss));
  int y0 = int(std::floor(-b.y1 * ss)), y1 = int(std::ceil(-b.y0 * ss));
  return ojson::array({x0, y0, x1 - x0, y1 - y0});
}

Box pick_part(const PartBoxes& pb, const std::string& part) {
  if (part == "weapon") return pb.weapon;
  if (part == "hand_n") return pb.hand_n;
  if (part == "hand_f") return pb.hand_f;
  if (part == "foot_n") return pb.foot_n;
  if (part == "foot_f") return pb.foot_f;
  if (part == "arm_n") return pb.arm_n;
  if (part == "leg_n") return pb.leg_n;
  if (part == "head") return pb.head;
  if (part == "body") return pb.body;
  throw std::runtime_error("partie frappante inconnue : " + part);
}

struct MoveOut {
  std::string name;
  ojson rec;
  std::string anim;                      // animation name
  std::vector<std::pair<int, Box>> hits;  // pose index and hitbox (design units) for the contact sheet
};

}  // namespace

// ------------------------------------------------------------------ the character

namespace {

struct Builder {
  BuildPaths paths;
  std::string folder;
  fs::path src, out;
  Keys keys;
  json keys_json;
  Rig rig;
  // Grows during the collect steps, and a push_back may move the elements, so a reference from
  // job() is good only until the next one.
  std::vector<AnimJob> jobs;
  std::vector<MoveOut> moves;
  json rigj, animsj, movesj, sharedj;
  int feet_x = 0, feet_y = 0;
  double d0 = 0.5;

  AnimJob& job(const std::string& name) {
    for (auto& j : jobs)
      if (j.name == name) return j;
    throw std::runtime_error("animation inconnue : " + name);
  }
  bool has_job(const std::string& name) const {
    for (auto& j : jobs)
      if (j.name == name) return true;
    return false;
  }

  void load() {
    src = fs::path(paths.content_dir) / "characters" / folder;
    out = fs::path(paths.res_dir) / "assets" / "characters" / folder;
    keys_json = read_json(fs::path(paths.content_dir) / "palette_keys.json");
    keys.cream = rgb_of(keys_json["cream"]);
    keys.navy = rgb_of(keys_json["navy"]);
    keys.fx = rgb_of(keys_json["fx"]);
    keys.tol = keys_json.value("relative_tolerance", 0.08);
    keys.smin = keys_json.value("shade_min", 0.3);
    keys.smax = keys_json.value("shade_max", 1.05);
    sharedj = read_json(fs::path(paths.content_dir) / "characters" / "_shared" / "anims.json");
    rigj = read_json(src / "rig.json");
    animsj = read_json(src / "anims.json");
    movesj = read_json(src / "moves.json");
    rigj["_keys"] = keys_json;
    json poses = sharedj.value("poses", json::object());
    const json own_poses = animsj.value("poses", json::object());
    // A fighter's own pose replaces the shared one of the same name. The merge has to come before
    // load_rig, which receives the merged set.
    for (auto it = own_poses.begin(); it != own_poses.end(); ++it) poses[it.key()] = it.value();
    rig = load_rig(rigj, poses);
    d0 = rigj.value("sheet_density", 0.5);
  }

  json anim_spec(const std::string& name) {
    const json own = animsj.value("anims", json::object());
    if (own.contains(name)) return own[name];
    const json sh = sharedj.value("anims", json::object());
    if (sh.contains(name)) return sh[name];
    throw std::runtime_error("animation sans source : " + name);
  }

  void collect_anims() {
    for (const json& f : rigj.at("files")) {
      std::string name = f.get<std::string>();
      jobs.push_back(make_job(rig, name, anim_spec(name)));
    }
    const json own = animsj.value("anims", json::object());
    for (auto it = own.begin(); it != own.end(); ++it) {
      // Entries marked template get no sheet from this loop, though naming one in files or in a
      // move's anim_name still builds it, as anim_spec does not look at the mark.
      if (has_job(it.key()) || it.value().value("template", false)) continue;
      jobs.push_back(make_job(rig, it.key(), it.value()));
    }
  }

  void collect_moves() {
    for (auto it = movesj.at("moves").begin(); it != movesj.at("moves").end(); ++it) {
      const std::string mname = it.key();
      const json& m = it.value();
      MoveOut mo;
      mo.name = mname;
      ojson rec;
      // Keys listed in GEN_KEYS steer this builder and stay out of the record; the rest is copied,
      // and derived values set below replace copies of the same name.
      for (auto f = m.begin(); f != m.end(); ++f)
        if (!GEN_KEYS.count(f.key())) rec[f.key()] = f.value();
      int startup = m.value("startup", 4), active = m.value("active", 2), recovery = m.value("recovery", 7),
          whiff = m.value("whiff_recovery", 7);
      if (m.contains("poses") || m.contains("anim_name")) {
        std::string aname = m.value("anim_name", mname + "_anim");
        mo.anim = aname;
        std::vector<int> act;
        std::vector<Pose> cells;
        if (m.contains("poses")) {
          int i = 0;
          for (const json& p : m["poses"]) {
            cells.push_back(rig.make_pose(p));
            if (cells.back().j.value("act", false)) act.push_back(i);
            ++i;
          }
        }
        // The first move to name an animation creates it, so several moves can share one sheet.
        // Without poses in the move the spec is looked up, and the cells are read back from the
        // job below.
        if (!has_job(aname)) {
          if (cells.empty()) {
            jobs.push_back(make_job(rig, aname, anim_spec(aname)));
          } else {
            AnimJob j;
            j.name = aname;
            j.cells = cells;
            j.big = m.value("big", false);
            jobs.push_back(j);
          }
        }
        AnimJob& aj = job(aname);
        if (cells.empty()) {
          cells = aj.cells;
          for (size_t i = 0; i < cells.size(); ++i)
            if (cells[i].j.value("act", false)) act.push_back(int(i));
        }
        std::vector<int> ticks;
        if (m.contains("pose_ticks")) {
          ticks = m["pose_ticks"].get<std::vector<int>>();
        } else {
          if (act.empty()) throw std::runtime_error("coup " + mname + " : aucune pose active (\"act\")");
          // Poses split into before, during and after the strike, and the strike runs from the
          // first to the last flagged pose, unflagged ones between included. With 5 poses counted
          // from 0, flags on 1 and 2, startup 4, active 2 and both recoveries 7, the ticks are 3,
          // then 1, 1, then 3, 4.
          int pre = act.front(), nact = act.back() - act.front() + 1, post = int(cells.size()) - pre - nact;
          int lead = m.contains("projectile_anim") ? m.value("projectile_frame", 0) : startup - 1;
          // With no pose to hold the lead, split_ticks would return nothing and the strike would
          // start too early.
          if (pre == 0 && lead > 0) throw std::runtime_error("coup " + mname + " : il faut une pose de préparation");
          auto a = split_ticks(lead, pre), b = split_ticks(active, nact),
               c = split_ticks(std::max(recovery, whiff), post);
          ticks.insert(ticks.end(), a.begin(), a.end());
          ticks.insert(ticks.end(), b.begin(), b.end());
          ticks.insert(ticks.end(), c.begin(), c.end());
        }
        if (ticks.size() != cells.size())
          throw std::runtime_error("coup " + mname + " : pose_ticks ne compte pas une entrée par pose");
        if (act.empty()) {
          // the poses shown during the active window strike
          int t0 = 0, a0 = startup - 1, a1 = startup - 1 + active;
          for (size_t i = 0; i < ticks.size(); ++i) {
            if (t0 < a1 && t0 + ticks[i] > a0) act.push_back(int(i));
            t0 += ticks[i];
          }
        }
        if (m.contains("hit") && act.empty())
          throw std::runtime_error("coup " + mname + " : aucune pose pendant la fenêtre active");
        rec["anim"] = aname;
        rec["pose_ticks"] = ticks;
        // The first timing given to an animation stays with it; a later move sharing the sheet has
        // its own ticks in its own record.
        if (aj.pose_ticks.empty()) aj.pose_ticks = ticks;
        // hitboxes from the striking part of the active poses
        if (m.contains("hit") && !m.contains("hitbox")) {
          std::string part = m["hit"].get<std::string>();
          double pad = m.value("hit_pad", 6.0);
          // One box for each pose, left empty where nothing strikes; box_json writes those as
          // zeros, so pose_hitboxes keeps the same indexes as the poses.
          std::vector<Box> boxes(cells.size());
          for (int i : act) {
            Box b = pick_part(part_boxes(rig, cells[i]), part);
            b.x0 -= pad; b.y0 -= pad; b.x1 += pad; b.y1 += pad;
            if (m.contains("hit_grow")) {
              const json& g = m["hit_grow"];
              // Grows left, down, right and up, in that order, as y points up here.
              b.x0 -= g[0].get<double>(); b.y0 -= g[1].get<double>();
              b.x1 += g[2].get<double>(); b.y1 += g[3].get<double>();
            }
            boxes[i] = b;
            mo.hits.push_back({i, b});
          }
          if (act.size() > 1) {
            ojson list = ojson::array();
            for (size_t i = 0; i < cells.size(); ++i) list.push_back(box_json(boxes[i], rig.sprite_scale));
            rec["pose_hitboxes"] = list;
            rec["hitbox"] = box_json(boxes[act.front()], rig.sprite_scale);
          } else {
            rec["hitbox"] = box_json(boxes[act.front()], rig.sprite_scale);
          }
        } else if (m.contains("hitbox")) {
          const json& hb = m["hitbox"];
          Box b;
          // A box written by hand is in sprite pixels with y down and is already in the record;
          // this is box_json reversed, for the contact sheet. At scale 2, [10, -150, 20, 50] is x
          // 5..15, y 50..75.
          b.add({hb[0].get<double>() / rig.sprite_scale, -hb[1].get<double>() / rig.sprite_scale});
          b.add({(hb[0].get<double>() + hb[2].get<double>()) / rig.sprite_scale,
                 -(hb[1].get<double>() + hb[3].get<double>()) / rig.sprite_scale});
          mo.hits.push_back({act.empty() ? 0 : act.front(), b});
        }
        if (m.contains("extend") && !act.empty()) {
          Box b = pick_part(part_boxes(rig, cells[act.front()]), m["extend"].get<std::string>());
          rec["extend_hurtbox"] = box_json(b, rig.sprite_scale);
        }
      }
      if (m.contains("projectile")) {
        const json& pj = m["projectile"];
        std::string pname = pj.value("name", mname + "_proj");
        if (!has_job(pname)) {
          AnimJob j;
          j.name = pname;
          j.projectile = true;
          j.tpf = pj.value("tpf", 4);
          for (const json& c : pj.at("cells")) {
            j.proj_fx.push_back(c);
            j.cells.push_back(Pose{});
          }
          // Measured at once, unlike other jobs, because the default hitbox below needs cell_ink;
          // render_all then measures only the jobs that are not projectiles.
          measure(rig, j);
          jobs.push_back(j);
        }
        AnimJob& pjob = job(pname);
        rec["projectile_anim"] = pname;
        if (!m.contains("projectile_hitbox")) {
          Box b = pjob.cell_ink[0];
          // Trims 12 percent from each side of the first cell's ink: 100 units wide becomes 76.
          double sx = (b.x1 - b.x0) * 0.12, sy = (b.y1 - b.y0) * 0.12;
          b.x0 += sx; b.x1 -= sx; b.y0 += sy; b.y1 -= sy;
          rec["projectile_hitbox"] = box_json(b, rig.sprite_scale);
        }
      }
      mo.rec = rec;
      moves.push_back(mo);
    }
  }

  void render_all() {
    for (auto& j : jobs)
      if (!j.projectile) measure(rig, j);
    // The largest reach to the left and above over ordinary animations sets one feet position for
    // the fighter. Jobs marked big are left out, or one sweeping drawing would add empty margin to
    // the other sheets.
    double left = 0, top = 0;
    for (auto& j : jobs) {
      if (j.projectile || j.big) continue;
      left = std::max(left, -j.ink.x0);
      top = std::max(top, j.ink.y1);
    }
    feet_x = int(std::ceil(left * d0)) + 6;
    feet_y = int(std::ceil(top * d0)) + 6;
    for (auto& j : jobs) {
      double d = d0;
      if (!j.projectile) {
        // A drawing that would pass the shared margin is drawn smaller rather than moving the
        // feet. With d0 0.5 and a left reach of 100, feet_x is 56; a big job reaching 200 gets 52
        // / 200 = 0.26, and art_scale records it.
        if (-j.ink.x0 * d > feet_x - 4) d = std::min(d, (feet_x - 4) / -j.ink.x0);
        if (j.ink.y1 * d > feet_y - 4) d = std::min(d, (feet_y - 4) / j.ink.y1);
      }
      layout(j, d, feet_x, feet_y);
      cairo_surface_t* s = render_sheet(rig, j);
      write_png(s, out / (j.name + ".png"));
      cairo_surface_destroy(s);
      measure_body(rig, j);
      write_text(out / (j.name + ".json"), anim_record(j).dump(2) + "\n");
    }
  }

  void write_moves() {
    // Moves and animations go into the same folder as name.json, so their names must differ; the
    // default _anim and _proj endings keep them apart.
    for (auto& m : moves) write_text(out / (m.name + ".json"), m.rec.dump(2) + "\n");
  }

  void write_character() {
    if (!rigj.contains("character")) return;
    ojson c;
    const json& cj = rigj["character"];
    for (auto it = cj.begin(); it != cj.end(); ++it) c[it.key()] = it.value();
    write_text(out / "character.json", c.dump(2) + "\n");
  }

  // A picture of one pose: scale and crop chosen so that the design point `centre` lands at
  // (cx, cy) of a w × h image with `units` design units per image height.
  cairo_surface_t* picture(const Pose& pose, int w, int h, V2 centre, double px_per_unit, double cx, double cy,
                           const json& back) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    if (back.is_object()) {
      std::string type = back.value("type", std::string());
      if (type == "band") {  // the cut-in strip: a dark band crossed by effect streaks
        cairo_set_source_rgba(cr, 0.05, 0.05, 0.06, 0.92);
        cairo_rectangle(cr, 0, h * 0.08, w, h * 0.84);
        cairo_fill(cr);
        const Paint& fx = rig.paint("fx");
        for (int i = 0; i < 14; ++i) {
          double y = h * (0.12 + 0.76 * ((i * 37) % 14) / 13.0), x = (i * 211) % w;
          cairo_set_source_rgba(cr, fx.c.r, fx.c.g, fx.c.b, 0.35 + 0.04 * (i % 5));
          cairo_set_line_width(cr, 3 + (i % 4) * 2);
          cairo_move_to(cr, x, y);
          cairo_line_to(cr, x + w * 0.35, y);
          cairo_stroke(cr);
        }
        cairo_set_source_rgba(cr, fx.c.r, fx.c.g, fx.c.b, 1);
        cairo_rectangle(cr, 0, h * 0.08, w, 6);
        cairo_rectangle(cr, 0, h * 0.92 - 6, w, 6);
        cairo_fill(cr);
      } else if (type == "glow") {  // lore art: a soft halo behind the figure
        Rgb g = rgb_of(back["colour"]);
        cairo_pattern_t* pat = cairo_pattern_create_radial(w / 2.0, h * 0.32, 0, w / 2.0, h * 0.32, w * 0.75);
        cairo_pattern_add_color_stop_rgba(pat, 0, g.r, g.g, g.b, 0.55);
        cairo_pattern_add_color_stop_rgba(pat, 1, g.r, g.g, g.b, 0);
        cairo_set_source(cr, pat);
        cairo_paint(cr);
        cairo_pattern_destroy(pat);
      }
    }
    cairo_translate(cr, cx - centre.x * px_per_unit, cy + centre.y * px_per_unit);
    cairo_scale(cr, px_per_unit, -px_per_unit);
    draw_pose(cr, rig, pose, Layer::ALL);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    return s;
  }

  void write_pictures() {
    const json& pics = rigj.at("pictures");
    // HUD face: the head, fitted into a 122 × 104 box (drawn at twice that)
    {
      Pose p = rig.make_pose(pics.at("face_pose"));
      Joints J = rig.solve(p);
      double r = rig.p.head_r;
      double k = 208.0 / (r * 3.9);
      cairo_surface_t* s = picture(p, 244, 208, J.head + V2{-r * 0.1, r * 0.2}, k, 122, 104, json());
      write_png(s, out / "face.png");
      cairo_surface_destroy(s);
    }
    // super cut-in: a wide strip with the bust, drawn 1500 px wide by the fight scene
    {
      Pose p = rig.make_pose(pics.at("cutin_pose"));
      Joints J = rig.solve(p);
      double k = 360.0 / (rig.p.head_r * 6.5);
      // Aiming 1.3 head radii below the head, 72 pixels at this scale, puts the head centre at row
      // 108 of 360 and leaves room for the bust.
      cairo_surface_t* s = picture(p, 1500, 360, J.head + V2{0, -rig.p.head_r * 1.3}, k, 560, 180,
                                   json{{"type", "band"}});
      write_png(s, out / "super_cutin.png");
      cairo_surface_destroy(s);
    }
    // portrait for the VS screen and the arcade ending: the whole figure
    {
      Pose p = rig.make_pose(pics.at("portrait_pose"));
      Box b = ink_of([&](cairo_t* cr) { draw_pose(cr, rig, p, Layer::ALL); });
      // The tighter direction decides: ink 300 wide and 600 high gives min(1.6, 2.4) = 1.6. The
      // limit of 720 by 960 leaves margins of at least 20 and 25 pixels in the image.
      double k = std::min(960.0 / (b.y1 - b.y0), 720.0 / (b.x1 - b.x0));
      V2 c{(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2};
      cairo_surface_t* s = picture(p, 760, 1010, c, k, 380, 505, json());
      write_png(s, out / "portrait.png");
      cairo_surface_destroy(s);
    }
    // lore art (avatar source): the face inside the circle the avatar drawer cuts out
    for (const json& a : pics.at("lore_art")) {
      Pose p = rig.make_pose(a.at("pose"));
      Joints J = rig.solve(p);
      const int W = 640, H = 1024;
      double k = (0.55 * W * 0.36) / rig.p.head_r;  // head radius ~ 36 % of the circle's radius... diameter
      cairo_surface_t* s = picture(p, W, H, J.head, k, W / 2.0, 0.24 * H, a.value("back", json()));
      if (a.contains("recolour")) {
        const json& rc = a["recolour"];
        Rgb c = rgb_of(rc.at("cream")), n = rgb_of(rc.at("navy")), f = rgb_of(rc.at("fx"));
        recolour(s, keys, &c, &n, &f);
      }
      write_webp(s, fs::path(paths.res_dir) / "assets" / "ui" / "lore" / "art" / (a.at("stem").get<std::string>() + ".webp"));
      cairo_surface_destroy(s);
    }
  }

  void write_webp(cairo_surface_t* s, const fs::path& p) {
    if (std::string err = artkit::write_webp(s, p.string(), 88.0f, false); !err.empty()) throw std::runtime_error(err);
  }

  // ------------------------------------------------------------ contact sheet

  void write_contact() {
    if (paths.contact_dir.empty()) return;
    const double S = 0.5;  // contact sheet scale of a cell
    int col_w = 0, row_h = 0;
    for (auto& j : jobs) col_w = std::max(col_w, int(j.cell_w * S)), row_h = std::max(row_h, int(j.cell_h * S));
    (void)col_w;
    int maxn = 0;
    for (auto& j : jobs) maxn = std::max(maxn, int(j.cells.size()));
    int width = 0;
    std::vector<int> heights;
    for (auto& j : jobs) {
      width = std::max(width, 160 + int(j.cells.size()) * int(j.cell_w * S * j.density / d0 + 8));
      heights.push_back(int(j.cell_h * S * j.density / d0) + 24);
    }
    int total_h = 0;
    for (int hh : heights) total_h += hh;
    total_h += 420;  // palette previews
    width = std::min(std::max(width, 1200), 8000);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, total_h);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0.55, 0.56, 0.58);
    cairo_paint(cr);
    double y = 0;
    size_t ji = 0;
    for (auto& j : jobs) {
      double k = S * j.density / d0;  // every cell at the same world scale
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
      cairo_set_font_size(cr, 14);
      cairo_move_to(cr, 6, y + 16);
      cairo_show_text(cr, j.name.c_str());
      for (size_t i = 0; i < j.cells.size(); ++i) {
        double x = 160 + static_cast<double>(i) * (j.cell_w * S + 8);
        if (x + j.cell_w * S > width) break;
        cairo_save(cr);
        cairo_translate(cr, x, y + 20);
        cairo_set_source_rgb(cr, 0.82, 0.82, 0.84);
        cairo_rectangle(cr, 0, 0, j.cell_w * S, j.cell_h * S);
        cairo_fill(cr);
        double fx = j.feet_x * S, fy = j.feet_y * S;
        cairo_translate(cr, fx, fy);
        cairo_scale(cr, k / S * S * d0 / d0, -k / S * S * d0 / d0);
        cairo_restore(cr);
        cairo_save(cr);
        cairo_translate(cr, x + fx, y + 20 + fy);
        double u = j.density * S;  // px per design unit on the contact sheet
        cairo_scale(cr, u, -u);
        if (j.projectile) draw_fx_list(cr, rig, j.proj_fx[i]);
        else draw_pose(cr, rig, j.cells[i], Layer::ALL);
        cairo_restore(cr);
        if (!j.projectile && i < j.body_top.size()) {
          // hurtbox: the fighter's width centred on body_x, body_top high
          double ss = rig.sprite_scale;
          double wpx = 336.0 / ss * j.density * S;  // world 336 -> sheet px -> contact
          double bx = j.body_x[i] * S, bt = j.body_top[i] * S;
          cairo_set_source_rgba(cr, 0.2, 0.5, 1.0, 0.9);
          cairo_set_line_width(cr, 1.5);
          cairo_rectangle(cr, x + fx + bx - wpx / 2, y + 20 + fy - bt, wpx, bt);
          cairo_stroke(cr);
          cairo_set_source_rgb(cr, 1, 1, 1);
          cairo_arc(cr, x + fx, y + 20 + fy, 3, 0, 2 * PI);
          cairo_fill(cr);
        }
        for (auto& m : moves) {
          if (m.anim != j.name) continue;
          for (auto& [pi, b] : m.hits) {
            // Hits are stored by pose index, so a box appears on the cell where it strikes and
            // nowhere else in the row.
            if (pi != int(i)) continue;
            double hu = j.density * S;
            cairo_set_source_rgba(cr, 1, 0.1, 0.1, 0.9);
            cairo_set_line_width(cr, 1.5);
            cairo_rectangle(cr, x + fx + b.x0 * hu, y + 20 + fy - b.y1 * hu, (b.x1 - b.x0) * hu, (b.y1 - b.y0) * hu);
            cairo_stroke(cr);
          }
        }
      }
      y += heights[ji++];
    }
    // palette previews: the idle pose in the five palettes of the game
    static const double P[5][9] = {{0, 0, 0, 0, 0, 0, 0, 0, 0},
                                   {0.62, 0.1, 0.12, 0.2, 0.19, 0.18, 1.0, 0.42, 0.08},
                                   {0.1, 0.48, 0.28, 0.3, 0.21, 0.13, 0.35, 1.0, 0.45},
                                   {0.22, 0.24, 0.36, 0.12, 0.12, 0.14, 0.75, 0.45, 1.0},
                                   {0.95, 0.62, 0.14, 0.42, 0.09, 0.1, 1.0, 0.85, 0.25}};
    Pose pv = rig.make_pose(rigj.at("pictures").at("portrait_pose"));
    for (int i = 0; i < 5; ++i) {
      cairo_surface_t* t = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 240, 400);
      cairo_t* tc = cairo_create(t);
      Box ink = ink_of([&](cairo_t* cr2) { draw_pose(cr2, rig, pv, Layer::ALL); });
      // Fits the figure into a 240 by 400 tile, and the translation below sets its lowest ink at
      // row 390.
      double k = std::min({0.85, 380.0 / std::max(1.0, ink.y1 - ink.y0), 230.0 / std::max(1.0, ink.x1 - ink.x0)});
      cairo_translate(tc, 120 - (ink.x0 + ink.x1) / 2 * k, 390 + ink.y0 * k);
      cairo_scale(tc, k, -k);
      draw_pose(tc, rig, pv, Layer::ALL);
      cairo_destroy(tc);
      if (i > 0) {
        Rgb c{P[i][0], P[i][1], P[i][2]}, n{P[i][3], P[i][4], P[i][5]}, f{P[i][6], P[i][7], P[i][8]};
        recolour(t, keys, &c, &n, &f);
      }
      cairo_set_source_surface(cr, t, 10 + i * 250, y + 10);
      cairo_paint(cr);
      cairo_surface_destroy(t);
    }
    cairo_destroy(cr);
    // pages small enough for an image viewer
    const int PAGE = 1400;
    // A sheet 3000 pixels high becomes pages of 1400, 1400 and 200, each showing the full drawing
    // shifted up.
    for (int page = 0; page * PAGE < total_h; ++page) {
      int h = std::min(PAGE, total_h - page * PAGE);
      cairo_surface_t* sub = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, h);
      cairo_t* pc = cairo_create(sub);
      cairo_set_source_surface(pc, s, 0, -page * PAGE);
      cairo_paint(pc);
      cairo_destroy(pc);
      char name[64];
      std::snprintf(name, sizeof name, "%s_contact_%d.png", folder.c_str(), page + 1);
      write_png(sub, fs::path(paths.contact_dir) / name);
      cairo_surface_destroy(sub);
    }
    cairo_surface_destroy(s);
  }
};

}  // namespace

// Loads each fighter in a fresh Builder, so no state passes from one to the next, and draws the
// same three poses twice: at 0.62 pixels a unit in the common line-up and at 1.3 in a close-up.
// With no contact folder or no fighters it does nothing and reports success.
std::string write_lineup(const BuildPaths& paths, const std::vector<std::string>& folders) {
  if (paths.contact_dir.empty() || folders.empty()) return "";
  try {
    // every fighter at the same world scale, side by side (idle stance, a normal, the portrait
    // pose), and each one closer up
    struct Sheet {
      // col and row are the cell size in pixels and k is pixels per design unit. The struct does
      // not free anything: whoever made the sheet destroys cr, writes the image, then destroys s.
      cairo_surface_t* s;
      cairo_t* cr;
      double k;
      int col, row;
    };
    auto sheet = [](int cols, int rows, int col, int row, double k) {
      Sheet sh{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, col * cols, row * rows), nullptr, k, col, row};
      sh.cr = cairo_create(sh.s);
      cairo_set_source_rgb(sh.cr, 0.55, 0.56, 0.58);
      cairo_paint(sh.cr);
      return sh;
    };
    auto put = [](Sheet& sh, int c, int r, const Rig& rig, const Pose& pose, double at = 0.42) {
      cairo_save(sh.cr);
      cairo_rectangle(sh.cr, c * sh.col, r * sh.row, sh.col, sh.row);
      cairo_clip(sh.cr);
      cairo_translate(sh.cr, c * sh.col + sh.col * at, r * sh.row + sh.row - 30);
      cairo_scale(sh.cr, sh.k, -sh.k);
      draw_pose(sh.cr, rig, pose, Layer::ALL);
      cairo_restore(sh.cr);
    };
    int n = int(folders.size());
    Sheet all = sheet(n, 3, 430, 420, 0.62);
    for (int i = 0; i < n; ++i) {
      Builder b;
      b.paths = paths;
      b.folder = folders[i];
      b.load();
      std::vector<Pose> poses = {b.rig.make_pose("stance")};
      // a medium punch's striking pose, from the character's own animation or the shared one
      Pose strike = poses[0];
      // The stance stays in place when no active cell is found. The loop does not stop at the
      // first match, so the last active cell is the one shown.
      json own = b.animsj.value("anims", json::object()), shared = b.sharedj.value("anims", json::object());
      json mp = own.contains("mp_anim") ? own["mp_anim"] : shared.value("mp_anim", json::object());
      for (const json& c : mp.value("cells", json::array()))
        if (c.is_object() && c.value("act", false)) strike = b.rig.make_pose(c);
      poses.push_back(strike);
      poses.push_back(b.rig.make_pose(b.rigj.at("pictures").at("portrait_pose")));
      Sheet close = sheet(3, 1, 600, 760, 1.3);
      for (int r = 0; r < 3; ++r) {
        put(all, i, r, b.rig, poses[r]);
        put(close, r, 0, b.rig, poses[r]);
      }
      cairo_destroy(close.cr);
      write_png(close.s, fs::path(paths.contact_dir) / ("closeup_" + folders[i] + ".png"));
      cairo_surface_destroy(close.s);
      if (!paths.look_anims.empty()) {  // the cells of a few animations, one row each
        // Moves are collected too because some animations may exist only as poses inside a move.
        // After this the job list no longer grows, so the pointers in rows stay valid.
        b.collect_anims();
        b.collect_moves();
        std::vector<const AnimJob*> rows;
        size_t cols = 1;
        for (const std::string& a : paths.look_anims)
          for (auto& j : b.jobs)
            if (j.name == a && !j.projectile) rows.push_back(&j), cols = std::max(cols, j.cells.size());
        if (!rows.empty()) {
          Sheet look = sheet(int(std::min<size_t>(cols, 10)), int(rows.size()), 440, 420, 0.8);
          for (size_t r = 0; r < rows.size(); ++r)
            for (size_t k = 0; k < rows[r]->cells.size() && k < 10; ++k) put(look, int(k), int(r), b.rig, rows[r]->cells[k], 0.3);
          cairo_destroy(look.cr);
          write_png(look.s, fs::path(paths.contact_dir) / ("look_" + folders[i] + ".png"));
          cairo_surface_destroy(look.s);
        }
      }
      cairo_set_source_rgb(all.cr, 0, 0, 0);
      cairo_select_font_face(all.cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
      cairo_set_font_size(all.cr, 16);
      cairo_move_to(all.cr, i * all.col + 8, 20);
      cairo_show_text(all.cr, b.rig.name.c_str());
    }
    cairo_destroy(all.cr);
    write_png(all.s, fs::path(paths.contact_dir) / "lineup.png");
    cairo_surface_destroy(all.s);
    return "";
  } catch (const std::exception& e) {
    return std::string("lineup : ") + e.what();
  }
}

// Any failure ends the build with the folder's name before the message; files written by the
// earlier steps stay on disk.
std::string build_character(const BuildPaths& paths, const std::string& folder) {
  try {
    Builder b;
    b.paths = paths;
    b.folder = folder;
    b.load();
    b.collect_anims();
    b.collect_moves();
    b.render_all();
    b.write_moves();
    b.write_character();
    b.write_pictures();
    b.write_contact();
    return "";
  } catch (const std::exception& e) {
    return folder + " : " + e.what();
  }
}

}  // namespace figen
