#include "engine/render/image.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <jpeglib.h>
#include <png.h>
#include <webp/decode.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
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

Image radial_image(int size, const std::function<float(float dist, float radius)>& alpha, Color color) {
  Image img(std::max(size, 0), std::max(size, 0));
  const float radius = static_cast<float>(size) / 2;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float dist = std::hypot(static_cast<float>(x) + 0.5f - radius, static_cast<float>(y) + 0.5f - radius);
      img.set_pixel(x, y, Color(color.r, color.g, color.b, alpha(dist, radius) * color.a));
    }
  return img;
}

namespace {

bool fits(long long w, long long h) {
  return w > 0 && h > 0 && w <= MAX_IMAGE_SIDE && h <= MAX_IMAGE_SIDE && w * h <= MAX_IMAGE_PIXELS;
}

// Each decoder reads the header, the size is checked, and only then is the one buffer made that
// the decoder writes its rows into: a few hostile bytes never get to ask for gigabytes, and no
// second full-size copy (a decoder's own surface, a format conversion) ever exists.

bool decode_png(const std::string& b, Image& out) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, b.data(), b.size())) return false;
  if (!fits(png.width, png.height)) {
    png_image_free(&png);
    return false;
  }
  png.format = PNG_FORMAT_RGBA;
  out.width = static_cast<int>(png.width);
  out.height = static_cast<int>(png.height);
  out.pixels.resize(PNG_IMAGE_SIZE(png));
  const bool ok = png_image_finish_read(&png, nullptr, out.pixels.data(), 0, nullptr) != 0;
  png_image_free(&png);
  return ok;
}

bool decode_webp(const std::string& b, Image& out) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(b.data());
  WebPBitstreamFeatures features{};
  if (WebPGetFeatures(data, b.size(), &features) != VP8_STATUS_OK) return false;
  const int w = features.width, h = features.height;
  if (!fits(w, h)) return false;
  // The lossless decoder keeps a full picture of its own beside the one it writes into ours, so
  // both together must stay within what one picture may take.
  if (features.format == 2 && static_cast<long long>(w) * h * 2 > MAX_IMAGE_PIXELS) return false;
  out.width = w;
  out.height = h;
  out.pixels.resize(static_cast<std::size_t>(w) * h * 4);
  return WebPDecodeRGBAInto(data, b.size(), out.pixels.data(), out.pixels.size(), w * 4) != nullptr;
}

struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

[[noreturn]] void jpeg_fail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
void jpeg_quiet(j_common_ptr) {}  // a truncated file is a warning; the decoder fills the rest

// No object with a destructor lives in this frame: the library's errors jump back to setjmp.
bool decode_jpeg(const std::string& b, Image& out) {
  jpeg_decompress_struct info{};
  JpegError err{};
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpeg_fail;
  err.mgr.output_message = jpeg_quiet;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(b.data()), static_cast<unsigned long>(b.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || !fits(info.image_width, info.image_height)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  // Progressive files keep every coefficient while they decode; that working memory is bounded too.
  info.mem->max_memory_to_use = static_cast<long>(MAX_IMAGE_PIXELS) * 4;
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  out.width = static_cast<int>(info.output_width);
  out.height = static_cast<int>(info.output_height);
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height * 4);
  bool whole = true;
  while (whole && info.output_scanline < info.output_height) {
    JSAMPROW row = out.pixels.data() + static_cast<std::size_t>(info.output_scanline) * out.width * 4;
    whole = jpeg_read_scanlines(&info, &row, 1) == 1;
  }
  if (whole) jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return whole;
}

}  // namespace

// Only the formats the game's pictures come in; anything else from a pack is refused.
Image Image::decode(const std::string& bytes) {
  Image out;
  const auto* d = reinterpret_cast<const unsigned char*>(bytes.data());
  bool ok = false;
  if (bytes.size() >= 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0)
    ok = decode_png(bytes, out);
  else if (bytes.size() >= 12 && bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 4, "WEBP") == 0)
    ok = decode_webp(bytes, out);
  else if (bytes.size() >= 4 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF)
    ok = decode_jpeg(bytes, out);
  if (!ok) return Image{};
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
