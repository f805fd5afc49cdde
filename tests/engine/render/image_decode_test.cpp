// Pictures from packs: the formats the game reads, and headers that lie about the size.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/io/file_util.h"
#include "engine/render/image.h"
#include "engine/support/new_probe.h"
#include "engine/support/sdl_alloc_probe.h"

namespace {

// Opaque blue where x + y is even and opaque red where it is odd. Neighbours always differ, so
// swapped channels or a picture shifted by one pixel show up when the pixels are compared.
eng::Image checker(int w, int h) {
  eng::Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.set_pixel(x, y, (x + y) % 2 ? eng::Color{1, 0, 0, 1} : eng::Color{0, 0, 1, 1});
  return img;
}

// Goes through a real file because save_png writes to a path. The process id keeps test processes
// running side by side from overwriting each other's picture, and the file is removed before the
// bytes are returned.
std::string png_of(const eng::Image& img) {
  const std::string file = (std::filesystem::temp_directory_path() / ("leg_image_decode_test." + std::to_string(::getpid()) + ".png")).string();
  EXPECT_TRUE(img.save_png(file));
  std::string bytes = eng::fs::read_file(file).value_or("");
  std::remove(file.c_str());
  return bytes;
}

std::string jpeg_of(const eng::Image& img) {
  // The surface borrows the image's pixels without copying them, so img must outlive it. The
  // const_cast is needed for SDL's signature; the surface is only read here.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(img.pixels.data()), img.width,
                                                      img.height, 32, img.width * 4, SDL_PIXELFORMAT_RGBA32);
  // The buffer must be large enough beforehand, since a memory stream cannot grow. It gets the
  // uncompressed size plus 4096 bytes, as a tiny picture's headers can outweigh its pixels.
  std::string bytes(static_cast<std::size_t>(img.width) * img.height * 4 + 4096, '\0');
  SDL_RWops* rw = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
  // The 0 keeps the stream open after saving, so its position can still be read below as the
  // number of bytes written.
  EXPECT_EQ(IMG_SaveJPG_RW(s, rw, 0, 90), 0) << IMG_GetError();
  bytes.resize(static_cast<std::size_t>(SDL_RWtell(rw)));
  SDL_RWclose(rw);
  SDL_FreeSurface(s);
  return bytes;
}

