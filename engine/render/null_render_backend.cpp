/*
 * Replaces GPU work with bookkeeping. Textures, shaders and targets take handles from one shared
 * counter starting at 1, which leaves 0 for "none", and draw() only adds to the counters. Records
 * pile up until a window pass or clear_records() empties them.
 */
#include "engine/render/null_render_backend.h"

namespace eng {

const char* draw_kind_name(DrawKind kind) {
  switch (kind) {
    case DrawKind::RECT: return "rect";
    case DrawKind::RECT_OUTLINE: return "rect_outline";
    case DrawKind::STYLE_BOX: return "style_box";
    case DrawKind::CIRCLE: return "circle";
    case DrawKind::ARC: return "arc";
    case DrawKind::LINE: return "line";
    case DrawKind::POLYLINE: return "polyline";
    case DrawKind::POLYGON: return "polygon";
    case DrawKind::TEXTURED_POLYGON: return "textured_polygon";
    case DrawKind::TEXTURE: return "texture";
    case DrawKind::TEXT: return "text";
    case DrawKind::PARTICLES: return "particles";
    case DrawKind::TRIANGLES: return "triangles";
  }
  return "?";
}

TextureHandle NullRenderBackend::create_texture(int, int, const std::uint8_t*, bool) {
  ++live_textures_;
  return next_handle_++;
}

ShaderHandle NullRenderBackend::create_shader(const std::string& fragment_source, std::string& error) {
  // A plain text search, not a compile: an empty source fails with a message, and error is left
  // untouched on success.
  if (fragment_source.find("main") == std::string::npos) {
    error = "no main() in shader";
    return 0;
  }
  return next_handle_++;
}

TargetHandle NullRenderBackend::create_target(int, int, TextureHandle& texture) {
  // The texture takes the first number: from a counter at 5, the texture is 5 and the target 6.
  texture = next_handle_++;
  ++live_textures_;
  return next_handle_++;
}

void NullRenderBackend::begin_pass(const PassInfo& pass) {
  // Offscreen passes clear nothing, but a window pass also drops records made for offscreen
  // targets before it.
  if (pass.target == 0 && clears_records_each_pass) records_.clear();
  last_pass_ = pass;
}

void NullRenderBackend::draw(const DrawState&, const Vertex*, std::size_t, const std::uint32_t*, std::size_t index_count) {
  ++draw_calls_;
  // Three indices make a triangle, so a quad of 6 counts as 2.
  triangles_ += index_count / 3;
}

std::vector<DrawRecord> NullRenderBackend::records_of(DrawKind kind) const {
  std::vector<DrawRecord> out;
  for (const auto& r : records_)
    if (r.kind == kind) out.push_back(r);
  return out;
}

// Returns the first match, as a pointer into records_ that may dangle after the next record or
// clear.
const DrawRecord* NullRenderBackend::find_text(std::string_view text) const {
  for (const auto& r : records_)
    if (r.kind == DrawKind::TEXT && r.text == text) return &r;
  return nullptr;
}

}  // namespace eng
