/*
 * Turns shapes, pictures and text into triangle lists for the render backend, with a DrawRecord
 * describing what was drawn. The draw calls build vertices in local units and hand them to
 * submit(), which applies the current transform, tint and clip and sends them on. Between
 * begin_capture() and end_capture() submit() stores batches instead, and replay() later draws
 * these under whatever state is then current. Transform and clip live on stacks, so a push needs
 * its matching pop.
 */
#include "engine/render/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/utf8.h"
#include "engine/render/render_backend.h"
#include "engine/render/renderer.h"
#include "engine/render/text_layout.h"
#include "engine/render/triangulate.h"

namespace eng {

namespace {

Vertex vert(Vec2 p, Vec2 uv, const Color& c) { return Vertex{p.x, p.y, uv.x, uv.y, c.r, c.g, c.b, c.a}; }
Vertex vert(Vec2 p, const Color& c) { return vert(p, {0, 0}, c); }

// The corners must follow the outline in order, because the quad is split along the diagonal from
// a to c.
void quad_indices(std::vector<std::uint32_t>& idx, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  idx.insert(idx.end(), {a, b, c, a, c, d});
}

// Points without consecutive repeats (and without a closing repeat when closed).
std::vector<Vec2> cleaned(std::span<const Vec2> pts, bool closed) {
  std::vector<Vec2> out;
  out.reserve(pts.size());
  for (const Vec2& p : pts) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    // Points closer than a millionth of a unit to the last kept one are dropped: a segment without
    // length has no direction, and stroke() needs one to build its normals.
    if (!out.empty() && (out.back() - p).length_squared() < 1e-12f) continue;
    out.push_back(p);
  }
  if (closed)
    while (out.size() > 1 && (out.front() - out.back()).length_squared() < 1e-12f) out.pop_back();
  return out;
}

Rect2 bounds_of(const std::vector<Vertex>& v) {
  if (v.empty()) return {};
  float l = v[0].x, t = v[0].y, r = v[0].x, b = v[0].y;
  for (const auto& p : v) {
    l = std::min(l, p.x);
    t = std::min(t, p.y);
    r = std::max(r, p.x);
    b = std::max(b, p.y);
  }
  return {l, t, r - l, b - t};
}

// Walks the corners from top left to top right, bottom right and bottom left, with k + 1 points on
// each arc, so k = 4 gives 20 points. Without a radius k becomes 0 and the four plain corners
// remain. The radius stops at half the shorter side: 30 on a 100 x 40 rectangle becomes 20.
std::vector<Vec2> rounded_rect_path(const Rect2& r, float radius, int k) {
  std::vector<Vec2> out;
  radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) * 0.5f);
  if (radius <= 0) k = 0;
  const Vec2 centers[4] = {{r.x + radius, r.y + radius},
                           {r.right() - radius, r.y + radius},
                           {r.right() - radius, r.bottom() - radius},
                           {r.x + radius, r.bottom() - radius}};
  // With y pointing down, PI is left, 1.5 PI is up, 0 is right and 0.5 PI is down. Each arc
  // therefore starts where the straight edge from the previous corner ends.
  const float starts[4] = {PI_F, PI_F * 1.5f, 0.0f, PI_F * 0.5f};
  out.reserve(static_cast<std::size_t>(4 * (k + 1)));
  for (int c = 0; c < 4; ++c) {
    for (int i = 0; i <= k; ++i) {
      float a = starts[c] + (k == 0 ? 0.0f : (PI_F * 0.5f) * static_cast<float>(i) / static_cast<float>(k));
      out.push_back(centers[c] + Vec2{std::cos(a), std::sin(a)} * radius);
    }
  }
  return out;
}

}  // namespace

Canvas::Canvas(Renderer& renderer) : renderer_(renderer) {}

void Canvas::push_transform(const Transform2D& t) {
  stack_.push_back(transform_);
  // The new transform goes on the right, so it acts on points first and nests inside the one
  // already in force.
  transform_ = transform_ * t;
}

void Canvas::pop_transform() {
  if (stack_.empty()) return;
  transform_ = stack_.back();
  stack_.pop_back();
}

void Canvas::push_clip(const Rect2& r) {
  clip_stack_.push_back(clip_);
  // While capturing this is in the node's own units; replay takes it to the screen.
  Rect2 screen = transform_.xform_rect(r);
  // A nested clip can only shrink the visible area, since it is intersected with the one around
  // it.
  clip_ = {true, clip_.on ? clip_.rect.intersection(screen) : screen};
}

void Canvas::pop_clip() {
  if (clip_stack_.empty()) return;
  clip_ = clip_stack_.back();
  clip_stack_.pop_back();
}

// Gives the length of one screen pixel in local units, which sets the width of soft edges. A
// transform scale of 2 at 1.5 pixels per unit gives 1/3. In a capture the transform restarts at
// identity, so capture_scale_ has to carry the scale from outside. A scale near zero, or one that
// is not a number, yields 1.
float Canvas::pixel_size() const {
  float s = transform_.scale_factor() * (capture_ ? capture_scale_ : renderer_.pixels_per_unit());
  return s > 1e-6f ? 1.0f / s : 1.0f;
}

// Takes four times the square root of the radius in pixels, which keeps the gap between chord and
// true arc near 0.3 pixel whatever the size. A radius of 100 pixels gives 40 segments; 4 pixels
// would give 8 and is raised to 12; 2000 would give 179 and is cut to 128.
int Canvas::auto_segments(float radius) const {
  // Clamped while still a float: a huge radius or scale must not overflow the conversion.
  float n = std::ceil(std::sqrt(std::max(radius / pixel_size(), 1.0f)) * 4.0f);
  if (std::isnan(n)) return 12;
  return static_cast<int>(std::clamp(n, 12.0f, 128.0f));
}

