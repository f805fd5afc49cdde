/*
 * Feeds one dialog slot from key presses, pointer presses and the driver's break-off callback, and
 * paints it over the fight with the status and ping lines. Keys are latched in input() and acted
 * on in process(), while pointer presses act at once through press(). Nothing here resets the
 * broken-off state, so once it is set its notice replaces the quit question and both of its
 * buttons lead to leave().
 */
#include "game/online/online_fight_overlay.h"

#include <cmath>
#include <cstdio>

#include "engine/core/scene_tree.h"
#include "engine/render/canvas.h"
#include "engine/render/node2d.h"
#include "game/core/ui_kit.h"
#include "game/online/lockstep_driver.h"
#include "game/online/net_link.h"

namespace game::online {

namespace {
eng::TextStyle style(float size, eng::Color color, eng::HAlign align = eng::HAlign::LEFT, float width = 0,
                     float outline = 0) {
  eng::TextStyle s;
  s.size = size;
  s.color = color;
  s.align = align;
  s.align_width = width;
  s.outline = outline;
  return s;
}
constexpr int KEY_RETURN = 40;
constexpr int KEY_ESCAPE = 41;
constexpr int KEY_KP_ENTER = 88;
const eng::Color NIGHT{0.04f, 0.05f, 0.16f, 1.0f};
constexpr eng::Rect2 PANEL{360, 300, 1200, 420};
constexpr float BUTTON_W = 420, BUTTON_H = 90, BUTTON_GAP = 30;
}  // namespace

// The quit button is a 72 by 72 square centred on (1820, 150); draw() finds the centre of its
// circle again from this rectangle.
OnlineFightOverlay::OnlineFightOverlay(LockstepDriver& driver) : eng::CanvasLayer(LAYER, "NetOverlay"), driver_(driver) {
  set_process_mode(ProcessMode::ALWAYS);
  quit_rect_ = {1820 - 36, 150 - 36, 72, 72};
}

// The driver's callback captures this object, so it must be cleared before the overlay goes. The
// driver is held by reference and has to outlive the overlay.
OnlineFightOverlay::~OnlineFightOverlay() {
  driver_.on_break_off = nullptr;
}

// A fight can break off before the callback is installed, so the driver's stored reason is looked
// at afterwards and shown then.
void OnlineFightOverlay::ready() {
  view_ = add<eng::Node2D>();
  view_->on_draw = [this](eng::Canvas& c) { draw(c); };
  driver_.on_break_off = [this](const std::string& reason) { show_break_off(reason); };
  if (driver_.left() && !driver_.break_reason().empty()) show_break_off(driver_.break_reason());
}

void OnlineFightOverlay::input(eng::InputEvent& e) {
  if (e.type == eng::InputEvent::Type::KEY && e.pressed && !e.repeat) {
    if (e.scancode == KEY_ESCAPE) escape_ = true;
    if (e.scancode == KEY_RETURN || e.scancode == KEY_KP_ENTER) enter_ = true;
    // An open dialog takes each fresh key press. Without one, only Escape is taken; Enter is
    // latched but stays unhandled, and the next process() drops it.
    if (broken_ || dialog_.has_value || e.scancode == KEY_ESCAPE) e.handled = true;
    return;
  }
  const bool mouse = e.type == eng::InputEvent::Type::MOUSE_BUTTON && e.pressed && e.button == 1;
  const bool touch = e.type == eng::InputEvent::Type::TOUCH && e.pressed;
  if ((mouse || touch) && press({e.x, e.y})) e.handled = true;
}

void OnlineFightOverlay::process(double /*delta*/) {
  const bool esc = escape_, ent = enter_;
  // Latches last one frame, used or not, so an Enter pressed during the fight cannot answer a
  // later notice.
  escape_ = enter_ = false;
  if (view_) view_->queue_redraw();
  // Only a key that went down after the notice appeared leaves it.
  if (broken_) {
    if (esc || ent) leave();
    return;
  }
  if (dialog_.has_value) {
    if (esc) close_dialog();
    return;
  }
  if (esc) {
    ask_quit();
    return;
  }
  // The driver's own status wins over the late-peer text. Both lines stay frozen while a dialog is
  // open, because process() returns earlier.
  if (!driver_.status().empty()) status_line_ = driver_.status();
  else status_line_ = driver_.stall_count() > LockstepDriver::STALL_NOTICE ? "CONNEXION…" : "";
  if (NetLink* l = driver_.link()) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "PING %d ms · RETARD %d", static_cast<int>(l->rtt_ms), driver_.delay());
    info_line_ = buf;
  } else {
    info_line_.clear();
  }
}

// Takes over the slot from whatever dialog was there and fills in the rectangles, which callers
// leave empty.
void OnlineFightOverlay::open(Dialog d) {
  // The buttons in one centred row under the text.
  const float n = static_cast<float>(d.buttons.size());
  // Two buttons make a row of 870, starting at x 525 and 975; a single one starts at 750.
  const float row = n * BUTTON_W + (n - 1) * BUTTON_GAP;
  float x = 960 - row / 2;
  for (auto& b : d.buttons) {
    b.rect = {x, PANEL.y + PANEL.h - 40 - BUTTON_H, BUTTON_W, BUTTON_H};
    x += BUTTON_W + BUTTON_GAP;
  }
  d.close = {PANEL.x + PANEL.w - 38, PANEL.y - 38, 76, 76};
  dialog_.d = std::move(d);
  dialog_.has_value = true;
}

