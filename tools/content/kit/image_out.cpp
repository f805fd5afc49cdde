/*
 * Turns a cairo surface into a PNG or WebP file, reporting errors as text. Both writers create the
 * folders first, write to a neighbouring .tmp file and hand over to finish, which renames it into
 * place or removes it. WebP goes through rgba_of and encode_webp, since its encoder takes straight
 * RGBA, while cairo writes the PNG itself.
 */
#include "image_out.h"

#include <webp/encode.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace artkit {

std::string make_parent_dirs(const std::string& path) {
  std::error_code ec;
  const auto parent = std::filesystem::path(path).parent_path();
  // A bare file name has no parent and needs no folder; a folder that already exists isn't an
  // error.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  if (ec) return "cannot create folder " + parent.string() + ": " + ec.message();
  return "";
}

namespace {

// Puts the file written aside in its place, or takes it away when writing failed.
std::string finish(const std::string& tmp, const std::string& path, bool written) {
  std::error_code ec;
  if (written) {
    // The temporary file sits in the same folder as the target, so this is a plain rename that
    // replaces an older file.
    std::filesystem::rename(tmp, path, ec);
    if (!ec) return "";
  }
  // Also reached when the rename failed; an error from the removal itself is ignored.
  std::filesystem::remove(tmp, ec);
  return "cannot write " + path;
}

}  // namespace

std::vector<std::uint8_t> rgba_of(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const std::uint8_t* data = cairo_image_surface_get_data(surface);
  std::vector<std::uint8_t> rgba(std::size_t(w) * h * 4);
  // A surface without pixel data gives zeros.
  if (!data) return rgba;
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = row[x];
      const unsigned a = p >> 24;
      auto straight = [a](unsigned c) {
        if (a == 0) return 0u;
        // Adding a / 2 rounds to nearest: c = 64 at a = 128 gives (16320 + 64) / 128 = 128. The
        // cap covers a colour larger than its alpha.
        return a == 255 ? c : std::min(255u, (c * 255 + a / 2) / a);
      };
      std::uint8_t* o = &rgba[(std::size_t(y) * w + x) * 4];
      o[0] = std::uint8_t(straight((p >> 16) & 255));
      o[1] = std::uint8_t(straight((p >> 8) & 255));
      o[2] = std::uint8_t(straight(p & 255));
      o[3] = std::uint8_t(a);
    }
  }
  return rgba;
}

std::string encode_webp(cairo_surface_t* surface, float quality, bool lossless) {
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  const std::vector<std::uint8_t> rgba = rgba_of(surface);
  std::uint8_t* out = nullptr;
  const std::size_t size = lossless ? WebPEncodeLosslessRGBA(rgba.data(), w, h, w * 4, &out)
                                    : WebPEncodeRGBA(rgba.data(), w, h, w * 4, quality, &out);
  std::string bytes;
  // Copies the bytes out because the encoder's buffer must go back through WebPFree, which accepts
  // null after a failure.
  if (size != 0 && out) bytes.assign(reinterpret_cast<const char*>(out), size);
  WebPFree(out);
  return bytes;
}

std::string write_png(cairo_surface_t* surface, const std::string& path) {
  if (auto err = make_parent_dirs(path); !err.empty()) return err;
  cairo_surface_flush(surface);
  const std::string tmp = path + ".tmp";
  // cairo's writer divides the alpha out the same way and writes a transparent pixel as zeros.
  return finish(tmp, path, cairo_surface_write_to_png(surface, tmp.c_str()) == CAIRO_STATUS_SUCCESS);
}

std::string write_webp(cairo_surface_t* surface, const std::string& path, float quality, bool lossless) {
  if (auto err = make_parent_dirs(path); !err.empty()) return err;
  const std::string bytes = encode_webp(surface, quality, lossless);
  if (bytes.empty()) return "cannot encode " + path;
  const std::string tmp = path + ".tmp";
  bool written = false;
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), std::streamsize(bytes.size()));
    // Closing writes out what is still buffered, so the check comes after it to catch a late
    // failure such as a full disk.
    f.close();
    written = !f.fail();
  }
  return finish(tmp, path, written);
}

}  // namespace artkit
