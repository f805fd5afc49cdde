#pragma once
// Writing generated pictures: a cairo ARGB32 surface (premultiplied) to straight RGBA bytes, and
// to PNG or WebP files. Every generator writes through here, so a picture's transparent parts
// come out the same whoever drew it: a fully transparent pixel is (0, 0, 0, 0).
#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace artkit {

// Rows top first, 4 bytes a pixel, colour divided back out of the alpha (rounded).
std::vector<std::uint8_t> rgba_of(cairo_surface_t* surface);

// WebP bytes of the surface: lossy at `quality` (0..100), or lossless. Empty on failure.
std::string encode_webp(cairo_surface_t* surface, float quality, bool lossless);

// Creates the parent folders of a file path. "" on success, else a message.
std::string make_parent_dirs(const std::string& path);

// Both create the parent folders and write aside, then rename, so a reader never sees half a
// file; "" on success, else a message.
std::string write_png(cairo_surface_t* surface, const std::string& path);
std::string write_webp(cairo_surface_t* surface, const std::string& path, float quality, bool lossless);

}  // namespace artkit
