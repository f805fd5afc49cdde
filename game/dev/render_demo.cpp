/*
 * Puts the renderer's features on one 1920 x 1080 page, using pictures computed in code. ready()
 * builds the scene: a board of primitives that also paints the background, text samples, a sprite
 * sheet shown whole and animated, shader samples, a title drawn through a render target, a
 * particle burst and a frame counter. After that process() moves only two things, the runner's
 * frame and the restart of the burst. The picture functions and the node classes are private to
 * the file, and the runner sheet's 4 x 2 layout must agree with each set_frames() call.
 */
#include "game/dev/render_demo.h"

#include <cmath>
#include <vector>

#include "engine/core/scene_tree.h"
#include "engine/render/camera2d.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/fps_counter.h"
#include "engine/render/render_target.h"
#include "engine/render/renderer.h"
#include "game/core/palette.h"

namespace game {

using namespace eng;

namespace {

constexpr Color GOLD = game::palette::GOLD;
constexpr Color NIGHT{0.06f, 0.05f, 0.14f};
// key_colour_swatch() paints with these three colours, and each palette_swap sample supplies one
// replacement for each of them.
constexpr Color CREAM_KEY{0.93f, 0.87f, 0.72f};
constexpr Color NAVY_KEY{0.13f, 0.17f, 0.36f};
constexpr Color FX_KEY{0.30f, 0.85f, 1.00f};

// A small figure in the key colours, shaded by scaling (what the fighter art does).
Image key_colour_swatch(int w, int h) {
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The shade runs from 1.0 on the top row to about 0.55 on the last. With h = 160, row 120
      // gets 0.55 + 0.45 * 40 / 160 = 0.6625, so navy there becomes about 0.086, 0.113, 0.239.
      float shade = 0.55f + 0.45f * static_cast<float>(h - y) / static_cast<float>(h);
      Color key = y < h / 2 ? CREAM_KEY : (x < w / 2 ? NAVY_KEY : FX_KEY);
      if (y < h / 2 && x > w * 3 / 4) key = {0.5f, 0.5f, 0.5f};  // neutral grey stays
      // Cream is written at full value; the grey strip and the lower half take the shade. At width
      // 120 the grey covers columns 91 to 119 of the upper half.
      Color c = y < h / 2 && x <= w * 3 / 4 ? CREAM_KEY : Color{key.r * shade, key.g * shade, key.b * shade};
      img.set_pixel(x, y, c);
    }
  return img;
}

// A sheet of 4 x 2 cells: a ball that bounces and squashes, one pose per cell.
Image runner_sheet(int cell) {
  Image img(cell * 4, cell * 2);
  for (int f = 0; f < 8; ++f) {
    // Frame 5 in 96-pixel cells is column 1, row 1, so its corner is at 96, 96.
    int ox = (f % 4) * cell, oy = (f / 4) * cell;
    float t = static_cast<float>(f) / 8.0f;
    // y grows downwards, so the ball is highest in frame 0, at 0.3 of the cell, and lowest in
    // frame 4, at 0.75. A frame 8 would equal frame 0, which lets the animation loop without a
    // jump.
    float cy = static_cast<float>(cell) * (0.3f + 0.45f * std::fabs(std::sin(t * PI_F)));
    float cx = static_cast<float>(cell) * 0.5f;
    // The two radii change in opposite directions and always add up to 0.4 of the cell. Frame 0 is
    // wide (0.25 by 0.15) and frame 4 is tall (0.15 by 0.25); its lower edge, 0.75 + 0.25, just
    // reaches the bottom of the cell.
    float rx = static_cast<float>(cell) * (0.2f + 0.05f * std::cos(t * TAU_F)), ry = static_cast<float>(cell) * (0.2f - 0.05f * std::cos(t * TAU_F));
    for (int y = 0; y < cell; ++y)
      for (int x = 0; x < cell; ++x) {
        // Measures from the pixel's centre, in units of each radius, so the ellipse test becomes d
        // <= 1. The ball is tested before the ground strip and therefore covers it where they
        // meet.
        float dx = (static_cast<float>(x) + 0.5f - cx) / rx, dy = (static_cast<float>(y) + 0.5f - cy) / ry;
        float d = dx * dx + dy * dy;
        if (d <= 1.0f) img.set_pixel(ox + x, oy + y, Color{1.0f, 0.45f + 0.4f * t, 0.2f, 1.0f});
        else if (static_cast<float>(y) > static_cast<float>(cell) * 0.9f) img.set_pixel(ox + x, oy + y, Color{0.3f, 0.25f, 0.2f, 1.0f});
      }
  }
  return img;
}

// Diagonal blend from a towards b with a darker checker of 16-pixel squares. In a 128 x 128
// picture the middle pixel 64, 64 has t = 0.5 and the last corner 254 / 256, so b itself is never
// quite reached. Pixel 20, 5 lies in square 1, 0, whose sum is odd, and is darkened.
Image gradient(int w, int h, Color a, Color b) {
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float t = static_cast<float>(x + y) / static_cast<float>(w + h);
      Color c = a.lerp(b, t);
      // A checker so flips and rotations read.
      if (((x / 16) + (y / 16)) % 2) c = c.darkened(0.25f);
      img.set_pixel(x, y, c);
    }
  return img;
}

