/*
 * Draws the login screen and runs its two choices, Google sign-in or guest. process() and input()
 * turn keys, pads and pointer into a selection, choose() acts on it, and draw() stores the button
 * rectangles that pointer() tests. The Google sign-in is a coroutine that opens the browser and
 * polls for the outcome; _attempt tells the current attempt from a cancelled one, while busy,
 * waiting and gone decide which input counts. Both choices end in finish(), which saves that the
 * screen was seen and picks the next scene.
 */
#include "game/online/login_screen.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/input_event.h"
#include "engine/core/scene_tree.h"
#include "engine/input/input.h"
#include "engine/input/input_binding.h"
#include "engine/io/json_util.h"
#include "engine/os/os.h"
#include "engine/render/canvas.h"
#include "engine/render/renderer.h"
#include "game/core/ui_sfx.h"
#include "game/online/account_client.h"
#include "game/online/profile_screen.h"
#include "protocol/protocol.h"

namespace game {

namespace {

constexpr int SC_ENTER = 40;
constexpr int SC_ESCAPE = 41;
constexpr float PI = 3.14159265358979f;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float smoothstep(float x) {
  x = clamp01(x);
  return 3 * x * x - 2 * x * x * x;
}
// Fast at first, then slowing: 0.5 gives 1 - 0.125 = 0.875. Input outside 0 to 1 is clamped, so a
// start time still ahead gives exactly 0.
float ease_out(float x) { return 1 - std::pow(1 - clamp01(x), 3.0f); }
eng::Color with_alpha(eng::Color c, float a) { return {c.r, c.g, c.b, a}; }

}  // namespace

const std::array<LoginScreen::Background, 5> LoginScreen::BACKGROUNDS = {{
    {"assets/ui/menu/art_palace", 0.55f},
    {"assets/ui/menu/art_arcade", 0.5f},
    {"assets/ui/menu/art_versus", 0.45f},
    {"assets/ui/menu/art_night", 0.4f},
    {"assets/ui/menu/art_training", 0.5f},
}};

LoginScreen::LoginScreen() : eng::Node2D("LoginScreen") {}
LoginScreen::~LoginScreen() = default;

void LoginScreen::register_scene() {
  if (eng::SceneRegistry::has(PATH)) return;
  eng::SceneRegistry::add(PATH, [] { return std::make_unique<LoginScreen>(); });
}

void LoginScreen::enter_tree() {
  if (eng::Renderer* r = eng::Renderer::current()) {
    r->view().set_mode(eng::DesignView::Mode::EXPAND);
    // Remembered so that exit_tree() puts KEEP back only if this screen changed the mode.
    _expanded = true;
  }
  if (UiSfx* s = UiSfx::find()) s->menu_music(true);
  // The fixed seed gives the same embers on each entry. Their positions are fractions of the
  // visible size, so a resize needs no new set.
  _rng.set_seed(11);
  _embers.clear();
  for (int i = 0; i < EMBERS; ++i) {
    Ember e;
    e.x = static_cast<float>(_rng.randf());
    e.y = static_cast<float>(_rng.randf());
    e.speed = static_cast<float>(_rng.randf_range(0.02, 0.08));
    e.radius = static_cast<float>(_rng.randf_range(1.5, 4.0));
    e.phase = static_cast<float>(_rng.randf_range(0, 2 * PI));
    _embers.push_back(e);
  }
}

void LoginScreen::exit_tree() {
  if (_expanded) {
    if (eng::Renderer* r = eng::Renderer::current()) r->view().set_mode(eng::DesignView::Mode::KEEP);
    _expanded = false;
  }
}

eng::Vec2 LoginScreen::visible_origin() const {
  if (eng::Renderer* r = eng::Renderer::current()) return r->view().visible_rect().position();
  return {0, 0};
}

eng::Vec2 LoginScreen::visible_size() const {
  if (eng::Renderer* r = eng::Renderer::current()) return r->view().visible_rect().size();
  return {1920, 1080};
}

void LoginScreen::sound(const char* name) const {
  if (UiSfx* s = UiSfx::find()) s->play(name);
}

// --- input -----------------------------------------------------------------------------------

void LoginScreen::process(double delta) {
  // The node sits at the visible area's corner, so draw() works from (0, 0); input() subtracts the
  // same origin to bring the pointer into those coordinates.
  set_position(visible_origin());
  time += delta;
  for (Ember& e : _embers) {
    e.y -= e.speed * static_cast<float>(delta);
    if (e.y < -0.02f) {
      e.y = 1.02f;
      // An ember that leaves at the top comes back below the bottom, shifted sideways and wrapped
      // into 0 to 1: x = 0.8 becomes 1.17, then 0.17.
      e.x = e.x + 0.37f - std::floor(e.x + 0.37f);
    }
  }
  queue_redraw();

  eng::Input* in = eng::Input::current();
  // Pad edges are tracked from the first frame, so a button held at entry never counts.
  bool pad_ok = false, pad_back = false;
  if (in) {
    std::map<int, bool> a, b;
    for (int pad : in->connected_pads()) {
      a[pad] = in->is_pad_button_pressed(pad, static_cast<int>(eng::PadButton::A));
      b[pad] = in->is_pad_button_pressed(pad, static_cast<int>(eng::PadButton::B));
      if (a[pad] && !_pad_a[pad]) pad_ok = true;
      if (b[pad] && !_pad_b[pad]) pad_back = true;
    }
    // Stored before the early return below, so a press made while input is refused is used up and
    // does not fire later. Replacing the maps also drops pads that are no longer connected.
    _pad_a = std::move(a);
    _pad_b = std::move(b);
  }
  if (!in || !accepts_input()) return;
  auto just = [in](const char* a) { return in->exists(a) && in->is_action_just_pressed(a); };
  // While the browser has the sign-in, cancelling is the only action; the selection stays as it
  // was.
  if (waiting) {
    if (in->is_key_just_pressed(SC_ESCAPE) || pad_back) cancel_wait();
    return;
  }
  if (just("p1_up") || just("p2_up") || just("p1_down") || just("p2_down")) {
    // With two entries, up and down both lead to the other one.
    selection = 1 - selection;
    sound("move");
  } else if (just("p1_lp") || in->is_key_just_pressed(SC_ENTER) || pad_ok) {
    choose();
  }
}

void LoginScreen::input(eng::InputEvent& e) {
  using T = eng::InputEvent::Type;
  bool press = false;
  if (e.type == T::MOUSE_MOTION) press = false;
  else if (e.type == T::MOUSE_BUTTON && e.button == 1 && e.pressed) press = true;
  else if (e.type == T::TOUCH && e.pressed) press = true;
  else return;
  // The screen takes every pointer event while it is shown.
  e.handled = true;
  // Checked after the event is marked handled, so a press that comes too early is swallowed here
  // and not passed on.
  if (!accepts_input()) return;
  pointer(eng::Vec2{e.x, e.y} - visible_origin(), press);
}

// Takes a point relative to the visible corner. Motion only moves the selection to the button
// under it, and a press also chooses it. The rectangles are those of the last draw, so the hit
// areas follow the buttons as they slide in.
void LoginScreen::pointer(eng::Vec2 p, bool press) {
  if (waiting) {
    if (press && cancel_rect.has_point(p)) cancel_wait();
    return;
  }
  for (int i = 0; i < 2; ++i) {
    if (!buttons[static_cast<std::size_t>(i)].has_point(p)) continue;
    selection = i;
    if (press) choose();
    return;
  }
}

void LoginScreen::choose() {
  // busy covers the time before waiting is set, when a second press would otherwise start another
  // sign-in beside the first.
  if (busy || gone) return;
  sound("confirm");
  if (selection == 1) {
    finish();
    return;
  }
  // The coroutine keeps its own number, which stops matching _attempt once the wait is cancelled
  // or another attempt starts.
  start(google_sign_in(++_attempt));
}

// The single way out for guest and Google alike. gone lets it run once, so a late poll answer
// cannot change the scene a second time. login_seen is saved before leaving, and the profile
// screen comes first as long as the profile is not done.
void LoginScreen::finish() {
  if (gone) return;
  gone = true;
  OnlineAccount& acc = OnlineAccount::shared();
  acc.login_seen = true;
  acc.save_account();
  if (!acc.profile_done) {
    ProfileScreen::first_run = true;
    if (tree()) tree()->change_scene(PROFILE);
  } else if (tree()) {
    tree()->change_scene(MAIN_MENU);
  }
}

// Picks the first scene by the flags finish() relies on: this screen if it was never completed or
// is asked for, then the profile, then the menu. Choosing the profile also sets
// ProfileScreen::first_run, so the call is not a pure query.
std::string boot_account_route(OnlineAccount& account, bool login_asked) {
  if (!account.login_seen || login_asked) return LoginScreen::PATH;
  if (!account.profile_done) {
    ProfileScreen::first_run = true;
    return LoginScreen::PROFILE;
  }
  return LoginScreen::MAIN_MENU;
}

// The coroutine is not stopped from here: it finds its number outdated when it next resumes and
// ends without touching the status. Clearing busy lets a new attempt start at once.
void LoginScreen::cancel_wait() {
  ++_attempt;  // the attempt that waited never polls again
  waiting = false;
  busy = false;
  status.clear();
  sound("back");
}

eng::Task<void> LoginScreen::google_sign_in(int attempt) {
  namespace ju = eng::json_util;
  OnlineAccount& acc = OnlineAccount::shared();
  busy = true;
  status = OPENING;
  // Without a profile, the plain login has to succeed first; an empty string means it did.
  if (!acc.has_profile()) {
    const std::string why = co_await acc.login(tree());
    if (!why.empty()) {
      status = NO_SERVER;
      busy = false;
      co_return;
    }
  }
  const nlohmann::json started = co_await acc.google_start(tree());
  const std::string url = ju::get_text(started, "url", "");
  const std::string state = ju::get_text(started, "state", "");
  // Either an error or a missing url ends the attempt. The reply's own message is shown if it has
  // one, otherwise the general one.
  if (ju::find(started, "error") || url.empty()) {
    const std::string error = ju::get_text(started, "error", "");
    status = error.empty() ? IMPOSSIBLE : error;
    busy = false;
    co_return;
  }
  if (!OnlineAccount::open_in_browser(url)) {
    status = IMPOSSIBLE;
    busy = false;
    co_return;
  }
  waiting = true;
  status = IN_BROWSER;
  for (int i = 0; i < MAX_POLLS; ++i) {
    co_await eng::wait_seconds(POLL_EVERY, /*real_time=*/true);
    // The state may have changed during the wait, so it is checked again before another request
    // goes out.
    if (attempt != _attempt || !waiting || gone) co_return;
    ++polls_by_attempt[attempt];
    const nlohmann::json r = co_await acc.google_poll(tree(), state);
    const std::string s = ju::get_text(r, protocol::api::field::STATUS, "");
    if (s == protocol::api::google::DONE) {
      // Also when the player cancelled while this poll was out: the link is made.
      acc.google_apply(r);
      waiting = false;
      finish();
      co_return;
    }
    // An answer to an outdated attempt must not write its status over what the player sees now.
    if (attempt != _attempt) co_return;
    // Only PENDING goes on polling. Another status, or a reply without one, counts as a refusal.
    if (s == protocol::api::google::PENDING) continue;
    status = REFUSED;
    break;
  }
  if (attempt == _attempt) {
    waiting = false;
    busy = false;
  }
}

// --- drawing ---------------------------------------------------------------------------------

eng::TexturePtr LoginScreen::art(const std::string& path) {
  // A missing picture is cached as null too, so the file is looked up once and not on each frame.
  auto it = _art.find(path);
  if (it != _art.end()) return it->second;
  eng::TexturePtr t = eng::texture_exists(path) ? eng::load_texture(path) : nullptr;
  _art[path] = t;
  return t;
}

void LoginScreen::text(eng::Canvas& c, eng::Vec2 p, const std::string& s, float size, eng::Color col) const {
  eng::TextStyle st;
  st.size = size;
  st.color = col;
  st.align = eng::HAlign::CENTER;
  st.outline = 8;
  st.outline_color = eng::Color{0, 0, 0, 0.85f * col.a};
  c.draw_text(p, s, st);
}

void LoginScreen::draw(eng::Canvas& c) {
  const eng::Vec2 size = visible_size();
  // Sizes follow the visible height: 1 at 1080, no less than 0.7 (756 and below) and no more than
  // 1.4 (1512 and above).
  const float k = std::clamp(size.y / 1080.0f, 0.7f, 1.4f);
  draw_background(c, size);
  draw_logo(c, size, k);
  const float ta = clamp01((static_cast<float>(time) - 0.5f) / 0.6f);
  if (ta > 0) text(c, {size.x / 2, size.y * 0.47f}, TAGLINE, 40 * k, eng::Color{1, 0.95f, 0.85f, ta});
  draw_buttons(c, size, k);
  // Drawn last so that the opening half-second fade from black covers everything else.
  if (time < 0.5) c.draw_rect({0, 0, size.x, size.y}, eng::Color{0, 0, 0, 1 - static_cast<float>(time / 0.5)});
}

void LoginScreen::draw_background(eng::Canvas& c, eng::Vec2 size) {
  c.draw_rect({0, 0, size.x, size.y}, NIGHT);
  const double cycle = BG_HOLD + BG_FADE;
  const long long n = static_cast<long long>(std::floor(time / cycle));
  const double local = time - static_cast<double>(n) * cycle;
  // Draws one picture filling the screen, with u its progress from 0 to 1. The zoom starts at 1.08
  // so there is a margin to pan in, and even and odd pictures drift in opposite directions. For a
  // 1920x1080 picture on a 1920x1080 screen at u = 0, the window is about 1778x1000; the clamp
  // keeps it inside the texture.
  auto one = [&](long long idx, double u, float alpha) {
    const Background& b = BACKGROUNDS[static_cast<std::size_t>(idx % 5)];
    const eng::TexturePtr tex = art(b.art);
    if (!tex || tex->width() <= 0 || tex->height() <= 0) return;
    const float iw = static_cast<float>(tex->width()), ih = static_cast<float>(tex->height());
    const float zoom = 1.08f + 0.06f * static_cast<float>(u);
    const float sc = std::max(size.x / iw, size.y / ih) * zoom;
    const float vw = std::min(iw, size.x / sc), vh = std::min(ih, size.y / sc);
    const float d = idx % 2 == 0 ? 1.0f : -1.0f;
    const float cx = b.focus_x * iw + d * static_cast<float>(u - 0.5) * 0.06f * iw;
    const float x0 = std::clamp(cx - vw / 2, 0.0f, iw - vw), y0 = (ih - vh) / 2;
    c.draw_texture_region(tex, {0, 0, size.x, size.y}, {x0, y0, vw, vh}, eng::Color{1, 1, 1, alpha});
  };
  one(n, local / cycle, 1);
  // The next picture fades in at u = 0, which is where its own cycle begins, so it does not jump
  // when n advances.
  if (local > BG_HOLD) one(n + 1, 0, smoothstep(static_cast<float>((local - BG_HOLD) / BG_FADE)));

  // Two gradients without a texture darken the lower 70 % behind the buttons and the top 22 % of
  // the screen.
  const std::array<eng::Vec2, 4> uv0{};
  const float y30 = size.y * 0.3f;
  const std::array<eng::Vec2, 4> low = {eng::Vec2{0, y30}, {size.x, y30}, {size.x, size.y}, {0, size.y}};
  const std::array<eng::Color, 4> low_c = {with_alpha(NIGHT, 0), with_alpha(NIGHT, 0), with_alpha(NIGHT, 0.9f),
                                           with_alpha(NIGHT, 0.9f)};
  c.draw_textured_polygon(low, uv0, low_c, nullptr);
  const float y22 = size.y * 0.22f;
  const std::array<eng::Vec2, 4> top = {eng::Vec2{0, 0}, {size.x, 0}, {size.x, y22}, {0, y22}};
  const std::array<eng::Color, 4> top_c = {eng::Color{0, 0, 0, 0.35f}, eng::Color{0, 0, 0, 0.35f},
                                           eng::Color{0, 0, 0, 0}, eng::Color{0, 0, 0, 0}};
  c.draw_textured_polygon(top, uv0, top_c, nullptr);
  const float t = static_cast<float>(time);
  for (const Ember& e : _embers) {
    const eng::Vec2 p{e.x * size.x + 24 * std::sin(0.7f * t + e.phase), e.y * size.y};
    const float a = 0.35f + 0.35f * std::sin(2.4f * t + e.phase);
    c.draw_circle(p, 2.4f * e.radius, with_alpha(GOLD, 0.15f * a));
    c.draw_circle(p, e.radius, with_alpha(GOLD, a));
  }
}

void LoginScreen::draw_logo(eng::Canvas& c, eng::Vec2 size, float) {
  const eng::TexturePtr tex = art(LOGO);
  if (!tex || time < 0.1 || tex->height() <= 0) return;
  const float t = static_cast<float>(time);
  const float e = std::min((t - 0.1f) / 0.5f, 1.0f);
  const float h = std::clamp(size.y * 0.3f, 160.0f, 330.0f);
  const float w = h * static_cast<float>(tex->width()) / static_cast<float>(tex->height());
  // Starts at 1.5 times the size, dips slightly below 1 (about 0.975 at e = 0.8) and settles at
  // exactly 1. The early return above keeps e from being negative.
  const float punch = 1 + 0.5f * std::pow(1 - e, 3.0f) - 0.05f * std::sin(PI * e);
  const eng::Vec2 centre{size.x / 2, size.y * 0.26f + 5 * std::sin(1.2f * t)};
  const eng::Rect2 dr{centre.x - w * punch / 2, centre.y - h * punch / 2, w * punch, h * punch};
  c.draw_texture_rect(tex, dr.grown(6), eng::Color{0, 0, 0, 0.35f * e});
  c.draw_texture_rect(tex, dr, eng::Color{1, 1, 1, e});
  const float phase = std::fmod(t, 4.0f);
  if (phase < 1) {
    // For one second in four, a strip 8 % wide crosses the logo. x runs from -0.15 to 1.15 so it
    // enters and leaves fully; at phase 0.5 it covers 0.5 to 0.58. Redrawing the logo's own texels
    // keeps the glint within its shape.
    const float x = -0.15f + 1.3f * phase;
    const float a = std::max(0.0f, x), b = std::min(1.0f, x + 0.08f);
    if (b > a) {
      const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
      c.draw_texture_region(tex, {dr.x + a * dr.w, dr.y, (b - a) * dr.w, dr.h}, {a * tw, 0, (b - a) * tw, th},
                            eng::Color{2.2f, 2.0f, 1.6f, 0.55f * e});
    }
  }
}

void LoginScreen::draw_buttons(eng::Canvas& c, eng::Vec2 size, float k) {
  const float t = static_cast<float>(time);
  const float w = std::min(size.x / 2, 760 * k), h = 96 * k;
  const float x = (size.x - w) / 2;
  const float y0 = size.y * 0.56f, y1 = y0 + h + 22 * k;
  const float e0 = ease_out((t - 0.8f) / 0.5f), e1 = ease_out((t - 0.98f) / 0.5f);
  // The first button slides in from the right edge (x = size.x at e0 = 0), the second from the
  // left (x = -w at e1 = 0).
  buttons[0] = {x + (1 - e0) * (size.x - x), y0, w, h};
  buttons[1] = {x - (1 - e1) * (x + w), y1, w, h};
  const float pulse = 0.5f + 0.5f * std::sin(5 * t);
  for (int i = 0; i < 2; ++i) {
    const eng::Rect2 r = buttons[static_cast<std::size_t>(i)];
    const float a = i == 0 ? e0 : e1;
    if (a <= 0) continue;
    if (i == selection && !waiting) {
      // Widest and faintest layer first, so the glow grows stronger towards the button.
      for (int g = 3; g >= 1; --g) {
        eng::BoxStyle glow;
        glow.fill = with_alpha(GOLD, (0.10f + 0.12f * pulse) * a / static_cast<float>(g));
        glow.corner_radius = 24 * k + 6 * static_cast<float>(g);
        c.draw_style_box(r.grown(6 * static_cast<float>(g) * k), glow);
      }
    }
    eng::BoxStyle box;
    box.corner_radius = 24 * k;
    if (i == 0) {
      box.fill = eng::Color{0.96f, 0.96f, 0.97f, a};
      box.border = eng::Color{1, 1, 1, a};
      box.border_width = 2;
    } else {
      box.fill = eng::Color{0.06f, 0.05f, 0.12f, 0.92f * a};
      box.border = with_alpha(GOLD, a);
      box.border_width = 3;
    }
    c.draw_style_box(r, box);
    eng::TextStyle st;
    st.size = 34 * k;
    st.align = eng::HAlign::CENTER;
    if (i == 0) {
      // A light sheen crosses the card for 2 s of every 4.8.
      const float ph = std::fmod(t, 4.8f);
      if (ph < 2) {
        // The band starts left of the card and ends right of it, with its middle crossing at ph =
        // 1; the clip hides what lies outside.
        const float sx = r.x - 0.2f * r.w + (ph / 2) * 1.4f * r.w;
        c.push_clip(r);
        const std::array<eng::Vec2, 4> band = {eng::Vec2{sx, r.y}, {sx + 0.12f * r.w, r.y},
                                               {sx + 0.06f * r.w, r.bottom()}, {sx - 0.06f * r.w, r.bottom()}};
        c.draw_polygon(band, eng::Color{1, 1, 1, 0.5f * a});
        c.pop_clip();
      }
      st.color = eng::Color{0.24f, 0.25f, 0.28f, a};
      // Measured so that the mark, the gap and the label are centred together as one group.
      const float label_w = c.measure_text(GOOGLE_LABEL, st);
      const float mark = 54 * k;
      const float total = mark + 22 * k + label_w;
      const float left = r.x + (r.w - total) / 2;
      draw_google_mark(c, {left + mark / 2, r.y + r.h / 2}, mark);
      st.align = eng::HAlign::LEFT;
      c.draw_text({left + mark + 22 * k, r.y + r.h / 2 + 12 * k}, GOOGLE_LABEL, st);
    } else {
      st.color = eng::Color{1, 0.95f, 0.8f, a};
      c.draw_text({r.x + r.w / 2, r.y + r.h / 2 + 12 * k}, GUEST_LABEL, st);
    }
  }
  float below = y1 + h + 40 * k;
  if (waiting) {
    const eng::Vec2 sc{size.x / 2, below + 20 * k};
    c.draw_arc(sc, 20 * k, 3 * t, 3 * t + 4.2f, 32, GOLD, 5 * k);
    cancel_rect = {size.x / 2 - 150 * k, below + 56 * k, 300 * k, 64 * k};
    eng::BoxStyle box;
    box.fill = eng::Color{0.06f, 0.05f, 0.12f, 0.92f};
    box.border = with_alpha(GOLD, 0.8f);
    box.border_width = 2;
    box.corner_radius = 18 * k;
    c.draw_style_box(cancel_rect, box);
    text(c, {cancel_rect.x + cancel_rect.w / 2, cancel_rect.y + cancel_rect.h / 2 + 10 * k}, CANCEL_LABEL, 28 * k, GOLD);
    below = cancel_rect.bottom() + 44 * k;
  } else {
    // Emptied so that the next wait does not begin with an old cancel area before it is drawn.
    cancel_rect = {};
    const float a = clamp01((t - 1.3f) / 0.5f);
    if (a > 0) text(c, {size.x / 2, below + 10 * k}, SOON, 24 * k, eng::Color{0.8f, 0.8f, 0.85f, 0.6f * a});
    below += 60 * k;
  }
  if (!status.empty()) text(c, {size.x / 2, below}, status, 28 * k, GOLD_HI);
}

void draw_google_mark(eng::Canvas& c, eng::Vec2 center, float size) {
  // On the 48-unit box: a ring of radius 17 and width 8, open at the upper right, with the bar.
  const float u = size / 48.0f;
  const float r = 17 * u, wdt = 8 * u;
  const float deg = 3.14159265358979f / 180.0f;
  const eng::Color blue{0.26f, 0.52f, 0.96f}, green{0.20f, 0.66f, 0.33f}, yellow{0.98f, 0.74f, 0.02f},
      red{0.92f, 0.26f, 0.21f};
  // Angles grow clockwise from the right, as y points down. The arcs join end to end from -2 to
  // 318 degrees, which leaves a 40-degree gap.
  c.draw_arc(center, r, -2 * deg, 45 * deg, 12, blue, wdt);
  c.draw_arc(center, r, 45 * deg, 140 * deg, 20, green, wdt);
  c.draw_arc(center, r, 140 * deg, 215 * deg, 16, yellow, wdt);
  c.draw_arc(center, r, 215 * deg, 318 * deg, 20, red, wdt);
  // The bar runs from the centre to the ring's outer edge, 17 + 4 = 21 units, and meets the start
  // of the blue arc.
  c.draw_rect({center.x, center.y - 4 * u, r + wdt / 2, 8 * u}, blue);
}

}  // namespace game
