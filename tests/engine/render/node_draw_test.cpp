// What a node tree draws, read from the null renderer's records: order by canvas layer, then
// z relative to the parent, then tree order; transforms, inherited colours, visibility,
// cameras, sprite cells and the cached custom drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "engine/core/scene_tree.h"
#include "engine/render/camera2d.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/null_render_backend.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite2d.h"

namespace {

using namespace eng;

// Draws one small rectangle at its origin, counting how often it is asked to.
class Box : public Node2D {
 public:
  explicit Box(std::string name, Color c = colors::WHITE) : Node2D(std::move(name)), color_(c) {}
  // Draws with the plain colour at the local origin. Position, scale and modulation are applied
  // outside this method, so the recorded bounds and colour show what the tree added.
  void draw(Canvas& canvas) override {
    ++draws;
    canvas.draw_rect({0, 0, 10, 10}, color_);
  }
  int draws = 0;

 private:
  Color color_;
};

// Runs a scene tree against a backend that records instead of drawing. The renderer is attached to
// the tree, so step_frames both advances the tree and produces the records that the helpers read.
class NullTree : public ::testing::Test {
 protected:
  NullTree() : backend_(std::make_shared<NullRenderBackend>()), renderer_(backend_) { renderer_.attach(tree_); }
  // Created on first use and then reused. The tree owns the node; scene_ only points at it.
  Node& scene() {
    if (!scene_) scene_ = tree_.root()->add<Node>("Scene");
    return *scene_;
  }
  // One name per record, in drawing order. A node that drew twice would appear twice, and one that
  // drew nothing is missing.
  std::vector<std::string> order() {
    std::vector<std::string> names;
    for (const auto& r : backend_->records()) names.push_back(r.item);
    return names;
  }
  // Gives the first record of that node by reference, so tests fetch it again after each step. The
  // static empty record lets a failed lookup report itself and still return something valid.
  const DrawRecord& record_of(const std::string& item) {
    for (const auto& r : backend_->records())
      if (r.item == item) return r;
    static DrawRecord none;
    ADD_FAILURE() << "no record for " << item;
    return none;
  }

