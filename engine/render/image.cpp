#include "engine/render/image.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <webp/decode.h>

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

namespace {

struct Declared {
  SDL_Surface* (*load)(SDL_RWops*) = nullptr;  // SDL_image's loader of that format only
  long long width = 0, height = 0;
};

unsigned be16(const std::string& b, std::size_t at) {
  return (static_cast<unsigned>(static_cast<unsigned char>(b[at])) << 8) | static_cast<unsigned char>(b[at + 1]);
}

// The size a JPEG declares in its frame header (the first SOF marker), 0 x 0 when none is found.
void jpeg_size(const std::string& b, Declared& d) {
  std::size_t at = 2;
  while (at + 4 <= b.size()) {
    if (static_cast<unsigned char>(b[at]) != 0xFF) {  // stray bytes: the decoder skips them too
      ++at;
      continue;
    }
    const unsigned marker = static_cast<unsigned char>(b[at + 1]);
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // markers without a length
      at += 2;
      continue;
    }
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (at + 9 > b.size()) return;
      d.height = be16(b, at + 5);
      d.width = be16(b, at + 7);
      return;
    }
    at += 2 + be16(b, at + 2);
  }
}

// The formats the game's pictures come in, and the size each declares before any pixel is
// decoded: SDL_image allocates the whole surface from the header first, so a few hostile bytes
// must not get to ask for gigabytes. The other formats SDL_image knows are never ours.
Declared declared(const std::string& b) {
  Declared d;
  const auto* data = reinterpret_cast<const std::uint8_t*>(b.data());
  if (b.size() >= 24 && b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 && b.compare(12, 4, "IHDR") == 0) {
    d.load = IMG_LoadPNG_RW;
    d.width = (static_cast<long long>(be16(b, 16)) << 16) | be16(b, 18);
    d.height = (static_cast<long long>(be16(b, 20)) << 16) | be16(b, 22);
  } else if (b.size() >= 12 && b.compare(0, 4, "RIFF") == 0 && b.compare(8, 4, "WEBP") == 0) {
    int w = 0, h = 0;
    if (WebPGetInfo(data, b.size(), &w, &h)) {
      d.load = IMG_LoadWEBP_RW;
      d.width = w;
      d.height = h;
    }
  } else if (b.size() >= 4 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
    d.load = IMG_LoadJPG_RW;
    jpeg_size(b, d);
  }
  return d;
}

}  // namespace

Image Image::decode(const std::string& bytes) {
  Image out;
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) return out;
  const Declared d = declared(bytes);
  if (!d.load || d.width <= 0 || d.height <= 0 || d.width > MAX_IMAGE_SIDE || d.height > MAX_IMAGE_SIDE) return out;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return out;
  SDL_Surface* s = d.load(rw);
  SDL_RWclose(rw);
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
