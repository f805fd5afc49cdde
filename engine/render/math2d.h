/*
 * Supplies plain float arithmetic for points, rectangles and affine transforms, with no shared
 * state. Transforms compose right to left: in a * b, b acts on the point first, so a parent goes
 * on the left of its child. Rectangles include their left and top edges but not their right and
 * bottom ones, and those that only touch do not intersect.
 */
#pragma once
// Small 2D value types for drawing: points, rectangles and affine transforms. Presentation
// only: the fight simulation keeps its own integer positions.
#include <algorithm>
#include <cmath>

namespace eng {

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float k) const { return {x * k, y * k}; }
  constexpr Vec2 operator*(Vec2 o) const { return {x * o.x, y * o.y}; }
  constexpr Vec2 operator/(float k) const { return {x / k, y / k}; }
  Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  Vec2& operator*=(float k) { x *= k; y *= k; return *this; }
  constexpr bool operator==(const Vec2&) const = default;
  float length() const { return std::sqrt(x * x + y * y); }
  constexpr float length_squared() const { return x * x + y * y; }
  constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
  // The sign tells the turning direction from this vector to o: (1, 0) with (0, 1) gives 1,
  // swapped gives -1, and parallel vectors give 0.
  constexpr float cross(Vec2 o) const { return x * o.y - y * o.x; }
  Vec2 normalized() const {
    float l = length();
    // A zero vector has no direction, so it comes back as zero instead of dividing by zero.
    return l > 0 ? Vec2{x / l, y / l} : Vec2{};
  }
  // A quarter turn in the same direction as rotated() with a positive angle: (1, 0) becomes (0,
  // 1).
  constexpr Vec2 perpendicular() const { return {-y, x}; }
  Vec2 rotated(float radians) const {
    float c = std::cos(radians), s = std::sin(radians);
    return {x * c - y * s, x * s + y * c};
  }
  static Vec2 from_angle(float radians) { return {std::cos(radians), std::sin(radians)}; }
};

inline constexpr Vec2 operator*(float k, Vec2 v) { return v * k; }

struct Rect2 {
  float x = 0, y = 0, w = 0, h = 0;
  constexpr Rect2() = default;
  constexpr Rect2(float x_, float y_, float w_, float h_) : x(x_), y(y_), w(w_), h(h_) {}
  constexpr Rect2(Vec2 pos, Vec2 size) : x(pos.x), y(pos.y), w(size.x), h(size.y) {}
  constexpr Vec2 position() const { return {x, y}; }
  constexpr Vec2 size() const { return {w, h}; }
  constexpr Vec2 end() const { return {x + w, y + h}; }
  constexpr Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  constexpr float right() const { return x + w; }
  constexpr float bottom() const { return y + h; }
  constexpr bool operator==(const Rect2&) const = default;
  // A rectangle from 0 to 10 holds 0 but not 10, so a point on the edge shared with a neighbour
  // starting at 10 belongs to the neighbour alone.
  constexpr bool has_point(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
  constexpr bool empty() const { return w <= 0 || h <= 0; }
  // Growing a width of 10 by 2 gives 14, as both sides move. A negative amount shrinks, possibly
  // below zero size, which empty() reports.
  Rect2 grown(float by) const { return {x - by, y - by, w + 2 * by, h + 2 * by}; }
  Rect2 intersection(const Rect2& o) const {
    float l = std::max(x, o.x), t = std::max(y, o.y);
    float r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
    // Spans 0 to 10 and 10 to 15 give l = 10 and r = 10, hence a zero size that intersects() reads
    // as no overlap.
    if (r <= l || b <= t) return {l, t, 0, 0};
    return {l, t, r - l, b - t};
  }
  bool intersects(const Rect2& o) const { return !intersection(o).empty(); }
  // Smallest rectangle holding both (an empty rectangle adds nothing).
  Rect2 merged(const Rect2& o) const {
    if (empty() && w == 0 && h == 0) return o;
    float l = std::min(x, o.x), t = std::min(y, o.y);
    return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
  }
};

// Affine transform: p' = x_axis * p.x + y_axis * p.y + origin (column convention).
struct Transform2D {
  Vec2 x_axis{1, 0};
  Vec2 y_axis{0, 1};
  Vec2 origin{0, 0};

  static Transform2D identity() { return {}; }
  static Transform2D translation(Vec2 t) { return {{1, 0}, {0, 1}, t}; }
  static Transform2D scaling(Vec2 s) { return {{s.x, 0}, {0, s.y}, {0, 0}}; }
  // A positive angle turns the x axis towards the y axis, which is clockwise on screen where y
  // grows downwards.
  static Transform2D rotation(float radians) {
    float c = std::cos(radians), s = std::sin(radians);
    return {{c, s}, {-s, c}, {0, 0}};
  }
  // Translate * rotate * scale: the usual node transform.
  static Transform2D make(Vec2 position, float rotation_radians, Vec2 scale) {
    float c = std::cos(rotation_radians), s = std::sin(rotation_radians);
    return {{c * scale.x, s * scale.x}, {-s * scale.y, c * scale.y}, position};
  }

  Vec2 xform(Vec2 p) const { return x_axis * p.x + y_axis * p.y + origin; }
  // Leaves the origin out, as directions and axes must not be shifted; the product below relies on
  // this for its two axes.
  Vec2 basis_xform(Vec2 v) const { return x_axis * v.x + y_axis * v.y; }
  // Order matters: a translation by (5, 0) times a scaling by 2 sends (1, 0) to (7, 0), while the
  // reverse order sends it to (12, 0).
  Transform2D operator*(const Transform2D& o) const {
    return {basis_xform(o.x_axis), basis_xform(o.y_axis), xform(o.origin)};
  }
  // Signed area factor: negative when the transform mirrors, zero when it flattens everything onto
  // a line or point.
  float determinant() const { return x_axis.x * y_axis.y - x_axis.y * y_axis.x; }
  Transform2D inverse() const {
    float det = determinant();
    // A zero scale on either axis cannot be undone, so the identity is returned.
    if (det == 0) return {};
    float inv = 1.0f / det;
    Vec2 nx{y_axis.y * inv, -x_axis.y * inv};
    Vec2 ny{-y_axis.x * inv, x_axis.x * inv};
    Transform2D r{nx, ny, {0, 0}};
    // Needs the inverted axes already in r. For scale 2 and origin (10, 0) the new origin is (-5,
    // 0), so 14 maps to 7 - 5 = 2, and forwards 2 * 2 + 10 is 14 again.
    r.origin = -r.basis_xform(origin);
    return r;
  }
  // Average scale factor, used to size antialiasing fringes in screen pixels.
  float scale_factor() const { return std::sqrt(std::fabs(determinant())); }
  // Rotation or mirroring can make any corner the extreme one, so all four are compared. The
  // result is the enclosing upright box: a unit square turned by 45 degrees gives one about 1.41
  // wide.
  Rect2 xform_rect(const Rect2& r) const {
    Vec2 a = xform(r.position()), b = xform({r.right(), r.y}), c = xform(r.end()), d = xform({r.x, r.bottom()});
    float l = std::min({a.x, b.x, c.x, d.x}), t = std::min({a.y, b.y, c.y, d.y});
    float rr = std::max({a.x, b.x, c.x, d.x}), bb = std::max({a.y, b.y, c.y, d.y});
    return {l, t, rr - l, bb - t};
  }
  bool operator==(const Transform2D&) const = default;
};

constexpr float PI_F = 3.14159265358979323846f;
constexpr float TAU_F = 6.28318530717958647692f;

}  // namespace eng
