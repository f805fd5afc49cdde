/*
 * Tests polygons and cuts them into triangles, with the sign of a cross product deciding turns,
 * sides and crossings. triangulate_polygon() first removes repeated points, then refuses flat or
 * self-crossing outlines, then clips ears from a ring of the remaining corners. Triangles gather
 * in a local list and reach the caller's vector only on success, so a refusal at any stage leaves
 * that vector as it was.
 */
#include "engine/render/triangulate.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

float cross3(Vec2 a, Vec2 b, Vec2 c) { return (b - a).cross(c - a); }

bool same_point(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }

// Proper crossing of segments ab and cd (interiors meet at one point).
bool segments_cross(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
  // The signs must be strictly opposite, so neighbouring edges, which share an end and give a zero
  // here, do not count as crossing.
  float d1 = cross3(a, b, c), d2 = cross3(a, b, d), d3 = cross3(c, d, a), d4 = cross3(c, d, b);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// Collinear overlap of two segments over more than a point.
bool segments_overlap(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
  if (cross3(a, b, c) != 0 || cross3(a, b, d) != 0) return false;
  Vec2 dir = b - a;
  float len2 = dir.length_squared();
  if (len2 == 0) return false;
  // Positions of c and d along ab, with a at 0 and b at 1. For ab from x=0 to 4 and cd from 2 to 6
  // they are 0.5 and 1.5, an overlap of 0.5; cd from 4 to 6 only touches and gives 0.
  float t0 = (c - a).dot(dir) / len2, t1 = (d - a).dot(dir) / len2;
  float lo = std::fmin(t0, t1), hi = std::fmax(t0, t1);
  return std::fmin(hi, 1.0f) - std::fmax(lo, 0.0f) > 1e-6f;
}

// Inside the triangle abc (counter-clockwise in the maths sense, i.e. positive cross),
// edges included, corners excluded.
bool blocks_ear(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  // Compared by position, not index: where the outline touches itself, another ring entry can lie
  // exactly on a corner and must not block the ear.
  if (same_point(p, a) || same_point(p, b) || same_point(p, c)) return false;
  return cross3(a, b, p) >= 0 && cross3(b, c, p) >= 0 && cross3(c, a, p) >= 0;
}

}  // namespace

float polygon_signed_area(std::span<const Vec2> pts) {
  double a = 0;
  for (std::size_t i = 0, n = pts.size(); i < n; ++i) {
    const Vec2& p = pts[i];
    const Vec2& q = pts[(i + 1) % n];
    // Summed in double so that large coordinates lose less when the products cancel. The square
    // (0,0), (1,0), (1,1), (0,1) sums to 2, giving an area of 1.
    a += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
  }
  return static_cast<float>(a * 0.5);
}

bool polygon_is_convex(std::span<const Vec2> pts) {
  std::size_t n = pts.size();
  if (n < 3) return false;
  int sign = 0;
  for (std::size_t i = 0; i < n; ++i) {
    float c = cross3(pts[i], pts[(i + 1) % n], pts[(i + 2) % n]);
    if (c == 0) continue;
    int s = c > 0 ? 1 : -1;
    if (sign == 0)
      sign = s;
    else if (s != sign)
      return false;
  }
  // Straight corners were skipped, so a sign still at 0 means all the points lie on one line.
  return sign != 0;
}

bool point_in_polygon(Vec2 p, std::span<const Vec2> poly) {
  bool inside = false;
  std::size_t n = poly.size();
  if (n < 3) return false;
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const Vec2& a = poly[i];
    const Vec2& b = poly[j];
    // An end level with p counts as not above it, so a ray through a vertex is not counted twice
    // when the outline passes on. It also guarantees a.y != b.y for the division below.
    if ((a.y > p.y) != (b.y > p.y)) {
      float x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
      if (p.x < x) inside = !inside;
    }
  }
  return inside;
}

bool triangulate_polygon(std::span<const Vec2> points, std::vector<std::uint32_t>& indices) {
  // Distinct consecutive points, the closing duplicate dropped.
  std::vector<std::uint32_t> idx;
  idx.reserve(points.size());
  for (std::uint32_t i = 0; i < points.size(); ++i) {
    const Vec2& p = points[i];
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    // Compares with the last point kept, so a whole run of repeats collapses: A, A, A, B keeps
    // indices 0 and 3.
    if (!idx.empty() && same_point(points[idx.back()], p)) continue;
    idx.push_back(i);
  }
  while (idx.size() > 1 && same_point(points[idx.front()], points[idx.back()])) idx.pop_back();
  std::size_t n = idx.size();
  if (n < 3) return false;

  std::vector<Vec2> poly(n);
  for (std::size_t i = 0; i < n; ++i) poly[i] = points[idx[i]];
  float area = polygon_signed_area(poly);
  if (!(std::fabs(area) > 1e-9f)) return false;

  // Edges that cross or run over each other make no simple polygon.
  for (std::size_t i = 0; i < n; ++i) {
    Vec2 a = poly[i], b = poly[(i + 1) % n];
    for (std::size_t j = i + 1; j < n; ++j) {
      Vec2 c = poly[j], d = poly[(j + 1) % n];
      if (segments_cross(a, b, c, d)) return false;
      if (segments_overlap(a, b, c, d)) return false;
    }
  }

  // Work counter-clockwise in the maths sense (positive area with this formula).
  std::vector<std::uint32_t> ring(n);
  for (std::size_t i = 0; i < n; ++i) ring[i] = static_cast<std::uint32_t>(i);
  // With the ring in positive order, a positive turn marks a convex corner whichever way the
  // caller wound the points.
  if (area < 0) std::reverse(ring.begin(), ring.end());

  std::vector<std::uint32_t> out;
  out.reserve((n - 2) * 3);
  std::size_t guard = 0;
  std::size_t i = 0;
  while (ring.size() > 3) {
    std::size_t m = ring.size();
    // `guard` counts corners refused since the last removal. Each removal resets it, because new
    // neighbours can turn a refused corner into an ear.
    if (guard > m) return false;  // a full turn without an ear
    std::size_t ip = (i + m - 1) % m, in = (i + 1) % m;
    Vec2 a = poly[ring[ip]], b = poly[ring[i]], c = poly[ring[in]];
    float turn = cross3(a, b, c);
    bool ear = false;
    if (turn == 0) {
      // A straight or folded-back vertex adds no area: drop it.
      ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
      guard = 0;
      // After the erase, `i` already names the next corner, unless the last one was removed.
      if (i >= ring.size()) i = 0;
      continue;
    }
    if (turn > 0) {
      ear = true;
      for (std::size_t k = 0; k < m && ear; ++k) {
        if (k == ip || k == i || k == in) continue;
        if (blocks_ear(poly[ring[k]], a, b, c)) ear = false;
      }
    }
    if (ear) {
      // Two steps back to the caller's numbering: `ring` holds positions in `poly`, and `idx` maps
      // those to `points`.
      out.push_back(idx[ring[ip]]);
      out.push_back(idx[ring[i]]);
      out.push_back(idx[ring[in]]);
      ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
      guard = 0;
      if (i >= ring.size()) i = 0;
    } else {
      ++guard;
      i = (i + 1) % m;
    }
  }
  // The last three corners may lie on one line, in which case they add no triangle.
  if (cross3(poly[ring[0]], poly[ring[1]], poly[ring[2]]) != 0) {
    out.push_back(idx[ring[0]]);
    out.push_back(idx[ring[1]]);
    out.push_back(idx[ring[2]]);
  }
  if (out.empty()) return false;
  indices.insert(indices.end(), out.begin(), out.end());
  return true;
}

}  // namespace eng
