#pragma once
// What the canvas hands to a backend: vertices, the state of one batch, and the records that
// describe each drawing call for tests.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/color.h"
#include "engine/render/math2d.h"

namespace eng {

// Position in design units, texture coordinates, colour multiply (may exceed 1).
struct Vertex {
  float x, y;
  float u, v;
  float r, g, b, a;
};

enum class BlendMode { MIX, ADD };

using TextureHandle = std::uint32_t;  // 0: none (white)
using ShaderHandle = std::uint32_t;   // 0: the default shader
using TargetHandle = std::uint32_t;   // 0: the window

class Material;

struct DrawState {
  TextureHandle texture = 0;
  int texture_width = 1, texture_height = 1;
  ShaderHandle shader = 0;
  const Material* material = nullptr;  // parameters for the shader; kept alive by the caller
  std::uint64_t material_version = 0;
  BlendMode blend = BlendMode::MIX;
  // Every fragment comes out fully opaque (an opaque picture, opaque colours, no material):
  // mixing would give the source itself, so the backend may skip blending.
  bool opaque = false;
  bool clip = false;
  Rect2 clip_rect;  // design units
  bool operator==(const DrawState&) const = default;
};

// Where a pass draws: the pixel viewport of the target, and which design rectangle it shows.
struct PassInfo {
  TargetHandle target = 0;
  int target_width = 0, target_height = 0;
  int viewport_x = 0, viewport_y = 0, viewport_w = 0, viewport_h = 0;  // pixels, from the top-left
  Rect2 view;                   // design rectangle mapped onto the viewport
  bool clear = true;
  Color clear_color{0, 0, 0, 1};   // the viewport
  Color border_color{0, 0, 0, 1};  // outside the viewport (letterbox bars)
  float time = 0;                  // seconds, for animated shaders
};

enum class DrawKind {
  RECT,
  RECT_OUTLINE,
  STYLE_BOX,
  CIRCLE,
  ARC,
  LINE,
  POLYLINE,
  POLYGON,
  TEXTURED_POLYGON,
  TEXTURE,
  TEXT,
  PARTICLES,
  TRIANGLES,
};

const char* draw_kind_name(DrawKind kind);

// One drawing call as the game made it, in design-canvas coordinates (after every transform).
struct DrawRecord {
  DrawKind kind = DrawKind::RECT;
  Rect2 bounds;           // screen-space bounding box of what was drawn
  Color color;            // the call's colour, times the inherited modulate
  std::string text;       // TEXT: the string drawn
  float size = 0;         // TEXT: font size; CIRCLE/ARC: radius (local units)
  float width = 0;        // lines, outlines, borders
  std::string texture;    // resource path or label of the texture, "" for none
  std::string material;   // shader path, "" for none
  BlendMode blend = BlendMode::MIX;
  int layer = 0;          // canvas layer number
  int z = 0;              // absolute z of the item
  std::string item;       // name of the node that drew it
  int count = 0;          // vertices, points or particles
};

}  // namespace eng