// Sets the drawing state aside and starts from a neutral one, so that what is stored depends on
// the node's own content and not on where it stands. There is one set of saved fields, so captures
// cannot be nested. The caller keeps out alive until end_capture(); its earlier content is cleared
// here.
void Canvas::begin_capture(CanvasCommands* out, float screen_scale) {
  saved_transform_ = transform_;
  saved_modulate_ = modulate_;
  saved_clip_ = clip_;
  saved_stack_ = std::move(stack_);
  saved_clip_stack_ = std::move(clip_stack_);
  // A moved-from vector has no guaranteed content, so both stacks are emptied explicitly.
  stack_.clear();
  clip_stack_.clear();
  saved_blend_ = blend_;
  saved_material_ = material_;
  transform_ = Transform2D::identity();
  modulate_ = colors::WHITE;
  // The node's own blend mode and material apply at replay, so they may change without a redraw.
  blend_ = BlendMode::MIX;
  material_ = nullptr;
  clip_ = {};
  capture_ = out;
  capture_scale_ = screen_scale;
  out->clear();
}

void Canvas::end_capture() {
  capture_ = nullptr;
  transform_ = saved_transform_;
  modulate_ = saved_modulate_;
  blend_ = saved_blend_;
  material_ = std::move(saved_material_);
  clip_ = saved_clip_;
  // Replacing the stacks whole also discards pushes the captured code left open, so they cannot
  // leak into later drawing.
  stack_ = std::move(saved_stack_);
  clip_stack_ = std::move(saved_clip_stack_);
}

// Last step before the backend, for direct drawing and replay alike. Vertices arrive already
// placed and tinted; this only works out the draw state that goes with them.
void Canvas::send(const TexturePtr& tex, const MaterialPtr& mat, BlendMode blend, const Clip& clip, const Vertex* v,
                  std::size_t nv, const std::uint32_t* i, std::size_t ni, bool opaque_source) {
  RenderBackend& be = renderer_.backend();
  DrawState st;
  if (tex) {
    st.texture = tex->handle();
    // A texture with no handle is skipped on a real backend, but a null backend still receives the
    // draw.
    if (st.texture == 0 && !be.is_null()) return;  // not on this renderer
    st.texture_width = tex->stored_width();
    st.texture_height = tex->stored_height();
  }
  if (mat) {
    st.shader = mat->shader_for(renderer_);
    st.material = mat.get();
    st.material_version = mat->version();
  }
  st.blend = blend;
  // The opaque mark needs more than a picture without transparency: a material's shader may change
  // alpha, additive blending always needs what lies beneath, and a single vertex with alpha below
  // 1 makes the quad see-through.
  if (tex && (tex->opaque() || opaque_source) && !mat && blend == BlendMode::MIX) {
    st.opaque = true;
    for (std::size_t k = 0; k < nv && st.opaque; ++k) st.opaque = v[k].a >= 1.0f;
  }
  st.clip = clip.on;
  st.clip_rect = clip.rect;
  // Two nested clips that do not overlap end up here with nothing left to show.
  if (clip.on && clip.rect.empty()) return;
  be.draw(st, v, nv, i, ni);
}

// Applies the transform to positions and the tint to colours, and leaves texture coordinates
// alone. It changes the list in place, so running it twice on the same vertices would apply both
// twice.
void Canvas::place(std::vector<Vertex>& verts) const {
  for (auto& v : verts) {
    Vec2 p = transform_.xform({v.x, v.y});
    v.x = p.x;
    v.y = p.y;
    v.r *= modulate_.r;
    v.g *= modulate_.g;
    v.b *= modulate_.b;
    v.a *= modulate_.a;
  }
}

// Adds what is known only at the moment of drawing: tint, layer, z and item. Captured records pass
// through here at replay, so they get the values of that moment and not those of the capture.
void Canvas::emit_record(DrawRecord& rec) {
  rec.color = rec.color * modulate_;
  rec.layer = layer_;
  rec.z = z_;
  rec.item = item_;
  if (rec.material.empty() && material_) rec.material = material_->shader_path();
  renderer_.backend().record(rec);
}

void Canvas::submit(const TexturePtr& tex, std::vector<Vertex>& verts, std::vector<std::uint32_t>& idx, DrawRecord rec,
                    std::vector<Vertex>* whole, bool opaque_source) {
  if (verts.empty()) return;
  // A picture drawn in pieces is recorded as the whole quad it stands for.
  if (whole) {
    for (auto& v : *whole) {
      Vec2 p = transform_.xform({v.x, v.y});
      v.x = p.x;
      v.y = p.y;
    }
  }
  const std::vector<Vertex>& outline = whole ? *whole : verts;
  if (capture_) {
    auto& bs = capture_->batches;
    // Only the last batch is a candidate for merging. Joining an earlier one with the same state
    // would save a draw, but would move this shape beneath whatever was drawn in between.
    if (bs.empty() || bs.back().texture != tex || bs.back().material != material_ || bs.back().blend != blend_ ||
        bs.back().clip != clip_.on || !(bs.back().clip_rect == clip_.rect)) {
      bs.push_back(CanvasCommands::Batch{tex, material_, blend_, clip_.on, clip_.rect, {}, {}});
    }
    auto& b = bs.back();
    // Indices are shifted past the vertices already in the batch: with 4 there, a quad 0 1 2 0 2 3
    // is stored as 4 5 6 4 6 7.
    auto base = static_cast<std::uint32_t>(b.vertices.size());
    for (auto& v : verts) {
      Vec2 p = transform_.xform({v.x, v.y});
      v.x = p.x;
      v.y = p.y;
    }
    if (rec.count >= 0) {
      rec.bounds = whole ? bounds_of(outline) : bounds_of(verts);
      rec.blend = blend_;
      capture_->records.push_back(rec);
    }
    b.vertices.insert(b.vertices.end(), verts.begin(), verts.end());
    for (auto i : idx) b.indices.push_back(base + i);
    return;
  }
  place(verts);
  if (rec.count >= 0) {
    // Both lists are in final coordinates by now: whole was transformed at the top and verts by
    // place().
    rec.bounds = whole ? bounds_of(outline) : bounds_of(verts);
    rec.blend = blend_;
    emit_record(rec);
  }
  send(tex, material_, blend_, clip_, verts.data(), verts.size(), idx.data(), idx.size(), opaque_source);
}

