#pragma once
// Pictures made by code, kept by key for the renderer that made them. A texture belongs to one
// renderer: when another becomes current (a window reopened, a test's own renderer), every
// value is dropped and made again on demand.
#include <cstdint>
#include <map>

#include "engine/render/renderer.h"

namespace eng {

template <class Key, class Value>
class RendererCache {
 public:
  // The value kept for `key` with the current renderer, nullptr when there is none.
  const Value* find(const Key& key) {
    follow_renderer();
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
  }
  const Value& put(const Key& key, Value value) {
    follow_renderer();
    return values_[key] = std::move(value);
  }
  void clear() { values_.clear(); }

 private:
  void follow_renderer() {
    const Renderer* r = Renderer::current();
    const std::uint64_t generation = r ? r->generation() : 0;
    if (generation == generation_) return;
    values_.clear();
    generation_ = generation;
  }

  std::map<Key, Value> values_;
  std::uint64_t generation_ = 0;
};

}  // namespace eng