  // The renderer is built from the backend, so backend_ must stay declared before renderer_. The
  // tree comes last and is therefore destroyed first.
  std::shared_ptr<NullRenderBackend> backend_;
  Renderer renderer_;
  SceneTree tree_;
  Node* scene_ = nullptr;
};

TEST_F(NullTree, OrderFollowsLayerThenRelativeZThenTreeOrder) {
  Node& s = scene();
  auto* a = s.add<Box>("a");
  auto* b = s.add<Box>("b");
  b->set_z_index(-1);                      // before a
  auto* b_child = b->add<Box>("b_child");  // z -1 + 2 = 1: after a
  b_child->set_z_index(2);
  auto* b_abs = b->add<Box>("b_abs");  // absolute 0, after a in tree order
  b_abs->set_z_as_relative(false);
  auto* hud = s.add<CanvasLayer>(2, "Hud");
  hud->add<Box>("hud_box");
  auto* flash = s.add<CanvasLayer>(1, "Flash");
  auto* f = flash->add<Box>("flash_box");
  f->set_z_index(-50);  // z only orders inside its layer
  auto* under = s.add<CanvasLayer>(-1, "Under");
  under->add<Box>("under_box");
  auto* c = s.add<Box>("c");
  c->set_z_index(40);
  (void)a;
  tree_.step_frames(1);
  // Layers come first: -1, 0, 1, 2. Inside layer 0 the effective z values are b -1, a 0, b_abs 0,
  // b_child 1 and c 40, and the tie between a and b_abs falls to tree order.
  EXPECT_EQ(order(), (std::vector<std::string>{"under_box", "b", "a", "b_abs", "b_child", "c", "flash_box", "hud_box"}));
  EXPECT_EQ(record_of("hud_box").layer, 2);
  EXPECT_EQ(record_of("b_child").z, 1);
  EXPECT_EQ(record_of("c").z, 40);
}

TEST_F(NullTree, TransformsAndCameraApplyToTheDefaultLayerOnly) {
  Node& s = scene();
  auto* parent = s.add<Node2D>("parent");
  parent->set_position({100, 50});
  parent->set_scale(2.0f);
  auto* child = parent->add<Box>("child");
  child->set_position({10, 0});  // 100 + 2 * 10
  auto* cam = s.add<Camera2D>("cam");
  cam->set_position({960 + 500, 540});  // looks 500 to the right
  cam->make_current();
  auto* layer = s.add<CanvasLayer>(5, "Hud");
  layer->set_offset({7, 8});
  layer->add<Box>("hud");
  tree_.step_frames(1);
  const auto& r = record_of("child");
  // The child sits at 100 + 2 * 10 = 120 in the world. The camera is centred on 1460 instead of
  // 960, which moves everything on the default layer 500 to the left and gives -380. The hud box
  // below ignores the camera and follows only its layer's offset.
  EXPECT_FLOAT_EQ(r.bounds.x, 120 - 500);
  EXPECT_FLOAT_EQ(r.bounds.y, 50);
  EXPECT_FLOAT_EQ(r.bounds.w, 20);
  const auto& h = record_of("hud");
  EXPECT_FLOAT_EQ(h.bounds.x, 7);
  EXPECT_FLOAT_EQ(h.bounds.y, 8);

  cam->set_zoom(2.0f);  // shows half as much, about the view centre
  tree_.step_frames(1);
  const auto& z = record_of("child");
  // Zoom works around the view centre: the child is 1340 left of the camera, doubled to 2680, so
  // it lands at 960 - 2680 = -1720. Its width is 10, times 2 from the parent, times 2 from the
  // zoom.
  EXPECT_FLOAT_EQ(z.bounds.x, (120 - 1460) * 2 + 960);
  EXPECT_FLOAT_EQ(z.bounds.w, 40);
  Rect2 view = cam->view_rect();
  // At zoom 2 the view is 1920 / 2 = 960 wide, so it starts 480 to the left of the camera.
  EXPECT_FLOAT_EQ(view.x, 1460 - 480);
  EXPECT_FLOAT_EQ(view.w, 960);
  Vec2 back = cam->screen_to_world(cam->world_to_screen({123, 45}));
  EXPECT_NEAR(back.x, 123, 1e-3);
  EXPECT_NEAR(back.y, 45, 1e-3);
}

TEST_F(NullTree, ModulateIsInheritedAndVisibilityHidesSubtrees) {
  Node& s = scene();
  auto* parent = s.add<Box>("parent", Color{1, 1, 1, 1});
  parent->set_modulate({1.6f, 1.0f, 0.5f, 0.5f});  // above 1 is kept
  auto* child = parent->add<Box>("child", Color{0.5f, 0.5f, 0.5f, 1});
  child->set_self_modulate({1, 0, 1, 1});  // only the child's own drawing
  auto* grandchild = child->add<Box>("grandchild");
  auto* hidden = s.add<Box>("hidden");
  hidden->add<Box>("hidden_child");
  hidden->hide();
  auto* layer = s.add<CanvasLayer>(3, "Off");
  layer->add<Box>("in_hidden_layer");
  layer->set_visible(false);
  tree_.step_frames(1);
  EXPECT_EQ(order(), (std::vector<std::string>{"parent", "child", "grandchild"}));
  EXPECT_EQ(record_of("parent").color, (Color{1.6f, 1.0f, 0.5f, 0.5f}));
  // Own colour times inherited modulate times self modulate: red 0.5 * 1.6 * 1 = 0.8, green 0.5 *
  // 1 * 0 = 0, blue 0.5 * 0.5 * 1 = 0.25. The grandchild below keeps green at 1, which shows that
  // self modulate is not passed down.
  EXPECT_EQ(record_of("child").color, (Color{0.8f, 0.0f, 0.25f, 0.5f}));
  EXPECT_EQ(record_of("grandchild").color, (Color{1.6f, 1.0f, 0.5f, 0.5f}));
  EXPECT_FALSE(hidden->is_visible_in_tree());
  EXPECT_TRUE(grandchild->is_visible_in_tree());
}

TEST_F(NullTree, CustomDrawingIsKeptUntilRedrawIsAsked) {
  auto* box = scene().add<Box>("box");
  tree_.step_frames(3);
  EXPECT_EQ(box->draws, 1);
  // A single record after three frames also shows that the records are those of the last frame and
  // do not pile up.
  ASSERT_EQ(backend_->records().size(), 1u) << "replayed every frame";
  box->set_position({300, 0});  // moving needs no redraw
  tree_.step_frames(1);
  EXPECT_EQ(box->draws, 1);
  EXPECT_FLOAT_EQ(record_of("box").bounds.x, 300);
  box->queue_redraw();
  // Two frames but only one more draw: a redraw request is used up by the first frame after it.
  tree_.step_frames(2);
  EXPECT_EQ(box->draws, 2);
}

// A sheet grid from outside data (a damaged or hostile pack) may be absurd: the frame count
// must not overflow, and the frame stays inside the grid.
TEST(Sprite, AbsurdGridsKeepTheFrameInside) {
  Sprite2D spr;
  // The product is 2^40, too large for a 32-bit int, so a plain multiplication would overflow.
  spr.set_frames(1 << 20, 1 << 20);
  EXPECT_GT(spr.frame_count(), 0);
  spr.set_frame(1 << 30);
  EXPECT_GE(spr.frame(), 0);
  EXPECT_LT(spr.frame(), spr.frame_count());
  // Counts below 1 are taken as 1, so there is always one cell, and the frame chosen earlier is
  // pulled back to 0 to stay inside the new grid.
  spr.set_frames(-5, 0);
  EXPECT_EQ(spr.frame_count(), 1);
  EXPECT_EQ(spr.frame(), 0);
}

TEST_F(NullTree, SpriteCellsOffsetBeforeScaleAndMirroring) {
  auto tex = Texture::from_image(Image(400, 200), "sheet");
  auto* spr = scene().add<Sprite2D>("spr");
  spr->set_texture(tex);
  spr->set_frames(4, 2);
  spr->set_frame(6);  // row 1, column 2
  // A cell is 400 / 4 by 200 / 2, so 100 x 100. Frame 6 = 1 * 4 + 2 starts at column 2 * 100 and
  // row 1 * 100.
  EXPECT_EQ(spr->source_rect(), Rect2(200, 100, 100, 100));
  // Too high a frame stops at the last cell, 4 * 2 - 1 = 7; it does not wrap round.
  spr->set_frame(99);
  EXPECT_EQ(spr->frame(), 7);
  spr->set_frame(6);
  spr->set_position({500, 500});
  spr->set_offset({0, -50});  // feet anchor: scaled with the sprite
  spr->set_scale({-2, 2});    // mirrored
  tree_.step_frames(1);
  const auto& r = record_of("spr");
  EXPECT_EQ(r.kind, DrawKind::TEXTURE);
  EXPECT_EQ(r.texture, "sheet");
  // The cell spans -50 to 50 around the origin. Scaling by -2 gives 100 to -100, so it covers 400
  // to 600, and the bounds keep a positive width despite the mirroring.
  EXPECT_FLOAT_EQ(r.bounds.x, 400);  // centred cell 100 wide, times 2, mirrored about x 500
  EXPECT_FLOAT_EQ(r.bounds.w, 200);
  // The offset is added before scaling: the top edge is -50 - 50 = -100, doubled to -200, which
  // gives 300. Added after scaling, the offset would give 350.
  EXPECT_FLOAT_EQ(r.bounds.y, 500 + (-50 - 50) * 2);
  spr->set_centered(false);
  spr->set_offset({});
  spr->set_scale(1.0f);
  tree_.step_frames(1);
  EXPECT_EQ(record_of("spr").bounds, Rect2(500, 500, 100, 100));
}

TEST_F(NullTree, MaterialBlendAndTextAreRecorded) {
  auto mat = make_material("assets/shaders/palette_swap");
  mat->set_param("flash", 0.45f);
  auto* a = scene().add<Box>("a");
  a->set_material(mat);
  a->set_blend_mode(BlendMode::ADD);
  auto* label = scene().add<Node2D>("label");
  label->set_position({14, 8});
  // on_draw lets a plain node draw without a subclass, and its records still carry the node's
  // name.
  label->on_draw = [](Canvas& c) {
    TextStyle st;
    st.size = 22;
    st.color = {0.4f, 1.0f, 0.5f};
    c.draw_text({0, 20}, "60 FPS", st);
  };
  tree_.step_frames(1);
  EXPECT_EQ(record_of("a").material, "assets/shaders/palette_swap");
  EXPECT_EQ(record_of("a").blend, BlendMode::ADD);
  const DrawRecord* t = backend_->find_text("60 FPS");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->item, "label");
  EXPECT_FLOAT_EQ(t->size, 22);
  // The text's width can be measured only with a font. Without one the record, its node and its
  // size are still checked, and just the width is left out.
  if (default_font()) {
    EXPECT_GT(t->bounds.w, 40);
  }
}

