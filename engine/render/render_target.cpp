/*
 * Creates an offscreen target on the current renderer's backend and shares its picture as a
 * texture. The backend is held weakly, so reading and destruction skip it once it is gone.
 */
#include "engine/render/render_target.h"

#include "engine/render/renderer.h"

namespace eng {

RenderTarget::RenderTarget(int width, int height) : width_(width), height_(height) {
  Renderer* r = Renderer::current();
  // Leaving early keeps handle_ at 0, so ok() is false although width() and height() report the
  // requested size.
  if (!r || width <= 0 || height <= 0 || width > MAX_IMAGE_SIDE || height > MAX_IMAGE_SIDE) return;
  TextureHandle tex = 0;
  handle_ = r->backend().create_target(width, height, tex);
  if (!handle_) return;
  backend_ = r->backend_ptr();
  texture_ = std::make_shared<Texture>(backend_, r->generation(), tex, width, height, "render_target");
  texture_->owned_ = false;
}

RenderTarget::~RenderTarget() {
  // The picture may be shared: it must not keep naming the GL texture freed below.
  if (texture_) texture_->handle_ = 0;
  if (auto b = backend_.lock(); b && handle_) b->destroy_target(handle_);
}

Image RenderTarget::read_pixels() const {
  Image img;
  auto b = backend_.lock();
  if (!b || !handle_) return img;
  std::vector<std::uint8_t> px;
  // The size is set only after a successful read, so a failure returns an image that is empty().
  if (!b->read_pixels(handle_, 0, 0, width_, height_, px)) return img;
  img.width = width_;
  img.height = height_;
  img.pixels = std::move(px);
  return img;
}

}  // namespace eng
