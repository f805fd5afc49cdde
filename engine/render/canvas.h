#pragma once
// The drawing API of the game, in design units (the 1920 x 1080 canvas) under the current
// transform. Each call becomes triangles for the backend and one DrawRecord. Colours are
// multiplied by the inherited modulate and may exceed 1.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/color.h"
#include "engine/render/font.h"
#include "engine/render/material.h"
#include "engine/render/math2d.h"
#include "engine/render/render_types.h"
#include "engine/render/texture.h"

namespace eng {

class Renderer;

enum class HAlign { LEFT, CENTER, RIGHT };

struct TextStyle {
  float size = 22;
  Color color = colors::WHITE;
  HAlign align = HAlign::LEFT;
  // With a width, the text is aligned inside [x, x + width]; without, about x itself
  // (centred on x, or ending at x).
  float align_width = 0;
  float outline = 0;  // width of the outline ring, drawn before the fill
  Color outline_color = colors::BLACK;
  float letter_spacing = 0;
  float shear = 0;  // horizontal shift per unit of height above the baseline (slant)
  float line_spacing = 0;  // extra room between wrapped lines
  FontPtr font;  // null: the default interface font
};

struct BoxStyle {
  Color fill = colors::TRANSPARENT;
  Color border = colors::TRANSPARENT;
  float border_width = 0;
  float corner_radius = 0;
  int corner_segments = 0;  // 0: chosen from the radius
};

// One picture drawn with the full set of options. The rectangle of `size` is placed so that
// its point `pivot` (in its own units, from its top-left) lands on `position`; rotation and
// scale turn about that point.
struct TextureDraw {
  Vec2 position;
  Vec2 size;          // 0: the source region's size
  Rect2 source;       // in texture pixels; empty: the whole texture
  Vec2 pivot;
  float rotation = 0;
  Vec2 scale{1, 1};
  bool flip_h = false, flip_v = false;
  Color modulate = colors::WHITE;
  // The caller knows that every texel the source region samples is fully opaque (a band of
  // opaque rows, away from its edges): drawn in opaque colours, it then needs no blending.
  bool opaque_source = false;
};

// Geometry kept by a node's custom drawing, replayed every frame under its transform.
struct CanvasCommands {
  struct Batch {
    TexturePtr texture;
    MaterialPtr material;
    BlendMode blend = BlendMode::MIX;
    bool clip = false;
    Rect2 clip_rect;
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
  };
  std::vector<Batch> batches;
  std::vector<DrawRecord> records;
  void clear() {
    batches.clear();
    records.clear();
  }
};

class Canvas {
 public:
  explicit Canvas(Renderer& renderer);

  // Transform stack (local to screen).
  void push_transform(const Transform2D& t);  // multiplies onto the current one
  void pop_transform();
  const Transform2D& transform() const { return transform_; }
  void set_transform(const Transform2D& t) { transform_ = t; }

  void set_modulate(const Color& c) { modulate_ = c; }
  const Color& modulate() const { return modulate_; }
  void set_blend_mode(BlendMode b) { blend_ = b; }
  BlendMode blend_mode() const { return blend_; }
  void set_material(MaterialPtr m) { material_ = std::move(m); }
  const MaterialPtr& material() const { return material_; }

  // Clipping, intersected with any clip already in force; in local units (the screen-space
  // bounding box of the rectangle is what clips).
  void push_clip(const Rect2& r);
  void pop_clip();

  // Filled and outlined shapes.
  void draw_rect(const Rect2& r, const Color& c);
  void draw_rect_outline(const Rect2& r, const Color& c, float width = 1);
  void draw_style_box(const Rect2& r, const BoxStyle& style);
  void draw_circle(Vec2 center, float radius, const Color& c, int segments = 0, bool antialiased = true);
  void draw_ellipse(Vec2 center, Vec2 radii, const Color& c, int segments = 0, bool antialiased = true);
  // Arc from `start` to `end` (radians, clockwise on screen as the angle grows), stroked
  // `width` wide about the radius. A full turn is a ring.
  void draw_arc(Vec2 center, float radius, float start, float end, int segments, const Color& c, float width = 1,
                bool antialiased = true);
  void draw_ring(Vec2 center, float inner_radius, float outer_radius, const Color& c, int segments = 0);

  void draw_line(Vec2 a, Vec2 b, const Color& c, float width = 1, bool antialiased = true);
  void draw_polyline(std::span<const Vec2> points, const Color& c, float width = 1, bool closed = false,
                     bool antialiased = true);
  // Convex or concave; false (nothing drawn) when the outline cannot be triangulated.
  bool draw_polygon(std::span<const Vec2> points, const Color& c);
  // Per-vertex texture coordinates (0..1) and colours; `colors` may hold one colour for all
  // or be empty (white). Texture may be null (colours only).
  bool draw_textured_polygon(std::span<const Vec2> points, std::span<const Vec2> uvs, std::span<const Color> colors,
                             const TexturePtr& texture);