TEST_F(NullTree, FreedNodesAreNotDrawn) {
  auto* a = scene().add<Box>("a");
  scene().add<Box>("b");
  a->queue_free();
  tree_.step_frames(1);  // freed at the end of this frame, but not drawn in it
  EXPECT_EQ(order(), std::vector<std::string>{"b"});
}

TEST(Canvas, PolygonFailureDrawsNothingAndSaysSo) {
  auto backend = std::make_shared<NullRenderBackend>();
  Renderer r(backend);
  r.begin_frame();
  // The edges from (0, 0) to (10, 10) and from (10, 0) to (0, 10) cross, so the outline is no
  // simple polygon and cannot be filled. The L shape below is concave but does not cross itself,
  // so it must work.
  const std::vector<Vec2> bow{{0, 0}, {10, 10}, {10, 0}, {0, 10}};
  EXPECT_FALSE(r.canvas().draw_polygon(bow, colors::WHITE));
  const std::vector<Vec2> ell{{0, 0}, {40, 0}, {40, 10}, {10, 10}, {10, 40}, {0, 40}};
  EXPECT_TRUE(r.canvas().draw_polygon(ell, colors::WHITE));
  const std::vector<Vec2> uv{{0, 0}, {1, 0}};
  EXPECT_FALSE(r.canvas().draw_textured_polygon(ell, uv, {}, nullptr)) << "one UV per point";
  r.end_frame();
  // Only the L shape leaves a record. The crossed outline and the call with two UVs for six points
  // must not leave partial drawing behind.
  ASSERT_EQ(backend->records().size(), 1u);
  EXPECT_EQ(backend->records()[0].kind, DrawKind::POLYGON);
  EXPECT_EQ(backend->records()[0].bounds, Rect2(0, 0, 40, 40));
}

