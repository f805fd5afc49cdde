#pragma once
// A backend without a GPU: it hands out handles, counts the geometry and keeps the record of
// every drawing call since the last clear.
#include <string_view>
#include <vector>

#include "engine/render/render_backend.h"

namespace eng {

class NullRenderBackend : public RenderBackend {
 public:
  const char* name() const override { return "null"; }
  bool is_null() const override { return true; }

  TextureHandle create_texture(int w, int h, const std::uint8_t* rgba, bool smooth) override;
  void update_texture(TextureHandle, int, int, int, int, const std::uint8_t*) override {}
  void destroy_texture(TextureHandle) override { --live_textures_; }
  ShaderHandle create_shader(const std::string& fragment_source, std::string& error) override;
  void destroy_shader(ShaderHandle) override {}
  TargetHandle create_target(int w, int h, TextureHandle& texture) override;
  void destroy_target(TargetHandle) override {}

  void begin_pass(const PassInfo& pass) override;
  void draw(const DrawState& state, const Vertex* vertices, std::size_t vertex_count, const std::uint32_t* indices,
            std::size_t index_count) override;
  void end_pass() override {}
  bool read_pixels(TargetHandle, int, int, int, int, std::vector<std::uint8_t>&) override { return false; }

  void record(const DrawRecord& r) override { records_.push_back(r); }

  const std::vector<DrawRecord>& records() const { return records_; }
  void clear_records() { records_.clear(); }
  // Records of one kind, or whose text is exactly `text`.
  std::vector<DrawRecord> records_of(DrawKind kind) const;
  const DrawRecord* find_text(std::string_view text) const;
  bool clears_records_each_pass = true;

  const PassInfo& last_pass() const { return last_pass_; }
  int live_textures() const { return live_textures_; }

 private:
  std::vector<DrawRecord> records_;
  PassInfo last_pass_;
  std::uint32_t next_handle_ = 1;
  int live_textures_ = 0;
};

}  // namespace eng