void Canvas::replay(const CanvasCommands& cmds) {
  for (const auto& b : cmds.batches) {
    // Works on a copy, so the stored commands stay in node units and can be replayed again under
    // another transform or tint. The scratch vector keeps its capacity between batches.
    scratch_v_ = b.vertices;
    place(scratch_v_);
    Clip clip = clip_;
    if (b.clip) {
      // The stored clip is in the node's units, so it goes through the transform before it meets
      // the clip now in force.
      Rect2 r = transform_.xform_rect(b.clip_rect);
      clip = {true, clip_.on ? clip_.rect.intersection(r) : r};
    }
    // Additive blending wins from either side: a node set to ADD makes its whole content additive,
    // and an ADD batch stays so inside a MIX node. For materials the batch's own comes first, and
    // the current one only fills the gap.
    BlendMode blend = (b.blend == BlendMode::ADD || blend_ == BlendMode::ADD) ? BlendMode::ADD : BlendMode::MIX;
    send(b.texture, b.material ? b.material : material_, blend, clip, scratch_v_.data(), scratch_v_.size(),
         b.indices.data(), b.indices.size());
  }
  for (DrawRecord r : cmds.records) {
    r.bounds = transform_.xform_rect(r.bounds);
    if (blend_ == BlendMode::ADD) r.blend = BlendMode::ADD;
    emit_record(r);
  }
}

// ---- shapes ----

void Canvas::draw_rect(const Rect2& r, const Color& c) {
  std::vector<Vertex> v{vert(r.position(), c), vert({r.right(), r.y}, c), vert(r.end(), c), vert({r.x, r.bottom()}, c)};
  std::vector<std::uint32_t> idx{0, 1, 2, 0, 2, 3};
  DrawRecord rec;
  rec.kind = DrawKind::RECT;
  rec.color = c;
  rec.count = 4;
  submit(nullptr, v, idx, rec);
}

// The stroke is centred on the rectangle's edge: width 4 on a 100 x 50 rectangle spans from 104 x
// 54 outside to 96 x 46 inside.
void Canvas::draw_rect_outline(const Rect2& r, const Color& c, float width) {
  float h = width * 0.5f;
  Rect2 o = r.grown(h), in = r.grown(-h);
  if (in.w < 0) in.w = 0;
  if (in.h < 0) in.h = 0;
  std::vector<Vertex> v{vert(o.position(), c), vert({o.right(), o.y}, c), vert(o.end(), c), vert({o.x, o.bottom()}, c),
                        vert(in.position(), c), vert({in.right(), in.y}, c), vert(in.end(), c), vert({in.x, in.bottom()}, c)};
  std::vector<std::uint32_t> idx;
  // Vertices 0 to 3 are the outer corners and 4 to 7 the inner ones in the same order. Side k
  // joins two of each, and the last side wraps round to 3, 0, 4, 7.
  for (std::uint32_t k = 0; k < 4; ++k) quad_indices(idx, k, (k + 1) % 4, 4 + (k + 1) % 4, 4 + k);
  DrawRecord rec;
  rec.kind = DrawKind::RECT_OUTLINE;
  rec.color = c;
  rec.width = width;
  rec.count = 8;
  submit(nullptr, v, idx, rec);
}

// Appends to v and idx, so several fills can share one draw. The triangles fan out from the first
// point, which is only correct for a convex outline. Fewer than three points add nothing.
void Canvas::fill_convex_aa(std::span<const Vec2> pts, const Color& c, bool aa, std::vector<Vertex>& v,
                            std::vector<std::uint32_t>& idx) {
  std::size_t n = pts.size();
  if (n < 3) return;
  auto base = static_cast<std::uint32_t>(v.size());
  if (!aa) {
    for (const auto& p : pts) v.push_back(vert(p, c));
    for (std::uint32_t i = 1; i + 1 < n; ++i) idx.insert(idx.end(), {base, base + i, base + i + 1});
    return;
  }
  float f = pixel_size();
  // The sign of the area tells which way the outline runs, so the normals below point outwards for
  // either direction.
  float orient = polygon_signed_area(pts) >= 0 ? 1.0f : -1.0f;
  // Inner ring half a pixel in, outer ring half a pixel out at zero alpha.
  Color clear = c.with_alpha(0);
  for (std::size_t i = 0; i < n; ++i) {
    Vec2 prev = pts[(i + n - 1) % n], cur = pts[i], next = pts[(i + 1) % n];
    Vec2 n1 = (cur - prev).normalized().perpendicular() * -orient;
    Vec2 n2 = (next - cur).normalized().perpendicular() * -orient;
    Vec2 m = (n1 + n2).normalized();
    float d = m.dot(n2);
    // Dividing by d stretches the corner offset so that both edges move by exactly half a pixel.
    // At a right angle d is 0.707 and the corner moves 0.707 pixel. Sharper corners would shoot
    // far out, so from d = 0.25, where the formula reaches 2 pixels, the length stays at 2.
    float len = d > 0.25f ? 0.5f * f / d : 2.0f * f;
    v.push_back(vert(cur - m * len, c));
    v.push_back(vert(cur + m * len, clear));
  }
  auto N = static_cast<std::uint32_t>(n);
  // Solid vertices sit at even places and clear ones at odd places. The fan uses the even ones,
  // and the quads after it fade from each solid edge to its clear twin.
  for (std::uint32_t i = 1; i + 1 < N; ++i) idx.insert(idx.end(), {base, base + 2 * i, base + 2 * (i + 1)});
  for (std::uint32_t i = 0; i < N; ++i) {
    std::uint32_t j = (i + 1) % N;
    quad_indices(idx, base + 2 * i, base + 2 * i + 1, base + 2 * j + 1, base + 2 * j);
  }
}