// The checksum that PNG chunks carry, computed bit by bit over n bytes starting at from. The
// caller must keep that range inside the string.
std::uint32_t crc32(const std::string& bytes, std::size_t from, std::size_t n) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = from; i < from + n; ++i) {
    c ^= static_cast<unsigned char>(bytes[i]);
    // 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied only for a set bit, without a branch.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

// Overwrites n bytes with v, most significant first; the string must already reach at + n. For
// 60000, which is 0xEA60, and n = 2 it writes EA and then 60.
void put_be(std::string& b, std::size_t at, std::uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b[at + i] = static_cast<char>(v >> (8 * (n - 1 - i)));
}

// The same PNG with another size in its header (and a header checksum that matches).
std::string png_claiming(std::string png, std::uint32_t w, std::uint32_t h) {
  put_be(png, 16, w, 4);
  put_be(png, 20, h, 4);
  // The checksum covers the chunk type and its 13 data bytes, 17 bytes from offset 12, and is
  // stored right after them at 29. It must be computed after both sides are written; a stale one
  // could get the file refused for its checksum instead of its size.
  put_be(png, 29, crc32(png, 12, 17), 4);
  return png;
}

// The same JPEG with another size in its frame header.
std::string jpeg_claiming(std::string jpeg, std::uint16_t w, std::uint16_t h) {
  // Starts behind the two-byte start marker and walks from segment to segment. The bound keeps the
  // size fields, which end at at + 8, inside the string.
  for (std::size_t at = 2; at + 9 < jpeg.size();) {
    const unsigned marker = static_cast<unsigned char>(jpeg[at + 1]);
    // Baseline and progressive frame headers. After the marker come a two-byte length and one byte
    // of precision, which puts the height at offset 5 and the width at 7, height first.
    if (marker == 0xC0 || marker == 0xC2) {
      put_be(jpeg, at + 5, h, 2);
      put_be(jpeg, at + 7, w, 2);
      return jpeg;
    }
    // The stored length counts its own two bytes but not the two marker bytes, hence the extra 2.
    at += 2 + ((static_cast<unsigned char>(jpeg[at + 2]) << 8) | static_cast<unsigned char>(jpeg[at + 3]));
  }
  ADD_FAILURE() << "no frame header";
  return jpeg;
}

// An animated WebP that declares its canvas and nothing else.
std::string webp_canvas(std::uint32_t w, std::uint32_t h) {
  std::string b = "RIFF";
  // The explicit lengths here and below keep the zero bytes, at which construction from a plain C
  // string would stop.
  b += std::string("\x16\0\0\0", 4);
  b += "WEBPVP8X";
  b += std::string("\x0a\0\0\0\x02\0\0\0", 8);
  // The canvas sides are stored minus one in three bytes, lowest first: 30000 is written as 29999,
  // 0x752F, giving 2F 75 00.
  for (std::uint32_t v : {w - 1, h - 1})
    for (int i = 0; i < 3; ++i) b += static_cast<char>(v >> (8 * i));
  return b;
}

// The hostile 38-byte lossless WebP (one colour everywhere) with other dimensions in its header.
std::string lossless_claiming(std::uint32_t w, std::uint32_t h) {
  std::string b = eng::fs::read_file(std::string(LEG_TEST_DATA_DIR) + "/render/hostile/huge-lossless.webp").value_or("");
  // A missing or short file gives an empty string instead of a write past the end; the callers'
  // own checks then fail on it.
  if (b.size() < 25) return {};
  // Each side is stored minus one in 14 bits, with the alpha flag at bit 28, so 16384 is the
  // largest side that fits; a larger one would spill into the next field.
  const std::uint32_t bits = (w - 1) | ((h - 1) << 14) | (1u << 28);
  for (int i = 0; i < 4; ++i) b[size_t(21 + i)] = static_cast<char>(bits >> (8 * i));
  return b;
}

}  // namespace

TEST(ImageDecode, ReadsPngWebpAndJpeg) {
  const eng::Image src = checker(6, 4);
  const eng::Image png = eng::Image::decode(png_of(src));
  EXPECT_EQ(png.width, 6);
  EXPECT_EQ(png.height, 4);
  // PNG is lossless, so every byte must match. For the JPEG below only the size is compared, since
  // its compression changes the colours, and its buffer must still have four bytes per pixel
  // although JPEG has no alpha.
  EXPECT_EQ(png.pixels, src.pixels);

  const eng::Image webp = eng::Image::decode(eng::fs::read_file(std::string(LEG_TEST_DATA_DIR) + "/render/lossless_5x3.webp").value_or(""));
  EXPECT_EQ(webp.width, 5);
  EXPECT_EQ(webp.height, 3);

  const eng::Image jpeg = eng::Image::decode(jpeg_of(checker(16, 8)));
  EXPECT_EQ(jpeg.width, 16);
  EXPECT_EQ(jpeg.height, 8);
  EXPECT_EQ(jpeg.pixels.size(), 16u * 8 * 4);
}

