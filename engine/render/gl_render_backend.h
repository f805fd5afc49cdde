#pragma once
// OpenGL 3.3 core backend: one vertex buffer, consecutive draws with the same state merged
// into one batch, a program per material shader. Needs a current GL context (see
// engine/platform/window.h).
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/render_backend.h"

namespace eng {

class GlRenderBackend : public RenderBackend {
 public:
  GlRenderBackend();
  ~GlRenderBackend() override;
  // False (with a log line) when the context lacks what we need.
  bool ok() const { return ok_; }
  const char* name() const override { return "opengl"; }

  TextureHandle create_texture(int w, int h, const std::uint8_t* rgba, bool smooth) override;
  void update_texture(TextureHandle tex, int x, int y, int w, int h, const std::uint8_t* rgba) override;
  void destroy_texture(TextureHandle tex) override;
  TextureHandle create_grey_alpha_texture(int w, int h, bool smooth) override;
  ShaderHandle create_shader(const std::string& fragment_source, std::string& error) override;
  void destroy_shader(ShaderHandle shader) override;
  TargetHandle create_target(int w, int h, TextureHandle& texture) override;
  void destroy_target(TargetHandle target) override;

  void begin_pass(const PassInfo& pass) override;
  void draw(const DrawState& state, const Vertex* vertices, std::size_t vertex_count, const std::uint32_t* indices,
            std::size_t index_count) override;
  void end_pass() override;
  bool read_pixels(TargetHandle target, int x, int y, int w, int h, std::vector<std::uint8_t>& out) override;

  // The common header every material shader is compiled after.
  static const char* fragment_header();

 private:
  struct Uniform {
    int location;
    unsigned type;
  };
  struct Program {
    unsigned id = 0;
    int loc_view = -1, loc_flip = -1, loc_texture = -1, loc_texture_size = -1, loc_time = -1;
    std::unordered_map<std::string, Uniform> uniforms;
  };

  bool build_program(const std::string& fragment_body, Program& out, std::string& error);
  void flush();
  void apply_state(const DrawState& s);

  bool ok_ = false;
  int max_texture_size_ = 0;
  unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
  unsigned white_ = 0;
  unsigned vertex_shader_ = 0;
  std::vector<Program> programs_;  // index = ShaderHandle; 0 is the default
  std::unordered_set<TextureHandle> grey_alpha_;  // textures stored as grey and alpha
  std::vector<std::uint8_t> grey_alpha_scratch_;
  std::unordered_map<unsigned, unsigned> target_textures_;
  std::unordered_map<unsigned, std::pair<int, int>> target_sizes_;

  PassInfo pass_;
  bool in_pass_ = false;
  int window_height_ = 0;
  bool have_state_ = false;
  DrawState state_;
  // The material's parameters as they were when the batch began: the material itself may be
  // gone (or another one made at its address) by the time the batch is drawn, so state_.material
  // is only ever compared, never read.
  std::vector<MaterialParam> state_params_;
  std::vector<Vertex> vertices_;
  std::vector<std::uint32_t> indices_;
};

}  // namespace eng
