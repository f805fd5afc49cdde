// Pictures from packs: Image::decode on any bytes (PNG, WebP, JPEG, and formats it must refuse),
// and the PNG header read the content loader makes for sheet sizes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/render/image.h"
#include "game/combat/content_loader.h"
#include "support/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quiet_log();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const eng::Image img = eng::Image::decode(bytes);
  if (img.empty()) {
    FUZZ_CHECK(img.pixels.empty());
  } else {
    FUZZ_CHECK(img.width <= eng::MAX_IMAGE_SIDE && img.height <= eng::MAX_IMAGE_SIDE);
    FUZZ_CHECK(img.pixels.size() == static_cast<std::size_t>(img.width) * img.height * 4);
    (void)img.get_pixel(img.width - 1, img.height - 1);
  }
  if (auto s = game::ContentLoader::png_size(bytes)) {
    FUZZ_CHECK(s->width > 0 && s->height > 0);
    if (!img.empty()) FUZZ_CHECK(s->width == img.width && s->height == img.height);
  }
  return 0;
}
