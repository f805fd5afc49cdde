#pragma once
// The seam between the canvas and a graphics API. The canvas turns every call into
// triangles and a record; the OpenGL backend draws the triangles, the null backend keeps the
// records so screen tests can check what was drawn without a GPU.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/render_types.h"

namespace eng {

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual const char* name() const = 0;
  virtual bool is_null() const { return false; }

  // Textures are RGBA8, rows top first, straight alpha. `rgba` may be null (uninitialised).
  virtual TextureHandle create_texture(int w, int h, const std::uint8_t* rgba, bool smooth) = 0;
  virtual void update_texture(TextureHandle tex, int x, int y, int w, int h, const std::uint8_t* rgba) = 0;
  virtual void destroy_texture(TextureHandle tex) = 0;
  // A texture that keeps only grey and alpha (half the memory) and samples as (g, g, g, a): for
  // pictures whose pixels all have r = g = b, such as white glyphs on a clear page. It is made
  // cleared, and updated with RGBA like any other (of which red and alpha are kept).
  virtual TextureHandle create_grey_alpha_texture(int w, int h, bool smooth) {
    const std::vector<std::uint8_t> clear(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
    return create_texture(w, h, clear.data(), smooth);
  }

  // A fragment shader body (after the engine's common header). 0 and a message on failure.
  virtual ShaderHandle create_shader(const std::string& fragment_source, std::string& error) = 0;
  virtual void destroy_shader(ShaderHandle shader) = 0;

  // An offscreen target with a texture of its own (rows top first like any texture).
  virtual TargetHandle create_target(int w, int h, TextureHandle& texture) = 0;
  virtual void destroy_target(TargetHandle target) = 0;

  virtual void begin_pass(const PassInfo& pass) = 0;
  virtual void draw(const DrawState& state, const Vertex* vertices, std::size_t vertex_count,
                    const std::uint32_t* indices, std::size_t index_count) = 0;
  virtual void end_pass() = 0;

  // RGBA8 rows top first, of a target (0: the window's back buffer). False when unsupported.
  virtual bool read_pixels(TargetHandle target, int x, int y, int w, int h, std::vector<std::uint8_t>& out) = 0;

  virtual void record(const DrawRecord& /*record*/) {}

  // Counters of the last finished frame (batches sent to the GPU, triangles).
  std::size_t draw_calls() const { return draw_calls_; }
  std::size_t triangles() const { return triangles_; }
  void reset_counters() {
    draw_calls_ = 0;
    triangles_ = 0;
  }

 protected:
  std::size_t draw_calls_ = 0;
  std::size_t triangles_ = 0;
};

}  // namespace eng
