#pragma once
// Polygon helpers for the canvas: ear-clipping triangulation of simple polygons (convex or
// concave, either winding, touching themselves at a vertex allowed) and point-in-polygon.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/render/math2d.h"

namespace eng {

// Appends triangles as indices into `points`. False, with nothing appended, when the polygon
// has fewer than three distinct points, no area, crossing edges, or non-finite coordinates.
bool triangulate_polygon(std::span<const Vec2> points, std::vector<std::uint32_t>& indices);

// Even-odd rule; a point exactly on an edge may fall either way.
bool point_in_polygon(Vec2 p, std::span<const Vec2> polygon);

// Positive when the points turn clockwise on screen (y down).
float polygon_signed_area(std::span<const Vec2> points);
bool polygon_is_convex(std::span<const Vec2> points);

}  // namespace eng