  // Pictures.
  void draw_texture(const TexturePtr& tex, Vec2 top_left, const Color& modulate = colors::WHITE);
  void draw_texture_rect(const TexturePtr& tex, const Rect2& dest, const Color& modulate = colors::WHITE,
                         bool flip_h = false, bool flip_v = false);
  void draw_texture_region(const TexturePtr& tex, const Rect2& dest, const Rect2& source,
                           const Color& modulate = colors::WHITE, bool flip_h = false, bool flip_v = false);
  void draw_texture_ex(const TexturePtr& tex, const TextureDraw& d);

  // Text with its baseline at `pos.y`.
  void draw_text(Vec2 pos, std::string_view text, const TextStyle& style);
  // Wrapped into `max_width`; the first baseline at pos.y, the lines aligned inside
  // [pos.x, pos.x + max_width]. Returns the number of lines.
  int draw_text_wrapped(Vec2 pos, std::string_view text, float max_width, const TextStyle& style,
                        bool break_long_words = false);
  float measure_text(std::string_view text, const TextStyle& style);

  // Raw triangles (local positions), for effects the calls above do not cover.
  void draw_triangles(std::span<const Vertex> vertices, std::span<const std::uint32_t> indices,
                      const TexturePtr& texture, DrawKind kind = DrawKind::TRIANGLES, const Color& record_color = colors::WHITE);

  // Records go to the backend only; the record of the next call carries these.
  void set_record_context(int layer, int z, std::string item) {
    layer_ = layer;
    z_ = z;
    item_ = std::move(item);
  }

  // Custom drawing of a node: everything drawn until end_capture goes into `out` in local
  // units, with no modulate; replay() draws it under the current transform and modulate.
  void begin_capture(CanvasCommands* out, float screen_scale);
  void end_capture();
  bool capturing() const { return capture_ != nullptr; }
  void replay(const CanvasCommands& commands);

  // Design units per screen pixel under the current transform (antialiasing width).
  float pixel_size() const;
  Renderer& renderer() { return renderer_; }

 private:
  struct Clip {
    bool on = false;
    Rect2 rect;
  };

  // To screen space under the current transform and modulate.
  void place(std::vector<Vertex>& verts) const;
  // Fills in the record's context and hands it to the backend.
  void emit_record(DrawRecord& rec);
  void draw_sparse(const TexturePtr& tex, const TextureDraw& d, const Rect2& src, Vec2 size);
  void submit(const TexturePtr& tex, std::vector<Vertex>& verts, std::vector<std::uint32_t>& idx, DrawRecord rec,
              std::vector<Vertex>* whole = nullptr, bool opaque_source = false);
  void send(const TexturePtr& tex, const MaterialPtr& mat, BlendMode blend, const Clip& clip, const Vertex* v,
            std::size_t nv, const std::uint32_t* i, std::size_t ni, bool opaque_source = false);
  void stroke(std::span<const Vec2> pts, bool closed, const Color& c, float width, bool aa,
              std::vector<Vertex>& v, std::vector<std::uint32_t>& idx);
  void fill_convex_aa(std::span<const Vec2> pts, const Color& c, bool aa, std::vector<Vertex>& v,
                      std::vector<std::uint32_t>& idx);
  int auto_segments(float radius) const;
  void text_line(Vec2 pos, std::u32string_view cps, const TextStyle& style, Font& font, int outline, const Color& c,
                 std::vector<Vertex>* per_page, std::size_t pages);

  Renderer& renderer_;
  Transform2D transform_;
  std::vector<Transform2D> stack_;
  Color modulate_ = colors::WHITE;
  BlendMode blend_ = BlendMode::MIX;
  MaterialPtr material_;
  Clip clip_;
  std::vector<Clip> clip_stack_;

  CanvasCommands* capture_ = nullptr;
  float capture_scale_ = 1;
  Transform2D saved_transform_;
  Color saved_modulate_;
  BlendMode saved_blend_ = BlendMode::MIX;
  MaterialPtr saved_material_;
  Clip saved_clip_;
  std::vector<Transform2D> saved_stack_;
  std::vector<Clip> saved_clip_stack_;

  int layer_ = 0, z_ = 0;
  std::string item_;
  std::vector<Vertex> scratch_v_;
  std::vector<std::uint32_t> scratch_i_;
};

}  // namespace eng
