#include "engine/render/texture.h"

#include "engine/render/render_backend.h"
#include "engine/render/renderer.h"

namespace eng {

Texture::Texture(std::weak_ptr<RenderBackend> backend, std::uint64_t generation, TextureHandle handle, int w, int h,
                 std::string label)
    : backend_(std::move(backend)), generation_(generation), handle_(handle), width_(w), height_(h),
      label_(std::move(label)) {}

Texture::~Texture() {
  if (!owned_ || handle_ == 0) return;
  if (auto b = backend_.lock()) b->destroy_texture(handle_);
}

TextureHandle Texture::handle() const {
  if (handle_ == 0 || backend_.expired()) return 0;
  Renderer* r = Renderer::current();
  if (!r || r->generation() != generation_) return 0;
  return handle_;
}

void Texture::update(int x, int y, const Image& img) {
  if (img.empty() || x < 0 || y < 0 || static_cast<long long>(x) + img.width > width_ ||
      static_cast<long long>(y) + img.height > height_)
    return;
  if (auto b = backend_.lock(); b && handle_) b->update_texture(handle_, x, y, img.width, img.height, img.pixels.data());
}

TexturePtr Texture::from_image(const Image& img, std::string label, bool smooth) {
  if (img.empty()) return nullptr;
  Renderer* r = Renderer::current();
  if (!r) return std::make_shared<Texture>(std::weak_ptr<RenderBackend>{}, 0, 0, img.width, img.height, std::move(label));
  TextureHandle h = r->backend().create_texture(img.width, img.height, img.pixels.data(), smooth);
  return std::make_shared<Texture>(r->backend_ptr(), r->generation(), h, img.width, img.height, std::move(label));
}

TexturePtr Texture::blank(int w, int h, std::string label, bool smooth) {
  if (w <= 0 || h <= 0 || w > MAX_IMAGE_SIDE || h > MAX_IMAGE_SIDE) return nullptr;
  Renderer* r = Renderer::current();
  if (!r) return std::make_shared<Texture>(std::weak_ptr<RenderBackend>{}, 0, 0, w, h, std::move(label));
  Image clear(w, h);
  TextureHandle th = r->backend().create_texture(w, h, clear.pixels.data(), smooth);
  return std::make_shared<Texture>(r->backend_ptr(), r->generation(), th, w, h, std::move(label));
}

TexturePtr load_texture(const std::string& path) {
  if (Renderer* r = Renderer::current()) return r->textures().load(path);
  TextureCache uncached;
  return uncached.load(path);
}

bool texture_exists(const std::string& path) { return TextureCache::exists(path); }

}  // namespace eng