Image soft_dot(int size) {
  return radial_image(size, [](float d, float r) {
    // The square gives a soft edge: halfway out the value is 0.25, not 0.5. The clamp must come
    // before squaring, or points beyond the radius would light up again: at d = 1.4 r, -0.4
    // squared is 0.16.
    const float a = std::clamp(1.0f - d / r, 0.0f, 1.0f);
    return a * a;
  });
}

// Static primitives, drawn once and replayed.
class Primitives : public Node2D {
 public:
  Primitives() : Node2D("Primitives") {
    checker_ = Texture::from_image(gradient(128, 128, {0.9f, 0.3f, 0.2f}, {0.2f, 0.5f, 1.0f}), "demo:gradient");
    grey_ = Texture::from_image(Image(64, 64, Color{0.5f, 0.5f, 0.5f, 1.0f}), "demo:grey");
  }
  void draw(Canvas& c) override {
    // Covers the whole page, so it has to come before every other shape.
    c.draw_rect({0, 0, 1920, 1080}, NIGHT);
    // Row 1: rectangles, boxes, circles, arcs, lines.
    c.draw_rect({40, 40, 200, 120}, {1.0f, 0.2f, 0.2f});
    c.draw_rect_outline({260, 40, 200, 120}, GOLD, 6);
    c.draw_style_box({480, 40, 240, 120}, BoxStyle{{0.1f, 0.12f, 0.4f}, GOLD, 4, 24, 0});
    c.draw_circle({820, 100}, 60, {0.3f, 0.9f, 0.4f});
    c.draw_arc({980, 100}, 50, 0, PI_F * 1.5f, 32, GOLD, 10);
    c.draw_ring({1120, 100}, 30, 55, {0.3f, 0.85f, 1.0f}, 48);
    for (int i = 0; i < 4; ++i) {
      // Widths of 0.5, 2, 3.5 and 5, to compare a line thinner than a pixel with thicker ones.
      float w = 0.5f + static_cast<float>(i) * 1.5f;
      c.draw_line({1210.0f + static_cast<float>(i * 14), 40}, {1330.0f + static_cast<float>(i * 14), 160}, colors::WHITE, w);
    }
    std::vector<Vec2> zig;
    for (int i = 0; i <= 10; ++i) zig.push_back({1450.0f + static_cast<float>(i * 42), i % 2 ? 50.0f : 150.0f});
    c.draw_polyline(zig, {1.0f, 0.6f, 0.3f}, 2.5f);
    // Row 2: polygons, textured polygon, pictures, blending, clipping.
    std::vector<Vec2> hex;
    for (int i = 0; i < 6; ++i) hex.push_back(Vec2{130, 300} + Vec2::from_angle(static_cast<float>(i) * TAU_F / 6) * 80);
    c.draw_polygon(hex, {0.8f, 0.4f, 0.9f});
    std::vector<Vec2> star;
    // Ten points 36 degrees apart, alternating radii 85 and 34. Starting at -90 degrees puts the
    // first tip straight up, at 330, 215. Unlike the hexagon, this shape and the L after it have
    // inward corners.
    for (int i = 0; i < 10; ++i) star.push_back(Vec2{330, 300} + Vec2::from_angle(-PI_F / 2 + static_cast<float>(i) * PI_F / 5) * (i % 2 ? 34.0f : 85.0f));
    c.draw_polygon(star, GOLD);
    std::vector<Vec2> ell{{440, 220}, {620, 220}, {620, 260}, {480, 260}, {480, 380}, {440, 380}};
    c.draw_polygon(ell, {0.4f, 0.8f, 1.0f});
    std::vector<Vec2> disc, uv;
    for (int i = 0; i < 48; ++i) {
      Vec2 d = Vec2::from_angle(TAU_F * static_cast<float>(i) / 48);
      disc.push_back(Vec2{760, 300} + d * 80);
      // Maps the circle onto the one inscribed in the texture: point 0 at 840, 300 takes uv 1,
      // 0.5, and point 12 at 760, 380 takes 0.5, 1. Both lists must keep the same order and
      // length.
      uv.push_back(Vec2{0.5f, 0.5f} + d * 0.5f);
    }
    // Drawn first with radius 86, so that 6 units of gold remain as a rim around the textured disc
    // of radius 80.
    c.draw_circle({760, 300}, 86, GOLD);
    c.draw_textured_polygon(disc, uv, {}, checker_);
    c.draw_texture_rect(checker_, {880, 230, 140, 140});
    c.draw_texture_rect(checker_, {1030, 230, 140, 140}, colors::WHITE, true, false);
    TextureDraw d;
    d.position = {1250, 300};
    d.size = {100, 100};
    // Half of the size, so the picture turns and scales about its own middle.
    d.pivot = {50, 50};
    d.rotation = PI_F / 6;
    d.scale = {1.2f, 0.8f};
    d.modulate = {0.6f, 1.0f, 0.6f};
    c.draw_texture_ex(checker_, d);
    // The tint goes above 1 on purpose: grey 0.5 * 1.6 gives 0.8. If the tint were limited to 1,
    // the square would stay at 0.5.
    c.draw_texture_rect(grey_, {1320, 270, 60, 60}, {1.6f, 1.6f, 1.6f});
    // The centres are 60 apart with radius 50, so the discs overlap and the shared part receives
    // both colours. The mode stays set until changed, hence the return to MIX before the next
    // shapes.
    c.set_blend_mode(BlendMode::ADD);
    c.draw_circle({1560, 300}, 50, {0.5f, 0.15f, 0.1f});
    c.draw_circle({1620, 300}, 50, {0.5f, 0.15f, 0.1f});
    c.set_blend_mode(BlendMode::MIX);
    // The circle is centred in the clip and its radius of 110 exceeds the 106 or so to a corner,
    // so it fills the rectangle and would spill over every side without the clip. The clip is
    // popped before the outline, which would otherwise lose its outer part.
    c.push_clip({1700, 230, 160, 140});
    c.draw_circle({1780, 300}, 110, {0.9f, 0.9f, 0.3f});
    c.pop_clip();
    c.draw_rect_outline({1700, 230, 160, 140}, colors::WHITE, 2);
  }

