#pragma once
// Geometry and colour values of the interface controls, in design-canvas units: the
// renderer's own.
#include <algorithm>

#include "engine/render/color.h"
#include "engine/render/math2d.h"

namespace eng {
// The larger of two sizes, axis by axis.
inline Vec2 max_size(Vec2 a, Vec2 b) { return {std::max(a.x, b.x), std::max(a.y, b.y)}; }
}  // namespace eng