void Canvas::draw_style_box(const Rect2& r, const BoxStyle& s) {
  if (r.w <= 0 || r.h <= 0) return;
  float radius = std::clamp(s.corner_radius, 0.0f, std::min(r.w, r.h) * 0.5f);
  // Without a set count an arc gets half the radius in segments, kept between 3 and 16: radius 20
  // gives 10, radius 4 gives 3 and radius 50 gives 16.
  int k = s.corner_segments > 0 ? std::min(s.corner_segments, 256)
                                : (radius > 0 ? static_cast<int>(std::clamp(radius / 2, 3.0f, 16.0f)) : 0);
  float bw = std::clamp(s.border_width, 0.0f, std::min(r.w, r.h) * 0.5f);
  // Only rounded boxes get softened edges; square ones keep hard ones.
  bool aa = radius > 0;
  std::vector<Vertex> v;
  std::vector<std::uint32_t> idx;
  std::vector<Vec2> outer = rounded_rect_path(r, radius, k);
  if (bw > 0 && s.border.a > 0) {
    Rect2 ir = r.grown(-bw);
    std::vector<Vec2> inner = rounded_rect_path(ir, std::max(radius - bw, 0.0f), radius > 0 ? k : 0);
    if (inner.size() != outer.size()) inner = std::vector<Vec2>(outer.size(), ir.center());
    // The fill needs no soft edge here, because it ends on the same points where the border
    // begins.
    if (s.fill.a > 0) fill_convex_aa(inner, s.fill, false, v, idx);
    auto base = static_cast<std::uint32_t>(v.size());
    auto n = static_cast<std::uint32_t>(outer.size());
    for (std::uint32_t i = 0; i < n; ++i) {
      v.push_back(vert(outer[i], s.border));
      v.push_back(vert(inner[i], s.border));
    }
    for (std::uint32_t i = 0; i < n; ++i) {
      std::uint32_t j = (i + 1) % n;
      // Outer points are at even places and inner ones at odd places, so this joins the two
      // outlines into a closed band.
      quad_indices(idx, base + 2 * i, base + 2 * j, base + 2 * j + 1, base + 2 * i + 1);
    }
    if (aa) {
      // A soft rim outside the border.
      float f = pixel_size();
      auto rim = static_cast<std::uint32_t>(v.size());
      Vec2 c = r.center();
      for (std::uint32_t i = 0; i < n; ++i) {
        Vec2 dir = (outer[i] - c);
        // Dividing by the half sizes makes the rim direction follow the box's shape. On a 200 x 40
        // box the top right corner lies at (100, -20) from the centre, which becomes (1, -1), a
        // true diagonal; unscaled, it would point almost sideways.
        Vec2 m = Vec2{dir.x / std::max(r.w * 0.5f, 1e-3f), dir.y / std::max(r.h * 0.5f, 1e-3f)}.normalized();
        v.push_back(vert(outer[i], s.border));
        v.push_back(vert(outer[i] + m * f, s.border.with_alpha(0)));
      }
      for (std::uint32_t i = 0; i < n; ++i) {
        std::uint32_t j = (i + 1) % n;
        quad_indices(idx, rim + 2 * i, rim + 2 * j, rim + 2 * j + 1, rim + 2 * i + 1);
      }
    }
  } else if (s.fill.a > 0) {
    fill_convex_aa(outer, s.fill, aa, v, idx);
  }
  DrawRecord rec;
  rec.kind = DrawKind::STYLE_BOX;
  rec.color = s.fill;
  rec.width = bw;
  rec.size = radius;
  rec.count = static_cast<int>(v.size());
  // With fill and border both invisible nothing was built, and no record is made either.
  if (v.empty()) return;
  submit(nullptr, v, idx, rec);
}

void Canvas::draw_circle(Vec2 center, float radius, const Color& c, int segments, bool antialiased) {
  draw_ellipse(center, {radius, radius}, c, segments, antialiased);
}

void Canvas::draw_ellipse(Vec2 center, Vec2 radii, const Color& c, int segments, bool antialiased) {
  // Written as negated comparisons so that a radius that is not a number is refused as well as
  // zero and negative ones.
  if (!(radii.x > 0) || !(radii.y > 0) || !std::isfinite(radii.x) || !std::isfinite(radii.y)) return;
  int n = segments >= 3 ? segments : auto_segments(std::max(radii.x, radii.y));
  n = std::min(n, 4096);
  std::vector<Vec2> pts(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    // The last point stops one step short of the full turn, since the fill closes the outline
    // itself and a repeated point would leave an edge without direction.
    float a = TAU_F * static_cast<float>(i) / static_cast<float>(n);
    pts[static_cast<std::size_t>(i)] = center + Vec2{std::cos(a) * radii.x, std::sin(a) * radii.y};
  }
  std::vector<Vertex> v;
  std::vector<std::uint32_t> idx;
  fill_convex_aa(pts, c, antialiased, v, idx);
  DrawRecord rec;
  rec.kind = DrawKind::CIRCLE;
  rec.color = c;
  rec.size = radii.x;
  rec.count = n;
  submit(nullptr, v, idx, rec);
}