 private:
  TexturePtr checker_, grey_;
};

class Texts : public Node2D {
 public:
  Texts() : Node2D("Texts") {}
  void draw(Canvas& c) override {
    TextStyle title;
    title.size = 40;
    title.color = GOLD;
    title.outline = 8;
    title.outline_color = {0.02f, 0.03f, 0.1f, 0.95f};
    c.draw_text({960, 515}, "Légendes « Combat ! » ← ↑ → ↓ ◀ ▶ ✕ …", title);
    TextStyle body;
    body.size = 26;
    body.color = colors::WHITE;
    // Mixes the cases that matter for wrapping: a no-break space that ties "!" to the word before
    // it, and one very long word.
    std::string para =
        "Le griot raconte : « Kor Belam traversa le fleuve\u00a0! » puis le texte continue assez longtemps pour "
        "passer à la ligne, avec un mot anticonstitutionnellementinterminable qui reste seul.";
    // The frame is 520 wide, the same as the wrapping width, so text that runs past the limit
    // shows at once.
    c.draw_rect_outline({960, 545, 520, 200}, {1, 1, 1, 0.3f}, 1);
    c.draw_text_wrapped({960, 575}, para, 520, body);
    // Each sample starts from a copy of body, so its changes do not leak into the next one.
    TextStyle spaced = body;
    spaced.letter_spacing = 6;
    spaced.color = {0.5f, 1.0f, 0.6f};
    c.draw_text({1500, 575}, "ESPACÉ", spaced);
    TextStyle sheared = body;
    sheared.shear = 0.25f;
    sheared.color = {1.0f, 0.6f, 0.5f};
    c.draw_text({1500, 620}, "Incliné", sheared);
    TextStyle right = body;
    right.align = HAlign::RIGHT;
    right.align_width = 380;
    c.draw_text({1500, 665}, "à droite", right);
    TextStyle centred = body;
    centred.align = HAlign::CENTER;
    centred.align_width = 380;
    c.draw_text({1500, 710}, "au centre · ↖ ↗ ↘ ↙", centred);
  }
};

