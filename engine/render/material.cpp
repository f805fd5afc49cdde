/*
 * Parameters sit in a short list searched by name. Setters go through slot(), which finds or
 * appends an entry and raises the version, while getters use find() and return the fallback on no
 * match.
 */
#include "engine/render/material.h"

#include "engine/render/renderer.h"

namespace eng {

Material::Material(std::string shader_path) : shader_path_(std::move(shader_path)) {}

const MaterialParam* Material::find(const std::string& name) const {
  for (const auto& p : params_)
    if (p.name == name) return &p;
  return nullptr;
}

// The reference points into params_, so it holds only until another entry is appended. The version
// rises even when the value written equals the old one.
MaterialParam& Material::slot(const std::string& name) {
  ++version_;
  for (auto& p : params_)
    if (p.name == name) return p;
  params_.push_back(MaterialParam{name, {0, 0, 0, 0}, 1});
  return params_.back();
}

void Material::set_param(const std::string& name, float v) {
  auto& p = slot(name);
  p.value[0] = v;
  p.components = 1;
}

void Material::set_param(const std::string& name, Vec2 v) {
  auto& p = slot(name);
  p.value[0] = v.x;
  p.value[1] = v.y;
  p.components = 2;
}

void Material::set_param(const std::string& name, const Color& c) {
  auto& p = slot(name);
  p.value[0] = c.r;
  p.value[1] = c.g;
  p.value[2] = c.b;
  p.value[3] = c.a;
  p.components = 4;
}

float Material::get_float(const std::string& name, float fallback) const {
  const auto* p = find(name);
  return p ? p->value[0] : fallback;
}

Color Material::get_color(const std::string& name, const Color& fallback) const {
  const auto* p = find(name);
  // A float or vector parameter yields the fallback here, whereas get_float() reads the first
  // component of any kind.
  if (!p || p->components != 4) return fallback;
  return {p->value[0], p->value[1], p->value[2], p->value[3]};
}

ShaderHandle Material::shader_for(Renderer& renderer) const {
  // The generation is compared, not the handle, so a failed lookup's 0 is also kept until the
  // generation changes.
  if (shader_generation_ != renderer.generation()) {
    shader_ = renderer.shader(shader_path_);
    shader_generation_ = renderer.generation();
  }
  return shader_;
}

}  // namespace eng