// Lays a row of vertices across the line at each point and joins neighbouring rows with quads. A
// row has two vertices for a hard edge, or four for a soft one: clear, solid, solid, clear. Fewer
// than two distinct points, or a width that is not positive, add nothing.
void Canvas::stroke(std::span<const Vec2> in, bool closed, const Color& c, float width, bool aa, std::vector<Vertex>& v,
                    std::vector<std::uint32_t>& idx) {
  std::vector<Vec2> pts = cleaned(in, closed);
  std::size_t n = pts.size();
  if (n < 2 || !(width > 0)) return;
  // Two points cannot enclose anything; closed, the line would be drawn there and back over
  // itself.
  if (closed && n < 3) closed = false;
  float f = pixel_size();
  float hw = width * 0.5f;
  Color core = c;
  float inner = hw, outer = hw;
  if (aa) {
    // At a pixel size of 1, width 0.25 becomes a line of quarter alpha fading out over one pixel
    // to either side. Width 3 is solid up to 1 from the middle and clear at 2, so its total
    // strength still equals 3.
    if (width < f) {
      // Thinner than a pixel: a pixel-wide line at reduced strength.
      core = c.with_alpha(c.a * width / f);
      inner = 0;
      outer = f;
    } else {
      inner = hw - f * 0.5f;
      outer = hw + f * 0.5f;
    }
  }
  Color clear = c.with_alpha(0);
  auto base = static_cast<std::uint32_t>(v.size());
  const std::uint32_t per = aa ? 4 : 2;
  for (std::size_t i = 0; i < n; ++i) {
    bool has_prev = closed || i > 0, has_next = closed || i + 1 < n;
    Vec2 cur = pts[i];
    Vec2 d_prev = has_prev ? (cur - pts[(i + n - 1) % n]).normalized() : Vec2{};
    Vec2 d_next = has_next ? (pts[(i + 1) % n] - cur).normalized() : Vec2{};
    // An open end borrows the direction of its only segment, so the line is cut square exactly at
    // the end point.
    if (!has_prev) d_prev = d_next;
    if (!has_next) d_next = d_prev;
    Vec2 n1 = d_prev.perpendicular(), n2 = d_next.perpendicular();
    Vec2 m = (n1 + n2).normalized();
    // Where the path turns straight back, the two normals cancel out and the next segment's normal
    // is used alone.
    if (m.length_squared() == 0) m = n2;
    float dd = m.dot(n2);
    // Stretches the joint so the line keeps its width round a corner: 1.41 at a right angle. From
    // dd = 0.25 down it stays at 4, which keeps sharp turns from growing long spikes.
    float scale = dd > 0.25f ? 1.0f / dd : 4.0f;  // miter limit
    if (aa) {
      v.push_back(vert(cur + m * (outer * scale), clear));
      v.push_back(vert(cur + m * (inner * scale), core));
      v.push_back(vert(cur - m * (inner * scale), core));
      v.push_back(vert(cur - m * (outer * scale), clear));
    } else {
      v.push_back(vert(cur + m * (hw * scale), c));
      v.push_back(vert(cur - m * (hw * scale), c));
    }
  }
  std::size_t segs = closed ? n : n - 1;
  for (std::size_t s = 0; s < segs; ++s) {
    auto a = base + static_cast<std::uint32_t>(s) * per;
    // The modulo only matters for a closed path, whose last segment leads back to the first row.
    auto b = base + static_cast<std::uint32_t>((s + 1) % n) * per;
    for (std::uint32_t k = 0; k + 1 < per; ++k) quad_indices(idx, a + k, b + k, b + k + 1, a + k + 1);
  }
}

void Canvas::draw_line(Vec2 a, Vec2 b, const Color& c, float width, bool antialiased) {
  Vec2 pts[2] = {a, b};
  std::vector<Vertex> v;
  std::vector<std::uint32_t> idx;
  // If both ends coincide, stroke() adds nothing, and submit() then neither draws nor records the
  // line.
  stroke(pts, false, c, width, antialiased, v, idx);
  DrawRecord rec;
  rec.kind = DrawKind::LINE;
  rec.color = c;
  rec.width = width;
  rec.count = 2;
  submit(nullptr, v, idx, rec);
}

void Canvas::draw_polyline(std::span<const Vec2> points, const Color& c, float width, bool closed, bool antialiased) {
  std::vector<Vertex> v;
  std::vector<std::uint32_t> idx;
  stroke(points, closed, c, width, antialiased, v, idx);
  DrawRecord rec;
  rec.kind = DrawKind::POLYLINE;
  rec.color = c;
  rec.width = width;
  rec.count = static_cast<int>(points.size());
  submit(nullptr, v, idx, rec);
}

