// Stage files, which a content pack may bring: Stage::read on any text that parses, then the
// layout the camera and the layers use, with pictures of sizes taken from the input's bytes.
// Every number the camera reads must stay finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/io/json_util.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "game/fight/stage.h"
#include "support/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quiet_log();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto value = eng::json_util::parse(text);
  if (!value) return 0;
  game::Stage stage;
  stage.read(*value, "fuzz");
  for (std::size_t i = 0; i < stage.layers.size(); ++i) {
    const int w = 1 + (size > i ? data[i] : 7) % 64, h = 1 + (size > i + 1 ? data[i + 1] : 5) % 64;
    stage.layers[i].texture = eng::Texture::from_image(eng::Image(w, h), "fuzz");
  }
  stage.compute_cover();
  FUZZ_CHECK(std::isfinite(stage.cover_top) && std::isfinite(stage.cover_bottom));
  const double wide = stage.widest_view();
  FUZZ_CHECK(std::isfinite(wide) && wide > 0 && wide <= stage.width);
  FUZZ_CHECK(stage.min_zoom >= 0.5f && stage.min_zoom <= 1.0f);
  for (const game::StageLayer& l : stage.layers) {
    FUZZ_CHECK(l.scroll >= 0 && l.scroll <= 2);
    FUZZ_CHECK(std::isfinite(stage.layer_left(l, stage.width / 2.0)));
    FUZZ_CHECK(std::isfinite(stage.layer_scale(l)));
  }
  stage.scroll_to(static_cast<float>(stage.width) / 2);
  return 0;
}
