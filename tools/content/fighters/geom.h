#pragma once
// Small 2D helpers of the fighter generator. Design units: feet at the origin, x forward,
// y up; a standing fighter is about 400 units tall.
#include <algorithm>
#include <cmath>

namespace figen {

constexpr double PI = 3.14159265358979323846;

struct V2 {
  double x = 0, y = 0;
};
inline V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
inline V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
inline V2 operator*(V2 a, double k) { return {a.x * k, a.y * k}; }
inline double dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
inline double len(V2 a) { return std::sqrt(dot(a, a)); }
inline V2 norm(V2 a) {
  double l = len(a);
  return l > 1e-9 ? a * (1.0 / l) : V2{0, 1};
}
inline V2 perp(V2 a) { return {a.y, -a.x}; }  // quarter turn clockwise in y-up axes
inline V2 rot(V2 a, double deg) {
  double r = deg * PI / 180.0, c = std::cos(r), s = std::sin(r);
  return {a.x * c - a.y * s, a.x * s + a.y * c};
}
inline V2 dir_deg(double deg) { return rot({1, 0}, deg); }
inline double angle_deg(V2 a) { return std::atan2(a.y, a.x) * 180.0 / PI; }
inline V2 lerp(V2 a, V2 b, double t) { return a + (b - a) * t; }

// An axis-aligned box in design units (y up).
struct Box {
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  bool empty() const { return x1 < x0 || y1 < y0; }
  void add(V2 p, double r = 0) {
    x0 = std::min(x0, p.x - r);
    y0 = std::min(y0, p.y - r);
    x1 = std::max(x1, p.x + r);
    y1 = std::max(y1, p.y + r);
  }
  void add_box(const Box& b) {
    if (b.empty()) return;
    add(V2{b.x0, b.y0});
    add(V2{b.x1, b.y1});
  }
};

}  // namespace figen