void Canvas::draw_arc(Vec2 center, float radius, float start, float end, int segments, const Color& c, float width,
                      bool antialiased) {
  if (!(radius > 0) || !std::isfinite(radius) || !std::isfinite(start) || !std::isfinite(end)) return;
  float sweep = end - start;
  // A sweep of a full turn or more becomes a closed ring of n points, so its ends join without a
  // seam. A shorter one is an open path of n + 1 points, and a negative sweep runs the other way
  // round.
  bool full = std::fabs(sweep) >= TAU_F - 1e-4f;
  int n = std::clamp(segments > 0 ? segments : auto_segments(radius), 1, 4096);
  std::vector<Vec2> pts;
  if (full) {
    for (int i = 0; i < n; ++i) pts.push_back(center + Vec2::from_angle(start + TAU_F * static_cast<float>(i) / static_cast<float>(n)) * radius);
  } else {
    for (int i = 0; i <= n; ++i) pts.push_back(center + Vec2::from_angle(start + sweep * static_cast<float>(i) / static_cast<float>(n)) * radius);
  }
  std::vector<Vertex> v;
  std::vector<std::uint32_t> idx;
  stroke(pts, full, c, width, antialiased, v, idx);
  DrawRecord rec;
  rec.kind = DrawKind::ARC;
  rec.color = c;
  rec.width = width;
  rec.size = radius;
  rec.count = n;
  submit(nullptr, v, idx, rec);
}

void Canvas::draw_ring(Vec2 center, float inner_radius, float outer_radius, const Color& c, int segments) {
  if (outer_radius <= inner_radius) return;
  // A ring is a full arc drawn at the middle radius with a thick stroke: inner 8 and outer 12
  // become radius 10 and width 4.
  draw_arc(center, (inner_radius + outer_radius) * 0.5f, 0, TAU_F, segments, c, outer_radius - inner_radius, true);
}

bool Canvas::draw_polygon(std::span<const Vec2> points, const Color& c) {
  std::vector<std::uint32_t> idx;
  // The indices refer to the points as given, so the vertices must be added unfiltered and in the
  // same order. When no triangles can be made, the caller gets false and nothing is drawn.
  if (!triangulate_polygon(points, idx)) return false;
  std::vector<Vertex> v;
  v.reserve(points.size());
  for (const auto& p : points) v.push_back(vert(p, c));
  DrawRecord rec;
  rec.kind = DrawKind::POLYGON;
  rec.color = c;
  rec.count = static_cast<int>(points.size());
  submit(nullptr, v, idx, rec);
  return true;
}

bool Canvas::draw_textured_polygon(std::span<const Vec2> points, std::span<const Vec2> uvs,
                                   std::span<const Color> cols, const TexturePtr& texture) {
  // Texture coordinates come one per point or not at all; colours may also be a single one for the
  // whole polygon. A mismatch is refused before anything is indexed.
  if (!uvs.empty() && uvs.size() != points.size()) return false;
  if (cols.size() > 1 && cols.size() != points.size()) return false;
  std::vector<std::uint32_t> idx;
  if (!triangulate_polygon(points, idx)) return false;
  std::vector<Vertex> v;
  v.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    Color c = cols.empty() ? colors::WHITE : (cols.size() == 1 ? cols[0] : cols[i]);
    v.push_back(vert(points[i], uvs.empty() ? Vec2{} : uvs[i], c));
  }
  DrawRecord rec;
  rec.kind = DrawKind::TEXTURED_POLYGON;
  // A record holds one colour, so a polygon coloured point by point is recorded as white.
  rec.color = cols.size() == 1 ? cols[0] : colors::WHITE;
  rec.texture = texture ? texture->label() : "";
  rec.count = static_cast<int>(points.size());
  submit(texture, v, idx, rec);
  return true;
}

// ---- pictures ----

void Canvas::draw_texture(const TexturePtr& tex, Vec2 top_left, const Color& modulate) {
  if (!tex) return;
  draw_texture_rect(tex, Rect2(top_left, tex->size()), modulate);
}

void Canvas::draw_texture_rect(const TexturePtr& tex, const Rect2& dest, const Color& modulate, bool flip_h, bool flip_v) {
  if (!tex) return;
  draw_texture_region(tex, dest, Rect2({0, 0}, tex->size()), modulate, flip_h, flip_v);
}

void Canvas::draw_texture_region(const TexturePtr& tex, const Rect2& dest, const Rect2& source, const Color& modulate,
                                 bool flip_h, bool flip_v) {
  if (!tex) return;
  TextureDraw d;
  d.position = dest.position();
  d.size = dest.size();
  d.source = source;
  d.flip_h = flip_h;
  d.flip_v = flip_v;
  d.modulate = modulate;
  draw_texture_ex(tex, d);
}

void Canvas::draw_texture_ex(const TexturePtr& tex, const TextureDraw& d) {
  if (!tex || tex->width() <= 0 || tex->height() <= 0) return;
  Rect2 src = d.source.empty() ? Rect2({0, 0}, tex->size()) : d.source;
  // Only a size of zero on both axes means the source's own size; a single zero is taken as given.
  Vec2 size = (d.size.x == 0 && d.size.y == 0) ? src.size() : d.size;
  if (!tex->pieces().empty()) {
    draw_sparse(tex, d, src, size);
    return;
  }
  // A halved picture of odd size stores its last texel for two pixels, one of them past its edge.
  float iw = 1.0f / static_cast<float>(tex->stored_width() * tex->shrink());
  float ih = 1.0f / static_cast<float>(tex->stored_height() * tex->shrink());
  // A picture 101 wide stored at half size has 51 texels covering 102 pixels, so its right edge
  // lies at 101/102 and not at 1.
  float u0 = src.x * iw, v0 = src.y * ih, u1 = src.right() * iw, v1 = src.bottom() * ih;
  // Flipping swaps texture coordinates only, so the quad stays where it is.
  if (d.flip_h) std::swap(u0, u1);
  if (d.flip_v) std::swap(v0, v1);
  // The pivot is taken off first, so that point of the picture lands on d.position, and rotation
  // and scale turn about it.
  Transform2D t = Transform2D::make(d.position, d.rotation, d.scale) * Transform2D::translation(-d.pivot);
  const Color& c = d.modulate;
  std::vector<Vertex> v{vert(t.xform({0, 0}), {u0, v0}, c), vert(t.xform({size.x, 0}), {u1, v0}, c),
                        vert(t.xform(size), {u1, v1}, c), vert(t.xform({0, size.y}), {u0, v1}, c)};
  std::vector<std::uint32_t> idx{0, 1, 2, 0, 2, 3};
  DrawRecord rec;
  rec.kind = DrawKind::TEXTURE;
  rec.color = c;
  rec.texture = tex->label();
  rec.count = 4;
  submit(tex, v, idx, rec, nullptr, d.opaque_source);
}

