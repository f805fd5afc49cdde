#include "engine/render/image.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/log.h"

namespace eng {

Image::Image(int w, int h, Color fill) : width(std::max(0, w)), height(std::max(0, h)) {
  pixels.resize(static_cast<std::size_t>(width) * height * 4);
  std::uint32_t v = fill.to_rgba8();
  for (std::size_t i = 0; i < pixels.size(); i += 4) std::memcpy(&pixels[i], &v, 4);
}

Color Image::get_pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return colors::TRANSPARENT;
  const auto* p = at(x, y);
  return Color::from_rgba8(p[0], p[1], p[2], p[3]);
}

void Image::set_pixel(int x, int y, const Color& c) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  std::uint32_t v = c.to_rgba8();
  std::memcpy(pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4, &v, 4);
}

Image Image::decode(const std::string& bytes) {
  Image out;
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) return out;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return out;
  SDL_Surface* s = IMG_Load_RW(rw, 1);
  if (!s) return out;
  if (s->w <= 0 || s->h <= 0 || s->w > MAX_IMAGE_SIDE || s->h > MAX_IMAGE_SIDE) {
    SDL_FreeSurface(s);
    return out;
  }
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!c) return out;
  out.width = c->w;
  out.height = c->h;
  out.pixels.resize(static_cast<std::size_t>(c->w) * c->h * 4);
  SDL_LockSurface(c);
  for (int y = 0; y < c->h; ++y)
    std::memcpy(out.pixels.data() + static_cast<std::size_t>(y) * c->w * 4,
                static_cast<const std::uint8_t*>(c->pixels) + static_cast<std::size_t>(y) * c->pitch,
                static_cast<std::size_t>(c->w) * 4);
  SDL_UnlockSurface(c);
  SDL_FreeSurface(c);
  return out;
}

bool Image::save_png(const std::string& file) const {
  if (empty()) return false;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(pixels.data()), width, height, 32,
                                                      width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  // Written aside and renamed, so a reader never sees half a picture.
  std::string tmp = file + ".part";
  int rc = IMG_SavePNG(s, tmp.c_str());
  SDL_FreeSurface(s);
  if (rc != 0 || std::rename(tmp.c_str(), file.c_str()) != 0) {
    std::remove(tmp.c_str());
    log_error("render", "écriture PNG impossible : " + file);
    return false;
  }
  return true;
}

}  // namespace eng