// The five shaders on generated pictures.
void add_shader_samples(Node& root) {
  // The three palette sprites share this texture; only their materials differ, and the first has
  // none, for comparison. Each recoloured sprite needs its own material because the parameters
  // belong to the material.
  TexturePtr swatch = Texture::from_image(key_colour_swatch(120, 160), "demo:swatch");
  auto original = root.add<Sprite2D>("PaletteOriginal");
  original->set_texture(swatch);
  original->set_position({100, 860});
  auto rouge = make_material("assets/shaders/palette_swap");
  rouge->set_param("cream_color", Color{0.62f, 0.1f, 0.12f});
  rouge->set_param("navy_color", Color{0.2f, 0.19f, 0.18f});
  rouge->set_param("fx_color", Color{1.0f, 0.42f, 0.08f});
  rouge->set_param("flash", 0.0f);
  auto swapped = root.add<Sprite2D>("PaletteRouge");
  swapped->set_texture(swatch);
  swapped->set_position({300, 860});
  swapped->set_material(rouge);
  auto flash = make_material("assets/shaders/palette_swap");
  flash->set_param("cream_color", Color{0.1f, 0.48f, 0.28f});
  flash->set_param("navy_color", Color{0.3f, 0.21f, 0.13f});
  flash->set_param("fx_color", Color{0.35f, 1.0f, 0.45f});
  // Full flash, against 0 on the previous sprite.
  flash->set_param("flash", 1.0f);
  auto flashed = root.add<Sprite2D>("PaletteFlash");
  flashed->set_texture(swatch);
  flashed->set_position({500, 860});
  flashed->set_material(flash);

  TexturePtr ring = Texture::from_image(gradient(100, 100, {0.2f, 0.6f, 1.0f}, {0.1f, 0.4f, 0.95f}), "demo:cursor");
  for (int side = 0; side < 2; ++side) {
    auto m = make_material("assets/shaders/select_cursor_hue");
    m->set_param("to_orange", static_cast<float>(side));
    auto s = root.add<Sprite2D>(side ? "CursorOrange" : "CursorBlue");
    s->set_texture(ring);
    s->set_position({660.0f + static_cast<float>(side) * 140.0f, 820});
    s->set_material(m);
  }

  TexturePtr figure = Texture::from_image(gradient(160, 240, {0.9f, 0.8f, 0.6f}, {0.3f, 0.2f, 0.1f}), "demo:figure");
  auto holo = root.add<Sprite2D>("Hologram");
  holo->set_texture(figure);
  holo->set_position({1010, 860});
  holo->set_material(make_material("assets/shaders/hologram"));

  TexturePtr cloth = Texture::from_image(gradient(140, 260, {0.6f, 0.05f, 0.1f}, {0.35f, 0.02f, 0.06f}), "demo:curtain");
  for (int side = 0; side < 2; ++side) {
    auto m = make_material("assets/shaders/curtain_sway");
    // The sign mirrors the effect between the curtains. Positions are top-left corners: the left
    // one spans x 1130 to 1270 and the right one starts at 1280.
    m->set_param("side", side ? -1.0f : 1.0f);
    m->set_param("fade", 1.0f);
    auto s = root.add<Sprite2D>(side ? "CurtainRight" : "CurtainLeft");
    s->set_texture(cloth);
    s->set_centered(false);
    s->set_position({1130.0f + static_cast<float>(side) * 150.0f, 740});
    s->set_material(m);
  }
}

// The title is text drawn once into a render target, then shown with the shine shader.
class Title : public Sprite2D {
 public:
  // Draws its picture in ready(), since that needs a current renderer. Without one, or when the
  // target cannot be made, it returns early and the sprite gets neither texture nor material.
  Title() : Sprite2D("Title") {}
  void ready() override {
    Renderer* r = Renderer::current();
    if (!r) return;
    // Held in a member so that the target lives as long as the sprite showing its texture.
    target_ = std::make_unique<RenderTarget>(440, 110);
    if (!target_->ok()) return;
    // Drawing between begin_target() and end_target() goes to the target, so no return may slip in
    // between. The transparent clear leaves the area around the rounded box see-through.
    r->begin_target(*target_, true, colors::TRANSPARENT);
    Canvas& c = r->canvas();
    c.draw_style_box({4, 4, 432, 102}, BoxStyle{{0.3f, 0.1f, 0.05f, 0.9f}, GOLD, 4, 18, 0});
    TextStyle t;
    t.size = 56;
    t.color = GOLD;
    t.outline = 5;
    t.outline_color = {0.1f, 0.03f, 0.0f, 1.0f};
    t.align = HAlign::CENTER;
    t.align_width = 440;
    c.draw_text({0, 76}, "LÉGENDES", t);
    r->end_target();
    set_texture(target_->texture());
    set_material(make_material("assets/shaders/title_shine"));
  }