// Emptying the dialog destroys its callbacks, so a running callback must be a copy.
void OnlineFightOverlay::close_dialog() {
  dialog_.has_value = false;
  dialog_.d = {};
}

void OnlineFightOverlay::ask_quit() {
  if (broken_ || dialog_.has_value) return;
  Dialog d;
  d.title = QUIT_TITLE;
  d.text = QUIT_TEXT;
  d.buttons.push_back({{}, "OUI, QUITTER", true, [this] {
                         // The driver quits first, while the fight scene is still in place;
                         // leave() may then ask for the scene change.
                         driver_.quit();
                         leave();
                       }});
  d.buttons.push_back({{}, "CONTINUER", false, [this] { close_dialog(); }});
  d.on_close = [this] { close_dialog(); };
  open(std::move(d));
}

// The first reason stays; later calls are ignored. Latched keys are dropped so that a press from
// before the notice cannot dismiss it.
void OnlineFightOverlay::show_break_off(const std::string& reason) {
  if (broken_) return;
  broken_ = true;
  escape_ = enter_ = false;
  close_dialog();
  status_line_.clear();
  Dialog d;
  d.title = reason;
  d.text = BROKEN_TEXT;
  d.buttons.push_back({{}, "RETOUR AU MENU VS", true, [this] { leave(); }});
  d.on_close = [this] { leave(); };
  open(std::move(d));
}

// The go_to_lobby hook replaces the whole default path, including the unpausing. Otherwise a scene
// change already pending makes a repeated press do nothing.
void OnlineFightOverlay::leave() {
  if (go_to_lobby) {
    go_to_lobby();
    return;
  }
  if (!tree() || tree()->has_pending_scene_change()) return;
  // The pause belongs to the tree, not the scene, so it would carry over into the lobby.
  tree()->set_paused(false);
  tree()->change_scene(LOBBY);
}

bool OnlineFightOverlay::press(eng::Vec2 p) {
  if (dialog_.has_value) {
    if (dialog_.d.close.has_point(p)) {
      // Called through a copy, since close_dialog() would otherwise destroy the function while it
      // runs.
      auto f = dialog_.d.on_close;
      if (f) f();
      return true;
    }
    for (const auto& b : dialog_.d.buttons)
      if (b.rect.has_point(p)) {
        auto f = b.act;
        if (f) f();
        return true;
      }
    return true;  // the veil takes every press
  }
  if (!broken_ && quit_rect_.has_point(p)) {
    ask_quit();
    return true;
  }
  return false;
}

// Painted back to front: the status line, ping line and quit button come first, so an open
// dialog's veil darkens them.
void OnlineFightOverlay::draw(eng::Canvas& c) const {
  const auto status = style(54, UiKit::GOLD, eng::HAlign::CENTER, 1920, 8);
  if (!status_line_.empty()) c.draw_text({0, 470 + 70 + 20}, status_line_, status);
  const auto info = style(22, {1, 1, 1, 0.55f});
  if (!info_line_.empty()) c.draw_text({24, 1040}, info_line_, info);
  if (!broken_) {
    const eng::Vec2 q{quit_rect_.x + 36, quit_rect_.y + 36};
    c.draw_circle(q, 36, {0.04f, 0.05f, 0.16f, 0.9f});
    c.draw_arc(q, 35, 0, 6.2832f, 48, UiKit::GOLD, 3);
    c.draw_line({q.x - 14, q.y - 14}, {q.x + 14, q.y + 14}, UiKit::GOLD, 5);
    c.draw_line({q.x - 14, q.y + 14}, {q.x + 14, q.y - 14}, UiKit::GOLD, 5);
  }
  if (!dialog_.has_value) return;
  const Dialog& d = dialog_.d;
  c.draw_rect({0, 0, 1920, 1080}, {0, 0, 0, 0.7f});
  c.draw_style_box(PANEL, {NIGHT, UiKit::GOLD, 4, 22});
  const auto title = style(56, UiKit::GOLD, eng::HAlign::CENTER, PANEL.w, 6);
  c.draw_text({PANEL.x, PANEL.y + 40 + 56}, d.title, title);
  const auto text = style(32, eng::colors::WHITE, eng::HAlign::CENTER, PANEL.w - 80);
  c.draw_text({PANEL.x + 40, PANEL.y + 190}, d.text, text);
  for (const auto& b : d.buttons) {
    c.draw_style_box(b.rect, {b.primary ? eng::Color{0.8f, 0.656f, 0.256f, 1} : eng::Color{0.04f, 0.05f, 0.16f, 0.85f},
                              UiKit::GOLD, 3, 12});
    const auto l = style(32, b.primary ? NIGHT : UiKit::GOLD, eng::HAlign::CENTER, b.rect.w);
    c.draw_text({b.rect.x, b.rect.y + b.rect.h / 2 + 11}, b.label, l);
  }
  // The panel's close button is centred on its top right corner, (1560, 300).
  const eng::Vec2 q{d.close.x + 38, d.close.y + 38};
  c.draw_circle(q, 38, NIGHT);
  c.draw_arc(q, 37, 0, 6.2832f, 48, UiKit::GOLD, 3);
  c.draw_line({q.x - 14, q.y - 14}, {q.x + 14, q.y + 14}, UiKit::GOLD, 5);
  c.draw_line({q.x - 14, q.y + 14}, {q.x + 14, q.y - 14}, UiKit::GOLD, 5);
}

}  // namespace game::online