void Canvas::draw_sparse(const TexturePtr& tex, const TextureDraw& d, const Rect2& src, Vec2 size) {
  // The source size is a divisor just below.
  if (src.w == 0 || src.h == 0) return;
  // Each piece the source overlaps is a quad of its own, placed where that part of the source
  // lands in the destination; the empty parts between them draw nothing, as they would.
  const float iw = 1.0f / static_cast<float>(tex->stored_width()), ih = 1.0f / static_cast<float>(tex->stored_height());
  const float kx = size.x / src.w, ky = size.y / src.h;
  const float texel = 1.0f / static_cast<float>(tex->shrink());  // stored texels per picture pixel
  Transform2D t = Transform2D::make(d.position, d.rotation, d.scale) * Transform2D::translation(-d.pivot);
  const Color& c = d.modulate;
  std::vector<Vertex> v;
  std::vector<std::uint32_t> idx;
  for (const SparsePicture::Piece& p : tex->pieces()) {
    const Rect2 in = p.area.intersection(src);
    if (in.empty()) continue;
    // Local x of a picture x, as the whole quad would map it (flipped or not).
    auto lx = [&](float sx) { return d.flip_h ? (src.right() - sx) * kx : (sx - src.x) * kx; };
    auto ly = [&](float sy) { return d.flip_v ? (src.bottom() - sy) * ky : (sy - src.y) * ky; };
    float x0 = lx(in.x), x1 = lx(in.right()), y0 = ly(in.y), y1 = ly(in.bottom());
    // p.at is the piece's place in the stored texture, in texels, while the offset inside the
    // piece is in picture pixels and must be scaled. With shrink 2, a piece at texel 10 whose area
    // starts at 100 and a source starting at 120, the left edge is texel 10 + 20 * 0.5 = 20.
    float u0 = (p.at.x + (in.x - p.area.x) * texel) * iw, u1 = (p.at.x + (in.right() - p.area.x) * texel) * iw;
    float v0 = (p.at.y + (in.y - p.area.y) * texel) * ih, v1 = (p.at.y + (in.bottom() - p.area.y) * texel) * ih;
    // A flip makes the mapped edges come out reversed. Swapping positions and texture coordinates
    // together restores the corner order and keeps the image mirrored.
    if (x1 < x0) {
      std::swap(x0, x1);
      std::swap(u0, u1);
    }
    if (y1 < y0) {
      std::swap(y0, y1);
      std::swap(v0, v1);
    }
    const auto base = static_cast<std::uint32_t>(v.size());
    v.push_back(vert(t.xform({x0, y0}), {u0, v0}, c));
    v.push_back(vert(t.xform({x1, y0}), {u1, v0}, c));
    v.push_back(vert(t.xform({x1, y1}), {u1, v1}, c));
    v.push_back(vert(t.xform({x0, y1}), {u0, v1}, c));
    for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(base + k);
  }
  if (v.empty()) return;
  // The outline of the full picture, used for the record's bounds only, so a sparse picture
  // reports the same area as an ordinary one.
  std::vector<Vertex> whole{vert(t.xform({0, 0}), {}, c), vert(t.xform({size.x, 0}), {}, c), vert(t.xform(size), {}, c),
                            vert(t.xform({0, size.y}), {}, c)};
  DrawRecord rec;
  rec.kind = DrawKind::TEXTURE;
  rec.color = c;
  rec.texture = tex->label();
  rec.count = 4;
  submit(tex, v, idx, rec, &whole, d.opaque_source);
}

void Canvas::draw_triangles(std::span<const Vertex> vertices, std::span<const std::uint32_t> indices,
                            const TexturePtr& texture, DrawKind kind, const Color& record_color) {
  // One index out of range drops the whole call before anything is drawn or recorded.
  for (auto i : indices)
    if (i >= vertices.size()) return;
  // Copied because submit() transforms the vertices in place and the caller's data is read-only.
  std::vector<Vertex> v(vertices.begin(), vertices.end());
  std::vector<std::uint32_t> idx(indices.begin(), indices.end());
  DrawRecord rec;
  rec.kind = kind;
  rec.color = record_color;
  rec.texture = texture ? texture->label() : "";
  rec.count = static_cast<int>(vertices.size());
  submit(texture, v, idx, rec);
}

// ---- text ----

float Canvas::measure_text(std::string_view text, const TextStyle& style) {
  FontPtr font = style.font ? style.font : default_font();
  if (!font) return 0;
  return measure_text_width(*font, text, style.size, style.letter_spacing);
}

