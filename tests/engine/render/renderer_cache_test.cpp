#include "engine/render/renderer_cache.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/render/null_render_backend.h"
#include "engine/render/renderer.h"

namespace {

using eng::NullRenderBackend;
using eng::Renderer;
using eng::RendererCache;

// A value made for one renderer is never handed out while another one is current, including the
// first one again after the second has gone (a reopened window).
TEST(RendererCache, KeepsValuesOnlyForTheRendererThatMadeThem) {
  RendererCache<std::string, int> cache;
  EXPECT_EQ(cache.find("dot"), nullptr);
  auto first = std::make_unique<Renderer>(std::make_shared<NullRenderBackend>());
  cache.put("dot", 1);
  ASSERT_NE(cache.find("dot"), nullptr);
  EXPECT_EQ(*cache.find("dot"), 1);
  {
    Renderer second(std::make_shared<NullRenderBackend>());
    EXPECT_EQ(cache.find("dot"), nullptr) << "made for the first renderer";
    cache.put("dot", 2);
    EXPECT_EQ(*cache.find("dot"), 2);
  }
  EXPECT_EQ(cache.find("dot"), nullptr) << "made for the renderer that is gone";
  first.reset();
  cache.put("glow", 3);  // with no renderer at all
  EXPECT_EQ(*cache.find("glow"), 3);
  cache.clear();
  EXPECT_EQ(cache.find("glow"), nullptr);
}

}  // namespace
