#pragma once
// A picture on the GPU (or, with the null backend or no renderer, just its size). Shared by
// pointer; the GPU copy goes away with the last owner.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/image.h"
#include "engine/render/math2d.h"
#include "engine/render/render_types.h"

namespace eng {

class RenderBackend;
class Texture;
using TexturePtr = std::shared_ptr<Texture>;

class Texture {
 public:
  Texture(std::weak_ptr<RenderBackend> backend, std::uint64_t generation, TextureHandle handle, int w, int h,
          std::string label);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  Vec2 size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
  // 0 when the texture was made without a live backend or for another renderer.
  TextureHandle handle() const;
  // Resource path for loaded pictures, a label for generated ones (shown in draw records).
  const std::string& label() const { return label_; }

  // Replaces a region of the pixels (rows top first).
  void update(int x, int y, const Image& img);

  // From pixels, on the current renderer (or size only when there is none).
  static TexturePtr from_image(const Image& img, std::string label = {}, bool smooth = true);
  // An empty texture of that size (pixels undefined until updated); nullptr for a size no
  // picture may have (see MAX_IMAGE_SIDE).
  static TexturePtr blank(int w, int h, std::string label = {}, bool smooth = true);

 private:
  friend class RenderTarget;
  std::weak_ptr<RenderBackend> backend_;
  std::uint64_t generation_ = 0;
  TextureHandle handle_ = 0;
  int width_ = 0, height_ = 0;
  std::string label_;
  bool owned_ = true;  // render targets own their texture themselves
};

// The picture of a resource path ("assets/fx/hit_spark", extension optional), through the
// current renderer's cache; nullptr when it is missing or does not decode.
TexturePtr load_texture(const std::string& path);
// Whether such a picture exists, without decoding it.
bool texture_exists(const std::string& path);

}  // namespace eng