// Adds four vertices per visible glyph to the list of the atlas page that holds it. pos is the
// start of the baseline, and per_page must have room for pages lists.
void Canvas::text_line(Vec2 pos, std::u32string_view cps, const TextStyle& style, Font& font, int outline,
                       const Color& c, std::vector<Vertex>* per_page, std::size_t pages) {
  float x = pos.x;
  char32_t prev = 0;
  for (std::size_t i = 0; i < cps.size(); ++i) {
    char32_t cp = cps[i];
    if (prev) x += font.kerning(prev, cp, style.size);
    // The advance always comes from the plain glyph, so outline and fill line up. Copies: a
    // glyph rendered here may start the atlas again and take the others with it.
    const float advance = font.glyph(cp, style.size, 0).advance;
    const Glyph gg = font.glyph(cp, style.size, outline);
    // A glyph without a page, or on one added after the lists were sized, gets no quad, but the
    // pen still moves on by its advance.
    if (gg.page >= 0 && static_cast<std::size_t>(gg.page) < pages) {
      auto& v = per_page[gg.page];
      Rect2 q(x + gg.quad.x, pos.y + gg.quad.y, gg.quad.w, gg.quad.h);
      // Slants around the baseline: with shear 0.2, a point 10 units above it moves 2 to the
      // right, and points on it stay put.
      auto sh = [&](Vec2 p) { return Vec2{p.x - style.shear * (p.y - pos.y), p.y}; };
      v.push_back(vert(sh(q.position()), gg.uv.position(), c));
      v.push_back(vert(sh({q.right(), q.y}), {gg.uv.right(), gg.uv.y}, c));
      v.push_back(vert(sh(q.end()), gg.uv.end(), c));
      v.push_back(vert(sh({q.x, q.bottom()}), {gg.uv.x, gg.uv.bottom()}, c));
    }
    x += advance;
    if (i + 1 < cps.size()) x += style.letter_spacing;
    prev = cp;
  }
}

void Canvas::draw_text(Vec2 pos, std::string_view text, const TextStyle& style) {
  FontPtr font = style.font ? style.font : default_font();
  DrawRecord rec;
  rec.kind = DrawKind::TEXT;
  rec.text = std::string(text);
  rec.size = style.size;
  rec.color = style.color;
  rec.width = style.outline;
  // Text that cannot be drawn still leaves a record, with bounds of zero size at its position.
  if (!font || text.empty()) {
    rec.bounds = Rect2(transform_.xform(pos), {0, 0});
    rec.blend = blend_;
    if (capture_)
      capture_->records.push_back(rec);
    else
      emit_record(rec);
    return;
  }
  std::u32string cps = utf8::decode(text);
  float width = measure_text_width(*font, text, style.size, style.letter_spacing);
  float x = pos.x;
  // With an align_width, pos.x is the left edge of a box: text 60 wide in a box of 100 starts 20
  // further right when centred and 40 when right-aligned. Without one, pos.x is the anchor itself,
  // and the text starts 30 or 60 to its left.
  if (style.align == HAlign::CENTER)
    x = style.align_width > 0 ? pos.x + (style.align_width - width) * 0.5f : pos.x - width * 0.5f;
  else if (style.align == HAlign::RIGHT)
    x = style.align_width > 0 ? pos.x + style.align_width - width : pos.x - width;
  Vec2 origin{x, pos.y};

  // Glyphs are made for whole outline widths, so 0.4 rounds to 0 and draws no outline.
  int outline = static_cast<int>(std::lround(style.outline));
  // Rendering the glyphs may add atlas pages; do it before sizing the per-page lists.
  for (char32_t cp : cps) {
    font->glyph(cp, style.size, 0);
    if (outline > 0) font->glyph(cp, style.size, outline);
  }
  std::size_t pages = font->page_count();
  std::vector<std::vector<Vertex>> outline_v(pages), fill_v(pages);
  if (outline > 0 && style.outline_color.a > 0)
    text_line(origin, cps, style, *font, outline, style.outline_color, outline_v.data(), pages);
  text_line(origin, cps, style, *font, 0, style.color, fill_v.data(), pages);

  // One record for the whole string, sized like the line box.
  float asc = font->ascent(style.size), desc = font->descent(style.size);
  std::vector<Vertex> box{vert({x, pos.y - asc}, colors::WHITE), vert({x + width, pos.y + desc}, colors::WHITE)};
  for (auto& b : box) {
    Vec2 p = transform_.xform({b.x, b.y});
    b.x = p.x;
    b.y = p.y;
  }
  rec.bounds = bounds_of(box);
  rec.blend = blend_;
  if (capture_)
    capture_->records.push_back(rec);
  else
    emit_record(rec);
  DrawRecord none;
  none.count = -1;  // the string's record is already out
  // Outlines on every page go out before the first fill; otherwise one letter's outline could
  // cover its neighbour's face.
  for (auto* set : {&outline_v, &fill_v}) {
    for (std::size_t p = 0; p < pages; ++p) {
      auto& v = (*set)[p];
      if (v.empty()) continue;
      std::vector<std::uint32_t> idx;
      idx.reserve(v.size() / 4 * 6);
      for (std::uint32_t q = 0; q < v.size(); q += 4) quad_indices(idx, q, q + 1, q + 2, q + 3);
      // A page the atlas let go since (it started again): nothing left to sample.
      if (p >= font->page_count()) continue;
      submit(font->page(static_cast<int>(p)), v, idx, none);
    }
  }
}

int Canvas::draw_text_wrapped(Vec2 pos, std::string_view text, float max_width, const TextStyle& style,
                              bool break_long_words) {
  FontPtr font = style.font ? style.font : default_font();
  if (!font) return 0;
  auto lines = wrap_text(*font, text, style.size, max_width, style.letter_spacing, break_long_words);
  TextStyle st = style;
  // The column width doubles as the alignment box, so centred or right-aligned lines sit within
  // the column. pos.y is the baseline of the first line, and later ones follow one step below.
  st.align_width = max_width;
  float step = font->line_height(style.size) + style.line_spacing;
  for (std::size_t i = 0; i < lines.size(); ++i) draw_text({pos.x, pos.y + step * static_cast<float>(i)}, lines[i], st);
  return static_cast<int>(lines.size());
}

}  // namespace eng