// Circles and arcs choose their segment count from their size on screen: huge radii or scales
// take the most segments, non-finite radii draw nothing.
TEST(Canvas, SegmentCountsStayBoundedForExtremeSizes) {
  auto backend = std::make_shared<NullRenderBackend>();
  Renderer r(backend);
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float radius;
    float scale;
    int circle_count;  // -1: nothing drawn
  };
  // The count follows the radius times the scale and stays between 12 and 128. An infinite scale
  // still draws with 128 segments, while an infinite or NaN radius draws nothing. The limit must
  // apply before the conversion to an integer, as converting an out-of-range float is undefined in
  // C++.
  for (const Case& c : {Case{1e30f, 1, 128}, Case{10, 1e30f, 128}, Case{10, inf, 128}, Case{inf, 1, -1},
                        Case{std::nanf(""), 1, -1}, Case{0.001f, 1, 12}}) {
    r.begin_frame();
    r.canvas().set_transform(Transform2D::scaling({c.scale, c.scale}));
    r.canvas().draw_circle({0, 0}, c.radius, colors::WHITE);
    r.canvas().draw_arc({0, 0}, c.radius, 0, 1, 0, colors::WHITE);
    r.end_frame();
    auto circles = backend->records_of(DrawKind::CIRCLE);
    auto arcs = backend->records_of(DrawKind::ARC);
    if (c.circle_count < 0) {
      EXPECT_TRUE(circles.empty() && arcs.empty()) << c.radius;
    } else {
      ASSERT_EQ(circles.size(), 1u) << c.radius << " at " << c.scale;
      EXPECT_EQ(circles[0].count, c.circle_count) << c.radius << " at " << c.scale;
      ASSERT_EQ(arcs.size(), 1u);
      // The arc covers only part of the circle but gets the same count, since the size on screen
      // decides it.
      EXPECT_EQ(arcs[0].count, c.circle_count);
    }
  }
}

TEST(Canvas, ClipAndTransformStacksUnwind) {
  auto backend = std::make_shared<NullRenderBackend>();
  Renderer r(backend);
  r.begin_frame();
  Canvas& c = r.canvas();
  c.push_transform(Transform2D::translation({100, 0}));
  // Given in the current transform, so on screen the clip covers x 100 to 110.
  c.push_clip({0, 0, 10, 10});
  c.push_transform(Transform2D::scaling({2, 2}));
  c.draw_rect({0, 0, 5, 5}, colors::WHITE);
  // Each pop undoes the latest push of its own kind, so the order mirrors the pushes above.
  c.pop_transform();
  c.pop_clip();
  c.pop_transform();
  c.pop_transform();  // one too many: ignored
  c.draw_rect({0, 0, 5, 5}, colors::WHITE);
  r.end_frame();
  ASSERT_EQ(backend->records().size(), 2u);
  // The transforms combine: the rectangle is doubled to 10 x 10 and then moved by 100. The second
  // record is back at the origin in its own size, so nothing is left over from the pushes, nor
  // from the surplus pop.
  EXPECT_EQ(backend->records()[0].bounds, Rect2(100, 0, 10, 10));
  EXPECT_EQ(backend->records()[1].bounds, Rect2(0, 0, 5, 5));
}

}  // namespace
