/*
 * Runs a timed splash whose look is mostly a function of one clock, _t, while FightPreload
 * prepares the fight behind it. ready() fixes the match set-up, starts the preload and builds the
 * node tree. process() advances the clock, recomputes portraits, emblem, flash and shake, and asks
 * the draw nodes to repaint; draw_stage() and draw_names() only read those values. Two latches
 * guard the one-off events: _slammed for the emblem's impact and _go for the change of scene.
 * start_fight() must run after ready(), since it uses the set-up and preload made there.
 */
#include "game/frontend/vs_screen.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/audio/audio_player.h"
#include "engine/audio/audio_stream.h"
#include "engine/core/input_event.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/input/input.h"
#include "engine/render/canvas.h"
#include "engine/render/cpu_particles2d.h"
#include "engine/render/image.h"
#include "engine/render/node2d.h"
#include "game/combat/roster.h"
#include "game/core/game_settings.h"
#include "game/core/name_logos.h"
#include "game/fight/fight_scene.h"
#include "game/online/online_play.h"

namespace game {

namespace {


constexpr int SC_ENTER = 40;
constexpr int SC_SPACE = 44;
constexpr float PI = 3.14159265358979f;
// Four actions of p1 and two of p2. skip_pressed() asks exists() before reading each one, so a
// name absent from the input map is passed over.
constexpr std::array<const char*, 6> SKIP_ACTIONS = {"p1_lp", "p1_lk", "p1_mp", "p1_mk", "p2_lp", "p2_lk"};

// Replaces the alpha instead of multiplying it; a caller that wants to dim a colour multiplies
// first, as draw_stage() does with glow.a * dim.
eng::Color with_alpha(eng::Color c, float a) { return {c.r, c.g, c.b, a}; }

// A soft round dot: opaque at the centre, half at 40 % of the radius, clear at the edge.
eng::TexturePtr soft_dot() {
  const eng::Image img = eng::radial_image(32, [](float dist, float r) {
    const float d = dist / r;
    // Two straight ramps that meet at 0.5 when d is 0.4, so no ring shows at the joint: d = 0.2
    // gives 0.75, d = 0.7 gives 0.25. The max keeps pixels beyond the radius at zero.
    return d < 0.4f ? 1 - 0.5f * d / 0.4f : std::max(0.0f, 0.5f * (1 - (d - 0.4f) / 0.6f));
  });
  return eng::Texture::from_image(img, "vs_dot");
}

// Sets what the three emitters share: no gravity, additive blending and a full-circle spread.
// Position, shape, speeds and emission are left to the caller, and the parent holds the node.
eng::CpuParticles2D* particles(eng::Node* parent, const char* name, int amount, float life, eng::Color col,
                               const eng::TexturePtr& dot) {
  auto* p = parent->add<eng::CpuParticles2D>(name);
  p->set_amount(amount);
  p->lifetime = life;
  p->gravity = {0, 0};
  p->color = eng::Color{1, 1, 1, 1};
  // The last two stops keep the same tint and change only its alpha, so a dying spark fades
  // without shifting hue.
  p->color_ramp = {{0, eng::Color{1, 1, 0.9f, 1}}, {0.35f, with_alpha(col, 0.9f)}, {1, with_alpha(col, 0)}};
  p->texture = dot;
  p->set_blend_mode(eng::BlendMode::ADD);
  p->spread = 180;
  return p;
}

}  // namespace

VsScreen::VsScreen() : eng::Node("VsScreen") {}
VsScreen::~VsScreen() = default;

void VsScreen::register_scene() {
  if (eng::SceneRegistry::has(PATH)) return;
  eng::SceneRegistry::add(PATH, [] { return std::make_unique<VsScreen>(); });
}

std::string VsScreen::folder_for(std::string_view key) {
  // Only a key with an overlay names its own folder: any other value never reaches a path.
  return Roster::has_overlay(key) ? std::string(key) : std::string(FighterDef::FIRST_FOLDER_NAME);
}

// A key without a roster name gets a fixed one, so the text that stands in for a missing logo is
// not blank.
std::string VsScreen::display_name(std::string_view key) {
  std::string n = Roster::fighter_name(key);
  return n.empty() ? "KOR BELAM" : n;
}

// Pushes the midpoint sideways by a random amount, then does the same to both halves with 0.55 of
// the spread: 90 becomes 49.5, then about 27. Depth 5 gives 33 points and depth 6 gives 65.
std::vector<eng::Vec2> VsScreen::bolt_points(eng::Vec2 a, eng::Vec2 b, float spread, int depth, eng::Rng& rng) {
  if (depth <= 0) return {a, b};
  const eng::Vec2 d = b - a;
  const float len = d.length();
  // Coincident ends have no direction; a zero normal avoids dividing by zero and leaves the
  // midpoint where it is.
  const eng::Vec2 normal = len > 0 ? eng::Vec2{-d.y / len, d.x / len} : eng::Vec2{0, 0};
  const eng::Vec2 mid = (a + b) * 0.5f + normal * static_cast<float>(rng.randf_range(-spread, spread));
  std::vector<eng::Vec2> left = bolt_points(a, mid, spread * 0.55f, depth - 1, rng);
  const std::vector<eng::Vec2> right = bolt_points(mid, b, spread * 0.55f, depth - 1, rng);
  // Both halves contain mid, so the right one is joined from its second point: {a, mid} and {mid,
  // b} become {a, mid, b}.
  left.insert(left.end(), right.begin() + 1, right.end());
  return left;
}

void VsScreen::ready() {
  // This generator feeds only the lightning and the shake, so a random seed changes nothing in the
  // match set-up.
  rng_.set_seed(std::random_device{}());
  setup_ = fight::FightScene::chosen_setup();
  // Online, the fight runs over the open link through its lockstep driver.
  online::attach_link(setup_);
  keys = {GameSettings::p1_char, GameSettings::p2_char};
  for (std::size_t s = 0; s < 2; ++s) {
    names[s] = display_name(keys[s]);
    const std::string folder = folder_for(keys[s]);
    const std::string path = "assets/characters/" + folder + "/portrait";
    // A missing portrait stays null and draw_stage() skips that side.
    portraits_[s] = eng::texture_exists(path) ? eng::load_texture(path) : nullptr;
    logos_[s] = NameLogos::for_key(keys[s]);
  }
  // The index reads STAGES just below, so it is bounded first: -1 becomes 0, and a value past the
  // end becomes the last stage.
  const auto stage = static_cast<std::size_t>(std::clamp(setup_.stage, 0, static_cast<int>(GameSettings::STAGES.size()) - 1));
  preload_.warm_palettes(setup_.palettes);
  preload_.start_fight(fight_path, setup_.characters, GameSettings::STAGES[stage].scene);
  emblem_ = eng::texture_exists(EMBLEM) ? eng::load_texture(EMBLEM) : nullptr;

  root_ = add<eng::Node2D>("Root");
  // Drawn first, under the background that covers it.
  root_->add<FightWarmUp>(preload_);
  // Children draw in the order they are added: stage, sparks, then names on top. Everything under
  // root_ moves with the shake.
  stage_ = root_->add<eng::Node2D>("Stage");
  stage_->on_draw = [this](eng::Canvas& c) { draw_stage(c); };
  const eng::TexturePtr dot = soft_dot();
  burst_ = particles(root_, "Burst", 140, 1.0f, GOLD, dot);
  burst_->set_position(CENTER);
  // One shot with full explosiveness releases the 140 sparks together. Emission stays off until
  // process() restarts the burst at the slam.
  burst_->one_shot = true;
  burst_->explosiveness = 1;
  burst_->velocity_min = 350;
  burst_->velocity_max = 1300;
  burst_->damping_min = 120;
  burst_->damping_max = 360;
  burst_->scale_min = 0.35f;
  burst_->scale_max = 1.1f;
  burst_->set_emitting(false);
  ring_ = particles(root_, "Ring", 70, 1.1f, eng::Color{0.55f, 0.8f, 1.0f}, dot);
  ring_->set_position(CENTER);
  ring_->shape = eng::CpuParticles2D::Shape::DISC;
  ring_->disc_radius = 230;
  ring_->velocity_min = 40;
  ring_->velocity_max = 260;
  ring_->scale_min = 0.2f;
  ring_->scale_max = 0.7f;
  // Also held back until the slam, but without one_shot, so the ring keeps emitting for the rest
  // of the splash.
  ring_->set_emitting(false);
  embers_ = particles(root_, "Embers", 80, 4.0f, GOLD, dot);
  // The source lies 40 units below the 1080 bottom edge, so embers rise into view instead of
  // appearing on screen.
  embers_->set_position({960, 1120});
  embers_->shape = eng::CpuParticles2D::Shape::BOX;
  embers_->box_extents = {960, 10};
  embers_->direction = {0, -1};
  // Narrows the full circle set by particles() to a rising column.
  embers_->spread = 14;
  embers_->velocity_min = 120;
  embers_->velocity_max = 380;
  embers_->scale_min = 0.1f;
  embers_->scale_max = 0.45f;
  embers_->preprocess = 2.0f;
  embers_->set_emitting(true);
  names_ = root_->add<eng::Node2D>("Names");
  names_->on_draw = [this](eng::Canvas& c) { draw_names(c); };
  // Added to the screen itself and after root_, so the white flash covers everything and does not
  // move with the shake.
  flash_ = add<eng::Node2D>("Flash");
  flash_->on_draw = [this](eng::Canvas& c) {
    if (flash > 0) c.draw_rect({0, 0, SIZE.x, SIZE.y}, eng::Color{1, 1, 1, flash});
  };

  if (auto sting = eng::AudioStream::load(STING)) {
    auto* p = add<eng::AudioPlayer>("Sting");
    p->set_bus("SFX");
    p->set_volume_db(0);
    p->set_stream(sting);
    p->play();
  }
  // Gives a draw before the first process() some bolts to show; bolt_timer_ starts at 0, so that
  // process() replaces them.
  make_bolts();
}

// Only records the press; skip_pressed() consumes it. process() does not ask before SKIP_AFTER, so
// a press at 0.3 s stays pending and skips at 1.0 s.
void VsScreen::input(eng::InputEvent& e) {
  using T = eng::InputEvent::Type;
  if ((e.type == T::MOUSE_BUTTON && e.pressed) || (e.type == T::TOUCH && e.pressed)) {
    pointer_pending_ = true;
    e.handled = true;
  }
}

bool VsScreen::skip_pressed() {
  if (pointer_pending_) {
    pointer_pending_ = false;
    return true;
  }
  eng::Input* in = eng::Input::current();
  // Without an input object, a pointer press or the end of DURATION still moves the splash on.
  if (!in) return false;
  for (const char* a : SKIP_ACTIONS)
    if (in->exists(a) && in->is_action_just_pressed(a)) return true;
  return in->is_key_pressed(SC_ENTER) || in->is_key_pressed(SC_SPACE);
}

// Throws away the old set and rolls a new one: 4 bolts before the slam, 14 after, plus up to two
// long side arcs.
void VsScreen::make_bolts() {
  bolts.clear();
  const int n = _slammed ? 14 : 4;
  for (int i = 0; i < n; ++i) {
    const float ang = static_cast<float>(rng_.randf_range(0, 2 * PI));
    const eng::Vec2 a = CENTER + eng::Vec2::from_angle(ang) * static_cast<float>(rng_.randf_range(70, 150));
    const float dist = static_cast<float>(rng_.randf_range(300, 620));
    // The outer end strays at most 0.25 radian from the inner one's angle, so bolts run roughly
    // outward from the emblem.
    const eng::Vec2 b = CENTER + eng::Vec2::from_angle(ang + static_cast<float>(rng_.randf_range(-0.25, 0.25))) * dist;
    const bool gold = rng_.randf() < 0.3;
    // The first kink scales with the reach: a bolt ending 500 units out may bend by up to 110.
    bolts.push_back({bolt_points(a, b, 0.22f * dist, 5, rng_), gold});
  }
  if (_slammed) {
    for (float side : {-1.0f, 1.0f}) {
      // Each side is left out about three times in ten, which makes the long arcs flicker
      // independently.
      if (rng_.randf() >= 0.7) continue;
      const eng::Vec2 a{960 + side * 60, 520 + static_cast<float>(rng_.randf_range(-40, 40))};
      const eng::Vec2 b{960 + side * static_cast<float>(rng_.randf_range(520, 880)),
                   520 + static_cast<float>(rng_.randf_range(-380, 380))};
      bolts.push_back({bolt_points(a, b, 90, 6, rng_), false});
    }
  }
}

void VsScreen::process(double delta) {
  _t += delta;
  preload_.pump(UPLOAD_MS_PER_FRAME);
  const float t = static_cast<float>(_t);
  const float p = std::clamp(t / 0.55f, 0.0f, 1.0f);
  // Cubic ease-out: at 0.275 s p is 0.5 and e is 0.875, which puts the portraits at x 310 and
  // 1610. They reach 440 and 1480 at 0.55 s.
  const float e = 1 - std::pow(1 - p, 3.0f);
  portrait_x = {-600 + 1040 * e, 2520 - 1040 * e};
  if (_t > 0.55) {
    // portrait_x was rebuilt from the clock just above, so this drift does not accumulate: at 2 s
    // the left portrait is at 440 + 28 = 468.
    portrait_x[0] += 14 * t;
    portrait_x[1] -= 14 * t;
  }
  if (!_slammed && _t < SLAM_AT) {
    // Fades in to 0.6 while shrinking from 3.5 to 1.4; halfway, at 0.45 s, that is 0.3 and 2.45.
    // The 0.9 here matches SLAM_AT and must change with it.
    emblem_alpha = 0.6f * std::min(t / 0.9f, 1.0f);
    emblem_scale = 3.5f + (1.4f - 3.5f) * std::min(t / 0.9f, 1.0f);
    glow_scale = emblem_scale;
  }
  if (!_slammed && _t >= SLAM_AT) {
    // Set before the effects so they fire once. The test is >=, so a long frame that jumps past
    // SLAM_AT still triggers the slam.
    _slammed = true;
    ++slams;
    flash = 0.95f;
    _shake = 1.0f;
    burst_->restart();
    burst_->set_emitting(true);
    ring_->set_emitting(true);
    emblem_alpha = 1;
  }
  if (_slammed) {
    const float k = t - static_cast<float>(SLAM_AT);
    // k counts seconds since the slam. The scale works out near 0.5 + 1.4 * exp(-7k): about 1.9 at
    // impact and 0.67 after 0.3 s, then a small pulse around 0.5.
    const float settle = 0.5f + 0.35f * std::exp(-7 * k);
    const float pulse = 1 + 0.025f * std::sin(9 * t);
    emblem_scale = 0.5f * pulse + 4 * std::max(settle - 0.5f, 0.0f);
    emblem_rotation = 1.2f * std::sin(23 * t) * std::exp(-2 * k) * PI / 180;
    glow_scale = emblem_scale * (1.1f + 0.06f * std::sin(12 * t));
    glow_alpha = 0.35f + 0.2f * std::sin(11 * t);
  }
  const float dt = static_cast<float>(delta);
  // A flash of 0.95 is gone in about 0.3 s and the shake in about 0.42 s.
  flash = std::max(0.0f, flash - 3.2f * dt);
  _shake = std::max(0.0f, _shake - 2.4f * dt);
  // Squaring makes the shake die away softly: 26 units at full strength, 6.5 at half. The offset
  // is set, not added, so root_ ends at the origin.
  const float amp = 26 * _shake * _shake;
  root_->set_position({static_cast<float>(rng_.randf_range(-1, 1)) * amp, static_cast<float>(rng_.randf_range(-1, 1)) * amp});
  bolt_timer_ -= delta;
  if (bolt_timer_ <= 0) {
    make_bolts();
    bolt_timer_ = _slammed ? 0.05 : 0.11;
  }
  stage_->queue_redraw();
  names_->queue_redraw();
  flash_->queue_redraw();
  // The order of the tests matters: skip_pressed() consumes a pending press, so it is not called
  // before SKIP_AFTER. _go keeps start_fight() from running twice.
  if (!_go && (_t >= DURATION || (_t >= SKIP_AFTER && skip_pressed()))) {
    _go = true;
    start_fight();
  }
}

// Tries the prepared scene first, then a direct opening for the real fight or the registry for
// another path, and last the menu.
void VsScreen::start_fight() {
  if (!tree()) return;
  // The real fight is built from the set-up fixed when the splash opened; a test's stand-in scene
  // comes from the registry by its path.
  const bool real = fight_path == FIGHT_SCENE && eng::SceneRegistry::has(FIGHT_SCENE);
  std::function<std::unique_ptr<eng::Node>()> make;
  // Builds from setup_, so later changes to GameSettings do not alter this match.
  if (real) make = [this] { return std::make_unique<fight::FightScene>(setup_); };
  if (std::unique_ptr<eng::Node> scene = preload_.take(make)) {
    tree()->change_scene_to(std::move(scene), fight_path);
    return;
  }
  if (real) {
    fight::FightScene::open(*tree(), setup_);
    return;
  }
  if (!tree()->change_scene(fight_path)) {
    // No fight in this build: back to the menu rather than a splash that never ends.
    eng::log_line("vs", "scène du combat absente, retour au menu");
    tree()->change_scene(MENU_SCENE);
  }
}

void VsScreen::draw_stage(eng::Canvas& c) {
  const float t = static_cast<float>(_t);
  // The 60-unit margin exceeds the 26-unit maximum shake, so no bare edge shows.
  c.draw_rect({-60, -60, SIZE.x + 120, SIZE.y + 120}, NAVY);
  // Both halves share the slanted seam from (1090, -20) to (830, 1100), which the gold line then
  // covers.
  const std::array<eng::Vec2, 4> left = {eng::Vec2{-60, -20}, {1090, -20}, {830, 1100}, {-60, 1100}};
  const std::array<eng::Vec2, 4> right = {eng::Vec2{1090, -20}, {1980, -20}, {1980, 1100}, {830, 1100}};
  c.draw_polygon(left, with_alpha(BLUE, 0.5f));
  c.draw_polygon(right, with_alpha(RED, 0.5f));
  c.draw_line({1090, -20}, {830, 1100}, with_alpha(GOLD, 0.55f), 4);
  for (int i = 0; i < 22; ++i) {
    // Streaks need no stored state: the index scatters them and the clock moves them. y wraps over
    // 1480 units from -200 to 1280, at 260 to 420 units per second.
    const float s = 91.7f * static_cast<float>(i);
    const float x = std::fmod(13.1f * s, 1920.0f);
    const float y = std::fmod(7.3f * s + t * (260 + 40 * static_cast<float>(i % 5)), 1480.0f) - 200;
    const float L = 160 + 70 * static_cast<float>(i % 6);
    c.draw_line({x, y}, {x - 0.35f * L, y + L}, with_alpha(GOLD, 0.06f + 0.05f * static_cast<float>(i % 4)),
                2 + static_cast<float>(i % 3));
  }
  if (_slammed) {
    const float q = 0.5f + 0.5f * std::sin(10 * t);
    c.draw_circle(CENTER, 330 + 14 * q, eng::Color{1.0f, 0.7f, 0.2f, 0.1f});
    c.draw_circle(CENTER, 210 + 10 * q, eng::Color{1.0f, 0.85f, 0.4f, 0.12f});
  }
  for (std::size_t s = 0; s < 2; ++s) {
    const eng::TexturePtr& tex = portraits_[s];
    // An empty texture is skipped because its size is a divisor below. The smaller ratio fits the
    // whole portrait in its box: 1520 by 1010 gives 0.5.
    if (!tex || tex->width() <= 0 || tex->height() <= 0) continue;
    const float k = std::min(PORTRAIT_BOX.x / static_cast<float>(tex->width()),
                             PORTRAIT_BOX.y / static_cast<float>(tex->height()));
    eng::TextureDraw d;
    d.position = {portrait_x[s], 560};
    d.pivot = tex->size() * 0.5f;
    d.scale = {k, k};
    c.draw_texture_ex(tex, d);
  }
  if (emblem_) {
    c.set_blend_mode(eng::BlendMode::ADD);
    eng::TextureDraw g;
    g.position = CENTER;
    g.pivot = emblem_->size() * 0.5f;
    g.scale = {glow_scale, glow_scale};
    g.rotation = emblem_rotation;
    g.modulate = eng::Color{1.0f, 0.8f, 0.3f, std::max(0.0f, glow_alpha)};
    if (glow_alpha > 0) c.draw_texture_ex(emblem_, g);
  }
  // Set again because the block above is skipped when there is no emblem.
  c.set_blend_mode(eng::BlendMode::ADD);
  const float dim = _slammed ? 1.0f : 0.45f;
  for (const Bolt& b : bolts) {
    const eng::Color glow = b.gold ? eng::Color{1.0f, 0.7f, 0.2f, 0.28f} : eng::Color{0.25f, 0.45f, 1.0f, 0.3f};
    const eng::Color mid = b.gold ? eng::Color{1.0f, 0.9f, 0.5f, 0.7f} : eng::Color{0.5f, 0.85f, 1.0f, 0.7f};
    // Wide halo, coloured body, then a thin white core; the order keeps the core on top.
    c.draw_polyline(b.points, with_alpha(glow, glow.a * dim), 16);
    c.draw_polyline(b.points, with_alpha(mid, mid.a * dim), 6);
    c.draw_polyline(b.points, eng::Color{1, 1, 1, 0.95f * dim}, 2.5f);
  }
  // Back to normal blending so the emblem covers the lightning instead of adding to it.
  c.set_blend_mode(eng::BlendMode::MIX);
  if (emblem_ && emblem_alpha > 0) {
    eng::TextureDraw d;
    d.position = CENTER;
    d.pivot = emblem_->size() * 0.5f;
    d.scale = {emblem_scale, emblem_scale};
    d.rotation = emblem_rotation;
    d.modulate = eng::Color{1, 1, 1, emblem_alpha};
    c.draw_texture_ex(emblem_, d);
  }
}

void VsScreen::draw_names(eng::Canvas& c) {
  // Names wait until 0.25 s and settle at 0.65 s; at 0.45 s they are half opaque and 160 units
  // outside their place.
  const float slide = std::clamp((static_cast<float>(_t) - 0.25f) / 0.4f, 0.0f, 1.0f);
  for (std::size_t s = 0; s < 2; ++s) {
    const float dx = (1 - slide) * 320 * (s == 0 ? -1.0f : 1.0f);
    if (logos_[s]) {
      const eng::Rect2 box{s == 0 ? 50.0f : 1170.0f, 870, 700, 190};
      eng::Rect2 r = NameLogos::fit(logos_[s], box, s == 0 ? -1 : 1);
      r.x += dx;
      c.draw_texture_rect(logos_[s], r, eng::Color{1, 1, 1, slide});
    } else {
      eng::TextStyle st;
      st.size = 72;
      st.color = with_alpha(GOLD, slide);
      st.outline = 14;
      st.outline_color = with_alpha(NAVY, slide);
      st.align = s == 0 ? eng::HAlign::LEFT : eng::HAlign::RIGHT;
      c.draw_text({(s == 0 ? 80.0f : 1840.0f) + dx, 1010}, names[s], st);
    }
  }
  // Shares its threshold with the skip test in process(), so the hint appears once skipping works.
  if (_t >= SKIP_AFTER) {
    eng::TextStyle st;
    st.size = 22;
    st.color = eng::Color{1, 1, 1, 0.45f};
    st.align = eng::HAlign::CENTER;
    c.draw_text({960, 1056}, HINT, st);
  }
}

}  // namespace game
