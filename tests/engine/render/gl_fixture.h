#pragma once
// A small hidden GL window on the offscreen driver, with no GL error left over.
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <memory>
#include <string>

#include "engine/render/graphics.h"

namespace render_test {

class HeadlessGl : public ::testing::Test {
 protected:
  void SetUp() override {
    graphics_ = eng::Graphics::open_headless(64, 64, error_);
    if (!graphics_) GTEST_SKIP() << "no GL context: " << error_;
    while (glGetError() != GL_NO_ERROR) {
    }
  }
  eng::Renderer& renderer() { return graphics_->renderer(); }
  std::unique_ptr<eng::Graphics> graphics_;
  std::string error_;
};

}  // namespace render_test