 private:
  std::unique_ptr<RenderTarget> target_;
};

}  // namespace

RenderDemo::RenderDemo() : Node("RenderDemo") {}

void RenderDemo::ready() {
  auto cam = add<Camera2D>("Camera");
  // The middle of the 1920 x 1080 page, so that scene coordinates match those used by the drawing
  // code.
  cam->set_position({960, 540});
  cam->make_current();
  // Added ahead of the other visible nodes because it paints the full background.
  add<Primitives>();
  add<Texts>();

  runner_ = add<Sprite2D>("Runner");
  runner_->set_texture(Texture::from_image(runner_sheet(96), "demo:runner"));
  runner_->set_frames(4, 2);
  runner_->set_position({140, 560});
  runner_->set_scale(1.5f);
  // As a child it takes the runner's 1.5 scale: its offset of 150 becomes 225, which places it at
  // x 365. It stays on frame 2, as process() advances only the parent.
  auto mirrored = runner_->add<Sprite2D>("Mirror");
  mirrored->set_texture(runner_->texture());
  mirrored->set_frames(4, 2);
  mirrored->set_frame(2);
  mirrored->set_position({150, 0});
  mirrored->set_scale({-1, 1});
  mirrored->set_offset({10, 0});
  for (int f = 0; f < 8; ++f) {
    auto cell = add<Sprite2D>("Cell" + std::to_string(f));
    cell->set_texture(runner_->texture());
    cell->set_frames(4, 2);
    cell->set_frame(f);
    cell->set_centered(false);
    cell->set_scale(0.5f);
    // A 96-pixel cell at half scale is 48 wide, so the step of 52 leaves a gap of 4. Cell 5 lands
    // at 472, 522.
    cell->set_position({420.0f + static_cast<float>(f % 4) * 52.0f, 470.0f + static_cast<float>(f / 4) * 52.0f});
  }

  add_shader_samples(*this);
  auto title = add<Title>();
  title->set_position({1640, 810});

  burst_ = add<CpuParticles2D>("Burst");
  burst_->set_position({1640, 960});
  burst_->set_amount(120);
  burst_->lifetime = 1.2f;
  burst_->one_shot = true;
  burst_->explosiveness = 1.0f;
  burst_->shape = CpuParticles2D::Shape::DISC;
  burst_->disc_radius = 12;
  burst_->direction = {0, -1};
  burst_->spread = 180;
  burst_->gravity = {0, 260};
  burst_->velocity_min = 120;
  burst_->velocity_max = 340;
  burst_->damping_min = 40;
  burst_->damping_max = 120;
  burst_->scale_min = 0.25f;
  burst_->scale_max = 0.7f;
  burst_->texture = Texture::from_image(soft_dot(32), "demo:soft_dot");
  burst_->color = {1.0f, 0.8f, 0.4f};
  // The last stop has alpha 0, so particles fade out instead of vanishing abruptly.
  burst_->color_ramp = {{0.0f, {1, 1, 1, 1}}, {0.6f, {1.0f, 0.5f, 0.2f, 0.8f}}, {1.0f, {0.8f, 0.1f, 0.1f, 0.0f}}};
  burst_->set_blend_mode(BlendMode::ADD);
  burst_->preprocess = 0.3f;

  auto hud = add<CanvasLayer>(100, "FpsLayer");
  auto fps = hud->add<FpsCounter>();
  fps->set_position({14, 1040});
}

void RenderDemo::process(double delta) {
  clock_ += delta;
  burst_clock_ += delta;
  // Ten frames a second, so the 8 frames loop in 0.8 s: at 1.25 s, 12 % 8 gives frame 4.
  if (runner_) runner_->set_frame(static_cast<int>(clock_ * 10) % runner_->frame_count());
  // The wait of 1.6 s exceeds the particles' 1.2 s lifetime, which leaves a short pause before the
  // one-shot burst is started again.
  if (burst_ && burst_clock_ > 1.6) {
    burst_clock_ = 0;
    burst_->restart();
  }
}

void RenderDemo::register_scene() {
  SceneRegistry::add(PATH, [] { return std::make_unique<RenderDemo>(); });
}

}  // namespace game
