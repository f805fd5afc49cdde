#pragma once
// A material: a fragment shader named by resource path ("assets/shaders/palette_swap") with
// named float and colour parameters. One material may be shared by many sprites; changing a
// parameter changes them all.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/color.h"
#include "engine/render/math2d.h"
#include "engine/render/render_types.h"

namespace eng {

struct MaterialParam {
  std::string name;
  float value[4] = {0, 0, 0, 0};
  int components = 1;  // 1 float, 2 vector, 4 colour
};

class Material {
 public:
  explicit Material(std::string shader_path);

  const std::string& shader_path() const { return shader_path_; }

  void set_param(const std::string& name, float v);
  void set_param(const std::string& name, Vec2 v);
  void set_param(const std::string& name, const Color& c);
  bool has_param(const std::string& name) const { return find(name) != nullptr; }
  float get_float(const std::string& name, float fallback = 0) const;
  Color get_color(const std::string& name, const Color& fallback = colors::WHITE) const;
  const std::vector<MaterialParam>& params() const { return params_; }

  // Grows with every parameter change, so a batch knows when to upload again.
  std::uint64_t version() const { return version_; }

  // The compiled shader, looked up once per renderer; 0 when it failed (drawn plainly).
  ShaderHandle shader_for(class Renderer& renderer) const;

 private:
  const MaterialParam* find(const std::string& name) const;
  MaterialParam& slot(const std::string& name);

  std::string shader_path_;
  std::vector<MaterialParam> params_;
  std::uint64_t version_ = 1;
  mutable ShaderHandle shader_ = 0;
  mutable std::uint64_t shader_generation_ = 0;
};

using MaterialPtr = std::shared_ptr<Material>;

inline MaterialPtr make_material(std::string shader_path) { return std::make_shared<Material>(std::move(shader_path)); }

}  // namespace eng
