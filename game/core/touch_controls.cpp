/*
 * Turns touches into player 1's actions and draws the controls. input() hands touch events to
 * on_touch(), which records in fingers_ what each finger is on and keeps the pad's offset. sync()
 * then works out what all the fingers want together, and presses or releases only what differs
 * from held_. refresh() runs every frame to update geometry and visibility, and on hiding it drops
 * the fingers so that no action stays pressed. Drawing reads the same finger state, so the picture
 * follows the input without a copy of its own.
 */
#include "game/core/touch_controls.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_tree.h"
#include "engine/input/input.h"
#include "engine/input/keys.h"
#include "engine/os/os.h"
#include "engine/render/texture.h"
#include "game/core/game_settings.h"
#include "game/core/palette.h"
#include "game/core/pref.h"
#include "game/core/settings.h"

namespace game {

namespace {

constexpr eng::Color GOLD = game::palette::GOLD;
constexpr eng::Color ARROW{1.0f, 0.95f, 0.7f, 0.95f};
constexpr eng::Color NIGHT{0.04f, 0.07f, 0.25f, 0.6f};
constexpr const char* PAD_IMAGE = "assets/ui/touch/pad.png";
constexpr const char* PAD_DOWN_IMAGE = "assets/ui/touch/pad_down.png";
constexpr const char* KNOB_IMAGE = "assets/ui/touch/knob.png";
constexpr const char* KNOB_DOWN_IMAGE = "assets/ui/touch/knob_down.png";

eng::Vec2 v2(TouchVec p) { return {static_cast<float>(p.x), static_cast<float>(p.y)}; }

// A null or empty path or an absent texture gives nullptr, which the drawing code answers with a
// plain disc.
eng::TexturePtr image(const char* path) {
  if (!path || !*path || !eng::texture_exists(path)) return nullptr;
  return eng::load_texture(path);
}

// A button or pad drawn without its picture: a night disc with a ring, lit while pressed.
void fallback_disc(eng::Canvas& c, eng::Vec2 at, float r, eng::Color color, bool on, float alpha) {
  c.draw_circle(at, r, on ? color.with_alpha(0.75f * alpha) : NIGHT.faded(alpha), 48);
  c.draw_arc(at, r, 0, 6.2831853f, 48, color.with_alpha((on ? 0.95f : 0.8f) * alpha), 4);
}

// Passes its draw call back to the layer that added it as a child; the owner pointer is borrowed.
class Surface : public eng::Node2D {
 public:
  explicit Surface(TouchControls* owner) : eng::Node2D("Surface"), owner_(owner) {}
  void draw(eng::Canvas& canvas) override { owner_->draw_controls(canvas); }

