#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "engine/io/resources.h"
#include "engine/render/node2d.h"
#include "engine/render/canvas.h"
#include "engine/core/scene_tree.h"
#include "engine/render/material.h"
#include "engine/render/null_render_backend.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace {

using namespace eng;

class TempPng : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("leg_tex_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string write(const std::string& name, int w, int h) {
    Image img(w, h, Color{1, 0, 0, 1});
    std::string file = (dir_ / name).string();
    EXPECT_TRUE(img.save_png(file));
    return file;
  }
  std::filesystem::path dir_;
};

TEST_F(TempPng, LoadsCachesAndEvictsUnusedPictures) {
  auto backend = std::make_shared<NullRenderBackend>();
  Renderer r(backend);
  std::string file = write("a.png", 8, 4);
  std::string stem = file.substr(0, file.size() - 4);  // found without its extension
  TexturePtr t = load_texture(stem);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->width(), 8);
  EXPECT_EQ(t->height(), 4);
  EXPECT_EQ(load_texture(stem), t) << "one copy per path";
  EXPECT_EQ(r.textures().evict_unused(), 0u) << "still held";
  t.reset();
  EXPECT_EQ(backend->live_textures(), 1);
  EXPECT_EQ(r.textures().evict_unused(), 1u);
  EXPECT_EQ(backend->live_textures(), 0) << "the GPU copy went with the last owner";
}

TEST_F(TempPng, UnusedPicturesAgeOutFrameByFrame) {
  auto backend = std::make_shared<NullRenderBackend>();
  Renderer r(backend);
  std::string file = write("b.png", 2, 2);
  ASSERT_NE(load_texture(file), nullptr);
  TexturePtr kept = load_texture(write("c.png", 2, 2));
  for (int i = 0; i < TextureCache::KEEP_UNUSED_FRAMES + 61; ++i) r.textures().end_frame();
  EXPECT_FALSE(r.textures().contains(file));
  EXPECT_EQ(r.textures().size(), 1u);
}

// A new scene, once it has drawn its first frame, keeps what it loaded or holds; what only the
// scene before it used goes at once, not some seconds into the new one.
TEST_F(TempPng, PicturesOnlyTheLastSceneUsedGoOnceTheNextHasDrawn) {
  auto backend = std::make_shared<NullRenderBackend>();
  Renderer r(backend);
  SceneTree tree;
  r.attach(tree);
  const std::string old_only = write("old.png", 2, 2), shared = write("shared.png", 2, 2),
                    new_ready = write("ready.png", 2, 2), new_drawn = write("drawn.png", 2, 2);
  TexturePtr held = load_texture(write("held.png", 2, 2));
  auto first = std::make_unique<Node2D>("First");
  first->on_draw = [&](Canvas& c) {
    c.draw_texture(load_texture(old_only), {0, 0});
    c.draw_texture(load_texture(shared), {0, 0});
  };
  tree.change_scene_to(std::move(first));
  tree.frame(1.0 / 60);
  tree.frame(1.0 / 60);
  ASSERT_TRUE(r.textures().contains(old_only));
  struct Next : Node2D {
    std::string ready_path;
    TexturePtr kept;
    Next() : Node2D("Next") {}
    void ready() override { kept = load_texture(ready_path); }
  };
  auto next = std::make_unique<Next>();
  next->ready_path = new_ready;
  next->on_draw = [&](Canvas& c) {
    c.draw_texture(load_texture(shared), {0, 0});
    c.draw_texture(load_texture(new_drawn), {0, 0});
  };
  tree.change_scene_to(std::move(next));
  tree.frame(1.0 / 60);  // the change comes at the end of this frame
  EXPECT_TRUE(r.textures().contains(old_only));
  tree.frame(1.0 / 60);  // the new scene's first frame
  EXPECT_FALSE(r.textures().contains(old_only));
  for (const std::string& p : {shared, new_ready, new_drawn}) EXPECT_TRUE(r.textures().contains(p)) << p;
  EXPECT_EQ(r.textures().size(), 4u) << "and the picture held elsewhere";
  r.detach();
}

TEST_F(TempPng, MissingAndCorruptPicturesGiveNothing) {
  auto backend = std::make_shared<NullRenderBackend>();
  Renderer r(backend);
  EXPECT_EQ(load_texture((dir_ / "nope").string()), nullptr);
  std::string bad = (dir_ / "bad.png").string();
  std::FILE* f = std::fopen(bad.c_str(), "wb");
  std::fputs("not a png at all", f);
  std::fclose(f);
  EXPECT_EQ(load_texture(bad), nullptr);
  EXPECT_FALSE(texture_exists("assets/../../etc/passwd"));
}