TEST(ImageDecode, OtherFormatsFromOutsideAreRefused) {
  // SDL_image knows these, but the game never ships them: a pack holding one is refused
  // rather than handed to a decoder nobody needs.
  struct Case {
    const char* what;
    std::string bytes;
  };
  const std::string bmp = std::string("BM\x4e\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x03\0\0\0\x02\0\0\0\x01\0\x18\0", 30) +
                          std::string(24, '\0') + std::string(24, '\x7f');
  const Case cases[] = {
      {"bmp", bmp},
      {"svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"><rect width=\"4\" height=\"4\"/></svg>"},
      {"gif", std::string("GIF89a\x01\0\x01\0\x80\0\0\0\0\0\xff\xff\xff!\xf9\x04\x01\0\0\0\0,\0\0\0\0\x01\0\x01\0\0\x02\x02"
                          "D\x01\0;", 43)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(eng::Image::decode(c.bytes).empty());
  }
}

TEST(ImageDecode, HugeDeclaredSizeIsRefusedBeforeAnythingIsAllocated) {
  // A few hundred bytes whose header asks for gigabytes of pixels.
  struct Case {
    const char* what;
    std::string bytes;
  };
  const std::string png = png_of(checker(2, 2));
  const std::string jpeg = jpeg_of(checker(8, 8));
  const std::string hostile = std::string(LEG_TEST_DATA_DIR) + "/render/hostile/";
  // The rows test the side limit and the pixel limit separately. 8193 x 8192 is 67,117,056 pixels,
  // only 8192 more than 8192 x 8192. At four bytes per pixel, 60000 x 60000 would need 14.4 GB.
  const Case cases[] = {
      {"png 60000 x 60000", png_claiming(png, 60000, 60000)},
      {"png one side over the limit", png_claiming(png, eng::MAX_IMAGE_SIDE + 1, 8000)},
      {"png sides within the limit, too many pixels", png_claiming(png, 8193, 8192)},
      {"jpeg 60000 x 60000", jpeg_claiming(jpeg, 60000, 60000)},
      {"jpeg sides within the limit, too many pixels", jpeg_claiming(jpeg, 16000, 16000)},
      {"webp canvas 30000 x 30000", webp_canvas(30000, 30000)},
      {"webp canvas 16384 x 16384", webp_canvas(16384, 16384)},
      {"38-byte lossless webp of 16384 x 16384", eng::fs::read_file(hostile + "huge-lossless.webp").value_or("")},
      {"154-byte truncated jpeg of 16384 x 16384", eng::fs::read_file(hostile + "huge-truncated.jpg").value_or("")},
      {"38-byte lossless webp of 8192 x 8192, whose decoder doubles it", lossless_claiming(8192, 8192)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this a sample that could not be read would pass unnoticed, because empty input could
    // give an empty image as well.
    ASSERT_FALSE(c.bytes.empty());
    // The probes are made afresh for each case and after its bytes exist, so building the samples
    // does not count towards the figures.
    test_support::SdlAllocProbe sdl_probe;
    test_support::NewProbe new_probe;
    EXPECT_TRUE(eng::Image::decode(c.bytes).empty());
    // The limit is 16 MiB, which leaves room for a decoder's small working memory; 16384 x 16384
    // pixels at four bytes each would take 1 GiB.
    EXPECT_LT(sdl_probe.largest(), std::size_t(16) << 20) << "the declared size reached the allocator";
    EXPECT_LT(new_probe.largest(), std::size_t(16) << 20) << "the declared size reached the allocator";
  }
}

TEST(ImageDecode, OnlyOneFullSizeBufferIsMade) {
  // 512 x 512 RGBA is 1 MiB: the decoders write into the picture's own buffer, with no surface
  // or converted copy beside it.
  const std::size_t full = 512u * 512 * 4;
  const std::string png = png_of(checker(512, 512));
  const std::string jpeg = jpeg_of(checker(512, 512));
  // One colour everywhere means the data fits any size, so the header alone turns the sample into
  // a valid 512 x 512 picture.
  const std::string webp = lossless_claiming(512, 512);
  for (const std::string* bytes : {&png, &jpeg, &webp}) {
    test_support::SdlAllocProbe sdl_probe;
    test_support::NewProbe new_probe;
    const eng::Image img = eng::Image::decode(*bytes);
    EXPECT_EQ(img.width, 512);
    // Half a picture leaves room for the decoder's working memory but not for a full RGBA surface.
    EXPECT_LT(sdl_probe.largest(), full / 2);
    // Equality rules out a larger request and also shows that the probe saw the picture's own
    // buffer, so the figure is not small merely because nothing was counted.
    EXPECT_EQ(new_probe.largest(), full);
  }
}