 private:
  TouchControls* owner_;
};

}  // namespace

TouchControls::TouchControls(eng::Input* input) : eng::CanvasLayer(LAYER, "TouchControls"), input_(input) {
  // process() must also run while the tree is paused: that is how refresh() notices the pause,
  // hides the controls and releases what was held.
  set_process_mode(ProcessMode::ALWAYS);
  surface_ = add<Surface>(this);
  // Matches shown_ being false at the start. refresh() acts only on a difference, so the two must
  // agree.
  set_visible(false);
}

// An input given to the constructor wins; otherwise the current one is looked up at each call and
// may be null.
eng::Input* TouchControls::live_input() const { return input_ ? input_ : eng::Input::current(); }

void TouchControls::enter_tree() { refresh(); }

void TouchControls::process(double) {
  refresh();
  if (surface_) surface_->queue_redraw();
}

void TouchControls::refresh() {
  // Updated even while hidden, so the geometry is already right on the frame the controls appear.
  layout_.update(Pref::get_real("touch_scale"), Pref::get_bool("touch_left"));
  eng::SceneTree* t = tree();
  const bool show = t && (preview_ || t->current_scene_path() == FIGHT_SCENE) && !t->is_paused() &&
                    t->group_count(MENU_GROUP) == 0;
  if (show == shown_) return;
  shown_ = show;
  set_visible(show);
  if (!show) forget_all();
}

void TouchControls::forget_all() {
  fingers_.clear();
  pad_offset_ = {};
  // With no fingers left, sync() wants nothing: it releases every held action and, if pause was
  // down, sends the Escape release.
  sync();
}

std::string TouchControls::finger_target(int index) const {
  auto it = fingers_.find(index);
  return it == fingers_.end() ? std::string() : it->second;
}

bool TouchControls::finger_on(const std::string& target) const {
  for (const auto& [i, t] : fingers_)
    if (t == target) return true;
  return false;
}

PadDirection TouchControls::direction() const {
  // Lifting the finger does not clear pad_offset_, so without this test the last direction would
  // stay held.
  if (!finger_on("pad")) return {};
  return TouchLayout::direction(pad_offset_);
}

void TouchControls::input(eng::InputEvent& e) {
  if (e.type != eng::InputEvent::Type::TOUCH && e.type != eng::InputEvent::Type::TOUCH_DRAG) return;
  if (!shown_) return;
  // Touches that belong to no control are left unhandled for other nodes.
  if (on_touch(e)) e.handled = true;
}

bool TouchControls::on_touch(const eng::InputEvent& e) {
  const TouchVec p{e.x, e.y};
  const TouchVec center = layout_.pad_center();
  if (e.type == eng::InputEvent::Type::TOUCH && e.pressed) {
    const std::string target = layout_.hit_test(p, GameSettings::online);
    if (target.empty()) return false;
    fingers_[e.index] = target;
    // The offset is shared: with two fingers on the pad, the one that pressed or moved last
    // steers.
    if (target == "pad") pad_offset_ = {p.x - center.x, p.y - center.y};
    sync();
    return true;
  }
  auto it = fingers_.find(e.index);
  // A finger whose press hit nothing has no entry, so dragging it onto a button later does not
  // press that button.
  if (it == fingers_.end()) return false;
  if (e.type == eng::InputEvent::Type::TOUCH) {  // lifted
    fingers_.erase(it);
    sync();
    return true;
  }
  // Moved: the pad follows; a button finger slides onto another attack button, never onto
  // pause and never onto the pad.
  if (it->second == "pad") {
    pad_offset_ = {p.x - center.x, p.y - center.y};
  } else {
    const int b = layout_.hit_button(p, GameSettings::online, false);
    // Off every button, the finger keeps its last target, so a small slip does not release the
    // attack.
    if (b >= 0) it->second = TouchLayout::BUTTONS[static_cast<std::size_t>(b)].id;
  }
  sync();
  return true;
}

// wanted may hold an action twice, but held_ is a set. With one finger on lp and another on grab,
// p1_lp is pressed once; lifting the grab finger releases only p1_lk, because lp still wants
// p1_lp.
void TouchControls::sync() {
  std::vector<std::string> wanted;
  const PadDirection d = direction();
  if (d.h < 0) wanted.emplace_back("p1_left");
  if (d.h > 0) wanted.emplace_back("p1_right");
  if (d.v < 0) wanted.emplace_back("p1_up");
  if (d.v > 0) wanted.emplace_back("p1_down");
  for (const auto& [i, target] : fingers_)
    for (const auto& b : TouchLayout::BUTTONS)
      if (target == b.id)
        for (const auto& a : b.actions) wanted.push_back(a);
  eng::Input* in = live_input();
  // Releases come before presses, so a pad swung from left to right lets go of p1_left before
  // p1_right goes down.
  for (auto it = held_.begin(); it != held_.end();) {
    if (std::find(wanted.begin(), wanted.end(), *it) == wanted.end()) {
      if (in) in->action_release(*it);
      it = held_.erase(it);
    } else {
      ++it;
    }
  }
  // Depends on touch_haptic alone and calls the device hook directly, whereas Settings::buzz()
  // follows the vibration preference.
  const bool haptic = Pref::get_bool("touch_haptic") && Pref::mobile() && !eng::os::has_feature("web");
  for (const std::string& a : wanted) {
    if (held_.count(a)) continue;
    held_.insert(a);
    if (in) in->action_press(a);
    if (haptic && Settings::vibrate_device) Settings::vibrate_device(HAPTIC_MS);
  }
  // The pause button has no actions in the table, so it is handled apart. A key event is sent only
  // when its state changes: one press, one release, no repeats while held.
  const bool pause_now = finger_on("pause");
  if (pause_now != pause_down_) {
    pause_down_ = pause_now;
    if (in) {
      eng::InputEvent k;
      k.type = eng::InputEvent::Type::KEY;
      k.scancode = eng::key::ESCAPE;
      k.keycode = eng::key::KEYCODE_ESCAPE;
      k.pressed = pause_now;
      in->inject(k);
    }
  }
}

void TouchControls::draw_controls(eng::Canvas& c) {
  if (!shown_) return;
  const float alpha = static_cast<float>(Pref::get_real("touch_opacity"));
  const eng::Color w = eng::colors::WHITE.with_alpha(alpha);
  const eng::Vec2 center = v2(layout_.pad_center());
  const float pr = static_cast<float>(layout_.pad_radius());
  const PadDirection d = direction();
  const bool pad_held = finger_on("pad");

  // Pad.
  if (auto tex = image(d.active() ? PAD_DOWN_IMAGE : PAD_IMAGE))
    c.draw_texture_rect(tex, {center.x - pr, center.y - pr, 2 * pr, 2 * pr}, w);
  else
    fallback_disc(c, center, pr, GOLD, false, alpha);

  // Arrows for the active directions: right, left, down, up.
  const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  // A diagonal lights two arrows, one for each axis.
  for (const auto& dir : dirs) {
    const bool on = (dir[0] != 0 && dir[0] == d.h) || (dir[1] != 0 && dir[1] == d.v);
    if (!on) continue;
    const eng::Vec2 u{static_cast<float>(dir[0]), static_cast<float>(dir[1])};
    const eng::Vec2 side{-u.y, u.x};
    // With a radius of 170 the tip lies 154 from the centre and the base 106, 64 wide; side is the
    // direction turned a quarter.
    const eng::Vec2 tip = center + u * (pr - 16);
    const eng::Vec2 base = tip - u * 48;
    const eng::Vec2 tri[3] = {tip, base + side * 32, base - side * 32};
    c.draw_polygon(tri, ARROW);
  }

  // Knob.
  eng::Vec2 knob = center;
  if (pad_held) {
    TouchVec off = pad_offset_;
    const double len = std::hypot(off.x, off.y), lim = 0.55 * pr;
    // Shortens a copy, so only the picture is limited and direction() still sees the full offset.
    // At radius 170 the limit is 93.5, so an offset of (200, 0) draws the knob 93.5 to the right.
    if (len > lim) off = {off.x * lim / len, off.y * lim / len};
    knob = knob + v2(off);
  }
  const float kr = 0.4f * pr;
  if (auto tex = image(pad_held ? KNOB_DOWN_IMAGE : KNOB_IMAGE))
    c.draw_texture_rect(tex, {knob.x - kr, knob.y - kr, 2 * kr, 2 * kr}, w);
  else
    fallback_disc(c, knob, kr, GOLD, pad_held, alpha);

  // Buttons.
  for (std::size_t i = 0; i < TouchLayout::BUTTONS.size(); ++i) {
    // Not drawn online, in step with hit_button(), which ignores it there.
    if (i == TouchLayout::PAUSE && GameSettings::online) continue;
    const TouchButton& b = TouchLayout::BUTTONS[i];
    const bool on = finger_on(b.id);
    const eng::Vec2 at = v2(layout_.button_center(i));
    // A pressed button is drawn smaller, 96 becoming 89.28; the area that takes touches does not
    // shrink.
    const float r = static_cast<float>(layout_.button_radius(i)) * (on ? 0.93f : 1.0f);
    const eng::Color color{b.color[0], b.color[1], b.color[2]};
    if (*b.image) {
      auto tex = image(on ? b.image_down : b.image);
      if (tex) {
        if (on) c.draw_circle(at, r + 14, GOLD.with_alpha(0.3f), 48);
        c.draw_texture_rect(tex, {at.x - r, at.y - r, 2 * r, 2 * r}, w);
        continue;
      }
      // No picture: the drawn disc, so that the button stays visible.
      fallback_disc(c, at, r, color, on, 1.0f);
      continue;
    }
    // Full strength here: touch_opacity dims the pad and the pictures, not the button discs or
    // their labels.
    fallback_disc(c, at, r, color, on, 1.0f);
    const std::string label = b.label;
    // Long labels get smaller type: SAISIE is drawn at 22, II at 32.
    const float size = label.size() > 3 ? 22.0f : 32.0f;
    eng::TextStyle st;
    st.size = size;
    st.align = eng::HAlign::CENTER;
    st.outline = 6;
    st.outline_color = eng::Color(0, 0, 0, 0.8f);
    st.color = eng::colors::WHITE.with_alpha(on ? 0.95f : 0.85f);
    c.draw_text({at.x, at.y + 0.36f * size}, label, st);
  }
}

}  // namespace game