TEST_F(TempPng, ResourcePathsGoThroughTheResourceSystem) {
  std::filesystem::create_directories(dir_ / "assets" / "fx");
  write("assets/fx/spark.png", 3, 5);
  bool had = res::is_initialised();
  std::string old_root = had ? res::root_dir() : "";
  ASSERT_TRUE(res::init(dir_.string()));
  auto backend = std::make_shared<NullRenderBackend>();
  {
    Renderer r(backend);
    EXPECT_TRUE(texture_exists("assets/fx/spark"));
    TexturePtr t = load_texture("assets/fx/spark");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->height(), 5);
    EXPECT_EQ(t->label(), "assets/fx/spark");
    EXPECT_EQ(load_texture("assets/fx/../fx/spark"), nullptr);
    EXPECT_FALSE(texture_exists("assets/fx/none"));
  }
  res::shutdown();
  if (had) res::init(old_root);
}

TEST(Materials, SharedParametersAndMissingShader) {
  auto backend = std::make_shared<NullRenderBackend>();
  Renderer r(backend);
  auto m = make_material("assets/shaders/no_such_shader");
  auto v0 = m->version();
  m->set_param("flash", 0.45f);
  m->set_param("cream_color", Color{0.62f, 0.1f, 0.12f});
  EXPECT_GT(m->version(), v0);
  EXPECT_FLOAT_EQ(m->get_float("flash"), 0.45f);
  EXPECT_EQ(m->get_color("cream_color"), (Color{0.62f, 0.1f, 0.12f}));
  EXPECT_EQ(m->get_color("flash", colors::BLACK), colors::BLACK) << "a float is no colour";
  EXPECT_FLOAT_EQ(m->get_float("absent", 7), 7);
  m->set_param("flash", 0.0f);
  EXPECT_EQ(m->params().size(), 2u) << "set again, not added";
  EXPECT_EQ(m->shader_for(r), 0u) << "a missing shader draws plainly";
  EXPECT_FALSE(r.shader_error("assets/shaders/no_such_shader").empty());
}

TEST(Materials, ShippedShadersAreFound) {
  auto backend = std::make_shared<NullRenderBackend>();
  Renderer r(backend);
  for (const char* name : {"palette_swap", "select_cursor_hue", "hologram", "curtain_sway", "title_shine"}) {
    std::string path = std::string("assets/shaders/") + name;
    EXPECT_NE(r.shader(path), 0u) << path << ": " << r.shader_error(path);
  }
}

// Textures and materials are made for Renderer::current(); it must never name a renderer that
// is gone, whatever order renderers go in.
TEST(CurrentRenderer, NeverOneThatIsGone) {
  auto a = std::make_unique<Renderer>(std::make_shared<NullRenderBackend>());
  auto b = std::make_unique<Renderer>(std::make_shared<NullRenderBackend>());
  EXPECT_EQ(Renderer::current(), b.get());
  a.reset();  // the older one first
  EXPECT_EQ(Renderer::current(), b.get());
  b.reset();
  EXPECT_EQ(Renderer::current(), nullptr);
  EXPECT_NE(Texture::blank(4, 4), nullptr) << "size-only texture without a renderer";
  auto c = std::make_unique<Renderer>(std::make_shared<NullRenderBackend>());
  auto d = std::make_unique<Renderer>(std::make_shared<NullRenderBackend>());
  d.reset();  // the newest first: the older one is current again
  EXPECT_EQ(Renderer::current(), c.get());
}

TEST(TextureSizes, ImpossibleSizesGiveNoTexture) {
  auto backend = std::make_shared<NullRenderBackend>();
  Renderer r(backend);
  for (auto [w, h] : {std::pair{0, 4}, std::pair{4, -1}, std::pair{MAX_IMAGE_SIDE + 1, 1}, std::pair{1 << 20, 1 << 20}})
    EXPECT_EQ(Texture::blank(w, h), nullptr) << w << " x " << h;
  EXPECT_EQ(backend->live_textures(), 0);
  TexturePtr t = Texture::blank(4, 4);
  ASSERT_NE(t, nullptr);
  t->update(1 << 30, 1 << 30, Image(4, 4));  // far outside: ignored
  t->update(2, 2, Image(4, 4));              // overflows the picture: ignored
}

TEST(Colors, HexAndBytes) {
  EXPECT_EQ(Color::from_hex("00853f"), Color::from_rgba8(0x00, 0x85, 0x3f));
  EXPECT_EQ(Color::from_hex("#ffffff80").to_rgba8(), 0x80ffffffu);
  EXPECT_EQ(Color::from_hex("zz0000"), colors::BLACK);
  EXPECT_EQ(Color::from_hex("123"), colors::BLACK);
  EXPECT_EQ((Color{1.6f, -1, 0.5f, 1}).to_rgba8(), 0xff8000ffu) << "clamped when packed";
}

}  // namespace
