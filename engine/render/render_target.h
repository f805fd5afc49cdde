#pragma once
// An offscreen picture to draw into (Renderer::begin_target) and then draw or read back.
#include <memory>

#include "engine/render/image.h"
#include "engine/render/texture.h"

namespace eng {

class RenderTarget {
 public:
  // On the current renderer; check ok().
  RenderTarget(int width, int height);
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  bool ok() const { return handle_ != 0; }
  int width() const { return width_; }
  int height() const { return height_; }
  TargetHandle handle() const { return handle_; }
  const TexturePtr& texture() const { return texture_; }
  // Pixels, rows top first; empty when the backend cannot read back.
  Image read_pixels() const;

 private:
  std::weak_ptr<class RenderBackend> backend_;
  TargetHandle handle_ = 0;
  int width_ = 0, height_ = 0;
  TexturePtr texture_;
};

}  // namespace eng
