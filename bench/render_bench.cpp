// A synthetic frame, not the fight's: two 1024-pixel sprites under a palette material, 300
// additive particles, 40 rectangles and 20 text labels, no stage and a handful of draw calls.
// It times the renderer's own paths on the offscreen driver (the GPU work is waited for each
// frame) and, for the CPU side alone, on the null backend. The real fight frame is
// BM_FightSceneMatch.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/scene_tree.h"
#include "engine/render/camera2d.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/cpu_particles2d.h"
#include "engine/render/graphics.h"
#include "engine/render/null_render_backend.h"
#include "engine/render/sprite2d.h"

namespace {

using namespace eng;

class Hud : public Node2D {
 public:
  Hud() : Node2D("Hud") {}
  void process(double) override { queue_redraw(); }  // the HUD changes every frame in a fight
  void draw(Canvas& c) override {
    for (int i = 0; i < 40; ++i) {
      float x = 40.0f + static_cast<float>(i % 10) * 185.0f, y = 30.0f + static_cast<float>(i / 10) * 60.0f;
      c.draw_rect({x, y, 170, 40}, Color{0.1f + 0.02f * static_cast<float>(i), 0.2f, 0.5f, 0.85f});
    }
    TextStyle st;
    st.size = 26;
    st.outline = 4;
    for (int i = 0; i < 20; ++i) {
      char buf[48];
      std::snprintf(buf, sizeof buf, "KOR BELAM %d · COMBO", i + frame_);
      c.draw_text({60.0f + static_cast<float>(i % 4) * 460.0f, 320.0f + static_cast<float>(i / 4) * 50.0f}, buf, st);
    }
    ++frame_;
  }

 private:
  int frame_ = 0;
};

void build_fight(SceneTree& tree) {
  auto* scene = tree.root()->add<Node>("Fight");
  auto* cam = scene->add<Camera2D>("Camera");
  cam->set_position({1300, 540});
  cam->set_zoom(1.1f);
  cam->make_current();
  Image sheet(1024, 1024);
  for (int y = 0; y < 1024; ++y)
    for (int x = 0; x < 1024; ++x) {
      float s = 0.4f + 0.6f * static_cast<float>(y) / 1024.0f;
      sheet.set_pixel(x, y, (x / 64 + y / 64) % 3 ? Color{0.93f * s, 0.87f * s, 0.72f * s} : Color{0.13f, 0.17f, 0.36f, 0.8f});
    }
  TexturePtr tex = Texture::from_image(sheet, "bench:fighter");
  auto mat = make_material("assets/shaders/palette_swap");
  mat->set_param("cream_color", Color{0.62f, 0.1f, 0.12f});
  mat->set_param("navy_color", Color{0.2f, 0.19f, 0.18f});
  mat->set_param("fx_color", Color{1.0f, 0.42f, 0.08f});
  mat->set_param("flash", 0.0f);
  for (int side = 0; side < 2; ++side) {
    auto* f = scene->add<Sprite2D>(side ? "P2" : "P1");
    f->set_texture(tex);
    f->set_material(mat);
    f->set_position({1000.0f + static_cast<float>(side) * 600.0f, 600});
    f->set_scale({side ? -1.0f : 1.0f, 1.0f});
  }
  auto* sparks = scene->add<CpuParticles2D>("Sparks");
  sparks->set_amount(300);
  sparks->lifetime = 0.8f;
  sparks->shape = CpuParticles2D::Shape::BOX;
  sparks->box_extents = {400, 200};
  sparks->velocity_min = 50;
  sparks->velocity_max = 300;
  sparks->spread = 180;
  sparks->scale_min = 2;
  sparks->scale_max = 6;
  sparks->set_position({1300, 500});
  sparks->set_blend_mode(BlendMode::ADD);
  sparks->preprocess = 1;
  sparks->set_z_index(30);
  auto* hud_layer = scene->add<CanvasLayer>(2, "HudLayer");
  hud_layer->add<Hud>();
}

void BM_SyntheticFrameOffscreen(benchmark::State& state) {
  std::string error;
  auto g = Graphics::open_headless(1920, 1080, error);
  if (!g) {
    state.SkipWithError(("no GL context: " + error).c_str());
    return;
  }
  SceneTree tree;
  build_fight(tree);
  g->attach(tree);
  std::vector<std::uint8_t> px;
  for (int i = 0; i < 10; ++i) tree.frame(1.0 / 60);  // warm the glyph atlas and caches
  for (auto _ : state) {
    tree.frame(1.0 / 60);
    g->renderer().backend().read_pixels(0, 0, 0, 1, 1, px);  // waits for the GPU
    g->present();
  }
  state.counters["draw_calls"] = static_cast<double>(g->renderer().backend().draw_calls());
  state.counters["triangles"] = static_cast<double>(g->renderer().backend().triangles());
}
BENCHMARK(BM_SyntheticFrameOffscreen)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SyntheticFrameCpuOnly(benchmark::State& state) {
  auto backend = std::make_shared<NullRenderBackend>();
  Renderer r(backend);
  SceneTree tree;
  build_fight(tree);
  r.attach(tree);
  for (int i = 0; i < 10; ++i) tree.frame(1.0 / 60);
  for (auto _ : state) tree.frame(1.0 / 60);
  state.counters["records"] = static_cast<double>(backend->records().size());
}
BENCHMARK(BM_SyntheticFrameCpuOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
