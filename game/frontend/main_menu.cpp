/*
 * Runs the main menu screen: it draws a slideshow, the cards, a profile badge and the local/online
 * panel, and turns keys, pads, mouse and touch into scene changes. process() handles one of three
 * states per frame, in this priority: panel open, confirm countdown running, free navigation;
 * animate() then advances the effects. Confirming a card only starts the countdown, and the
 * destination is chosen when it runs out. The draw code also records the shapes it draws, and
 * pointer() tests hits against those, so a card cannot be clicked before it has been drawn. A
 * scene change that succeeds sets _left, which stops further input and updates.
 */
#include "game/frontend/main_menu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/core/input_event.h"
#include "engine/core/line_break.h"
#include "engine/core/scene_tree.h"
#include "engine/core/utf8.h"
#include "engine/input/input.h"
#include "engine/input/input_binding.h"
#include "engine/os/os.h"
#include "engine/render/canvas.h"
#include "engine/render/renderer.h"
#include "engine/render/triangulate.h"
#include "game/core/app_quit.h"
#include "game/core/avatar_art.h"
#include "game/core/game_settings.h"
#include "game/core/pref.h"
#include "game/core/ui_sfx.h"
#include "game/online/account_client.h"
#include "game/online/profile_screen.h"

namespace game {

namespace {

using Quad = std::array<eng::Vec2, 4>;

constexpr int SC_ENTER = 40;  // the main Enter key, not the keypad's
constexpr int SC_ESCAPE = 41;
constexpr int SC_P = 19;
constexpr float PI = 3.14159265358979f;

float lerp(float a, float b, float t) { return a + (b - a) * t; }
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// The result lies in [0, 1) for negative input too: -0.25 gives 0.75, because floor rounds down to
// -1.
float frac(float v) { return v - std::floor(v); }
// Input outside 0..1 is clamped, so the curve holds at 0 or 1 beyond its ends; 0.25 gives 0.1875 -
// 0.03125 = 0.156.
float smoothstep(float x) {
  x = clamp01(x);
  return 3 * x * x - 2 * x * x * x;
}
eng::Color with_alpha(eng::Color c, float a) { return {c.r, c.g, c.b, a}; }

// Corner order is top-left, top-right, bottom-right, bottom-left. card_center() averages corners 0
// and 2, animate() takes the bottom edge from corners 3 and 2, and _draw_cover() maps texture
// corners in this order, so it must not change.
Quad quad_of(const eng::Rect2& r) { return {eng::Vec2{r.x, r.y}, {r.right(), r.y}, {r.right(), r.bottom()}, {r.x, r.bottom()}}; }

// A card that has not been drawn has an empty vector, and the size test makes it miss every point.
bool in_quad(eng::Vec2 p, const std::vector<eng::Vec2>& q) { return q.size() >= 3 && eng::point_in_polygon(p, q); }

// Mode values double as card actions in ITEMS, beside the negative numbers used for the other
// destinations. The switches in target() and _validate() tell them apart, so a mode must not take
// one of those negative values.
constexpr int MODE_ARCADE = static_cast<int>(GameSettings::Mode::ARCADE);
constexpr int MODE_VERSUS = static_cast<int>(GameSettings::Mode::VERSUS);
constexpr int MODE_TRAINING = static_cast<int>(GameSettings::Mode::TRAINING);

}  // namespace

// The position in this array is the card's identity: the cursor, _cards, _sel and _flash are
// indexed by it, and it decides the row and the printed number. With seven entries the first four
// form the top row. A new negative action needs a case in both target() and _validate(), otherwise
// it falls to their default and is started as a game mode.
const std::array<MenuItem, 7> MainMenu::ITEMS = {{
    {"ARCADE", "4 combats contre l'ordinateur, de plus en plus fort", MODE_ARCADE, "assets/ui/menu/art_arcade", 0.5f,
     {1.0f, 0.75f, 0.25f}},
    {"VS", "Deux joueurs : le joueur 2 rejoint à la sélection", MODE_VERSUS, "assets/ui/menu/art_versus", 0.42f,
     {1.0f, 0.3f, 0.25f}},
    {"ENTRAÎNEMENT", "Mannequin réglable : garde, frame data, combos, hitbox", MODE_TRAINING,
     "assets/ui/menu/art_training", 0.42f, {0.3f, 0.85f, 1.0f}},
    {"LORE", "Les légendes d'Afrique : la carte, les héros, leurs histoires", -2, "assets/ui/menu/art_palace", 0.7f,
     {1.0f, 0.6f, 0.2f}},
    {"BOUTIQUE", "Personnages, icônes et packs", -4, "assets/ui/lore/art/marekoba", 0.5f, {1.0f, 0.82f, 0.32f},
     0.02f},
    {"OPTIONS", "Audio, affichage, commandes, stockage et aide", -3, "assets/ui/menu/art_versus", 0.8f,
     {0.5f, 0.9f, 0.6f}},
    {"QUITTER", "Fermer le jeu", -1, "assets/ui/menu/art_night", 0.62f, {0.6f, 0.35f, 1.0f}},
}};

// The order matters: _sub_choose() treats index 0 as the local match and the other one as the
// online lobby.
const std::array<MenuChoice, 2> MainMenu::VS_CHOICES = {{
    {"LOCAL", "Sur cet appareil : à deux, ou contre l'ordinateur", "assets/ui/menu/art_versus"},
    {"EN LIGNE", "Wi-Fi local : iPhone, Android, PC", "assets/ui/menu/art_palace"},
}};

// Shown in this order and then again from the first. The number is the point of the picture, as a
// fraction of its width, around which the view pans.
const std::array<MenuBackground, 5> MainMenu::BACKGROUNDS = {{
    {"assets/ui/menu/art_palace", 0.55f},
    {"assets/ui/menu/art_arcade", 0.5f},
    {"assets/ui/menu/art_training", 0.5f},
    {"assets/ui/menu/art_versus", 0.45f},
    {"assets/ui/menu/art_night", 0.4f},
}};

MainMenu::MainMenu() : eng::Node2D("MainMenu") {}
MainMenu::~MainMenu() = default;

// Calling this again does nothing, since a path that is already registered is left alone.
void MainMenu::register_scene() {
  if (eng::SceneRegistry::has(PATH)) return;
  eng::SceneRegistry::add(PATH, [] { return std::make_unique<MainMenu>(); });
}

// --- rules -----------------------------------------------------------------------------------

std::array<int, 2> MainMenu::_row_sizes(int n) { return {(n + 1) / 2, n / 2}; }

// Moves between the two rows by relative position, since they can differ in length. With rows of 4
// and 3, down from card 1 gives 1 * 2 / 3 = 0.67, rounded to column 1, card 5; up from card 5
// gives 1 * 3 / 2 = 1.5, rounded to column 2, card 2. Going down and back up may therefore end on
// another card.
int MainMenu::_vertical(int from, bool down) {
  const auto rows = _row_sizes(static_cast<int>(ITEMS.size()));
  const int r0 = rows[0], r1 = rows[1];
  const bool top = from < r0;
  if (down != top) return from;  // down in the bottom row, up in the top row
  const int c = top ? from : from - r0;
  // The max(1, ...) avoids a division by zero when the row being left has a single card.
  const double target = top ? c * (r1 - 1.0) / std::max(1, r0 - 1) : c * (r0 - 1.0) / std::max(1, r1 - 1);
  // Halfway goes to the higher column.
  int col = static_cast<int>(std::floor(target + 0.5));
  col = std::clamp(col, 0, (top ? r1 : r0) - 1);
  return top ? r0 + col : col;
}

// Maps a time to the slideshow's state with nothing stored between frames. One cycle is the hold
// followed by the fade; during the fade the next picture's alpha climbs to 1, and the following
// cycle starts with that picture as the current one, so the handover does not jump. Negative times
// count as 0, which keeps both indices in range.
MainMenu::SlideState MainMenu::slide_at(double t) {
  const double cycle = BG_HOLD + BG_FADE;
  SlideState s;
  s.cycle = static_cast<long long>(std::floor(std::max(0.0, t) / cycle));
  const double local = std::max(0.0, t) - static_cast<double>(s.cycle) * cycle;
  const int n = static_cast<int>(BACKGROUNDS.size());
  s.current = static_cast<int>(s.cycle % n);
  s.next = static_cast<int>((s.cycle + 1) % n);
  // Progress runs over the hold and the fade together, so the slow pan does not stop when the fade
  // begins.
  s.progress = local / cycle;
  s.next_alpha = local > BG_HOLD ? smoothstep(static_cast<float>((local - BG_HOLD) / BG_FADE)) : 0.0;
  return s;
}

std::vector<std::string> MainMenu::_wrap(const std::string& text, float limit,
                                         const std::function<float(const std::string&)>& width) {
  eng::LineBreakRules rules;
  // The line breaker works on code points while the caller measures UTF-8 text, hence the
  // conversion for each measurement.
  rules.width = [&](std::u32string_view cps) { return width(eng::utf8::encode(cps)); };
  rules.break_at = eng::break_at_plain_space;
  auto lines = eng::break_lines(text, limit, rules);
  // A blank description takes no line on the card.
  if (lines.size() == 1 && lines.front().empty()) lines.clear();
  return lines;
}

// size is both input and output: it goes down by 1 until the text fits two lines, and the caller
// must draw with the value left in it. If the next step would pass min_size, the lines are
// returned as they are, so there can be more than two.
std::vector<std::string> MainMenu::fit_desc(const std::string& text, float limit, float& size, float min_size,
                                            const std::function<float(const std::string&, float)>& width_at) {
  // Two lines at most: below the second the arrow and the card's bottom edge would meet the text.
  for (;;) {
    const float s = size;
    auto lines = _wrap(text, limit, [&](const std::string& l) { return width_at(l, s); });
    if (lines.size() <= 2 || size - 1 < min_size) return lines;
    size -= 1;
  }
}

// Shrinks in steps of 2 and stops at 24 even if the title is still too wide: 27 goes to 25, then
// to 24 rather than 23. A size that starts below 24 is returned unchanged.
float MainMenu::fit_title(float size, float limit, const std::function<float(float)>& width_at) {
  while (width_at(size) > limit && size > 24) size = std::max(24.0f, size - 2);
  return size;
}

// Without a UiSfx the menu runs silently.
void MainMenu::sound(const char* name) const {
  if (UiSfx* s = UiSfx::find()) s->play(name);
}

// Returns whether the scene change was accepted. On failure _left stays false, so process() and
// input() keep running.
bool MainMenu::go(const std::string& path) {
  // A screen not in this build yet leaves the menu working.
  _left = tree() && tree()->change_scene(path);
  return _left;
}

// Selecting the current card again returns early, so the sound, flash and sparks mark real moves
// only.
void MainMenu::_select(int i) {
  if (i == cursor) return;
  cursor = i;
  _flash[static_cast<std::size_t>(i)] = 1;
  _shake = 1;
  sound("move");
  // card_center() reads corners that stay missing until the card has begun its entrance, so a move
  // made before that gets no sparks.
  if (card_drawn(i)) {
    const eng::Vec2 c = card_center(i);
    const eng::Color col = ITEMS[static_cast<std::size_t>(i)].accent;
    for (int k = 0; k < 28; ++k) {
      const float a = static_cast<float>(_rng.randf_range(PI, 2 * PI));  // the upper half-circle
      const float sp = static_cast<float>(_rng.randf_range(250, 900));
      _spawn(c, eng::Vec2::from_angle(a) * sp, col, 0.6f);
    }
  }
}

// Gives the scene that must exist before a card may be confirmed. Null means there is nothing to
// check: quitting opens no scene, and versus first opens the panel, where _sub_choose() checks the
// lobby.
const char* MainMenu::target(int action) {
  switch (action) {
    case -2: return LORE_ATLAS;
    case -3: return OPTIONS;
    case -4: return SHOP;
    case -1:
    case MODE_VERSUS: return nullptr;
    default: return CHARACTER_SELECT;
  }
}

// True means the action was refused and the caller must stop. A null path passes, as it stands for
// a card that needs no scene.
bool MainMenu::_refuse_missing(const char* path) {
  if (!path || eng::SceneRegistry::has(path)) return false;
  // No confirm for a screen this build does not have yet: the menu stays as it was.
  eng::log_error("menu", std::string("écran absent de cette version : ") + path);
  _note = SOON;
  _note_t = NOTE_TIME;
  sound("back");
  return true;
}

// Only starts the countdown; process() calls _validate() when _press reaches 0. Until then
// navigation, the profile key and the pointer are ignored, so the cursor still names the confirmed
// card at that moment.
void MainMenu::_confirm() {
  if (_refuse_missing(target(ITEMS[static_cast<std::size_t>(cursor)].action))) return;
  _press = PRESS_TIME;
  _flash[static_cast<std::size_t>(cursor)] = 1;
  _shake = 1.5f;
  sound("confirm");
}

void MainMenu::_validate() {
  const int action = ITEMS[static_cast<std::size_t>(cursor)].action;
  switch (action) {
    case -2: go(LORE_ATLAS); break;
    case -3: go(OPTIONS); break;
    case -4: go(SHOP); break;
    case -1: AppQuit::quit(tree()); break;
    case MODE_VERSUS:
      _sub = true;
      // Restarting the panel's clock replays its entrance and the short delay before it accepts
      // pointer presses.
      _sub_t = 0;
      break;
    default: _start_mode(); break;
  }
}

// Resets the online flag and both stage settings, so values from an earlier match do not carry
// over. The mode comes from the cursor, which therefore has to stand on a card whose action is a
// mode.
void MainMenu::_start_mode() {
  GameSettings::mode = static_cast<GameSettings::Mode>(ITEMS[static_cast<std::size_t>(cursor)].action);
  GameSettings::online = false;
  GameSettings::arcade_stage = 0;
  GameSettings::stage = -1;
  go(CHARACTER_SELECT);
}

void MainMenu::_sub_choose(int i) {
  // Checked before the panel closes, so a refusal leaves it open with the note shown.
  if (i != 0 && _refuse_missing(ONLINE_LOBBY)) return;
  sound("confirm");
  _sub = false;
  if (i == 0) {
    // The cursor cannot move while the panel is open, so it is still on the versus card and the
    // mode becomes VERSUS.
    _start_mode();
  } else {
    GameSettings::mode = GameSettings::Mode::VERSUS;
    go(ONLINE_LOBBY);
  }
}

void MainMenu::_open_profile() {
  if (_refuse_missing(PROFILE)) return;
  sound("confirm");
  // Both values are set before go(), so they are in place whenever the profile screen gets built.
  ProfileScreen::first_run = false;
  ProfileScreen::return_scene = PATH;
  go(PROFILE);
}

// Sparks beyond MAX_SPARKS are dropped, which bounds the list however fast the selection moves.
void MainMenu::_spawn(eng::Vec2 p, eng::Vec2 v, eng::Color col, float life) {
  if (_sparks.size() >= MAX_SPARKS) return;
  const float l = life * static_cast<float>(_rng.randf_range(0.6, 1.0));
  // The lifetime is stored twice: one copy counts down, the other stays as the maximum, and their
  // ratio is the alpha in draw(). A life of 0.6 becomes something between 0.36 and 0.6 seconds.
  _sparks.push_back({p, v, col, l, l, static_cast<float>(_rng.randf_range(2, 5))});
}

// --- lifecycle -------------------------------------------------------------------------------

void MainMenu::enter_tree() {
  if (eng::Renderer* r = eng::Renderer::current()) {
    r->view().set_mode(eng::DesignView::Mode::EXPAND);
    // Remembers that the view mode was changed, so exit_tree() sets it back only in that case.
    _expanded = true;
  }
  _mobile = Pref::mobile() || eng::os::has_feature("touchscreen") || eng::os::has_arg("mobile");
  // The fixed seed makes the embers start in the same places on each visit.
  _rng.set_seed(7);
  if (UiSfx* s = UiSfx::find()) s->menu_music(true);
  OnlineAccount& account = OnlineAccount::shared();
  // Refreshes the token and the stored profile in the background; the badge reads them at
  // every draw, and a failure keeps what was stored.
  if (account.profile_done && tree()) account.login(tree());
  // Falls back to the second card when no card matches the current mode; otherwise the loop below
  // puts the cursor on the mode last played.
  cursor = 1;
  for (std::size_t i = 0; i < ITEMS.size(); ++i)
    if (ITEMS[i].action == static_cast<int>(GameSettings::mode)) cursor = static_cast<int>(i);
  // The starting card appears fully selected instead of growing into that state.
  _sel[static_cast<std::size_t>(cursor)] = 1;
  // The account's message is taken over once: clearing it keeps it from showing again on the next
  // visit.
  if (!account.note.empty()) {
    _note = account.note;
    _note_t = NOTE_TIME;
    account.note.clear();
  }
  _embers.clear();
  for (int i = 0; i < EMBERS; ++i) {
    Ember e;
    // Positions and speeds are fractions of the visible area, so embers stay spread out when the
    // window changes size. At 0.02 to 0.07 per second, one crosses the screen in roughly 14 to 50
    // seconds.
    e.x = static_cast<float>(_rng.randf());
    e.y = static_cast<float>(_rng.randf());
    e.v = static_cast<float>(_rng.randf_range(0.02, 0.07));
    e.r = static_cast<float>(_rng.randf_range(1.5, 4.0));
    e.ph = static_cast<float>(_rng.randf_range(0, 2 * PI));
    _embers.push_back(e);
  }
}

void MainMenu::exit_tree() {
  if (_expanded) {
    if (eng::Renderer* r = eng::Renderer::current()) r->view().set_mode(eng::DesignView::Mode::KEEP);
    _expanded = false;
  }
}

eng::Vec2 MainMenu::visible_origin() const {
  if (eng::Renderer* r = eng::Renderer::current()) return r->view().visible_rect().position();
  return {0, 0};
}

eng::Vec2 MainMenu::visible_size() const {
  if (eng::Renderer* r = eng::Renderer::current()) return r->view().visible_rect().size();
  // With no renderer the layout still gets a usable size.
  return {1920, 1080};
}

void MainMenu::process(double delta) {
  if (_left) return;
  // Follows the visible area every frame, so local (0, 0) stays at its top-left corner; input()
  // subtracts the same origin from pointer positions.
  set_position(visible_origin());
  _t += delta;
  _note_t = std::max(0.0, _note_t - delta);

  eng::Input* in = eng::Input::current();
  // Asking exists() first makes an action missing from the input map read as not pressed.
  auto just = [in](const char* a) { return in && in->exists(a) && in->is_action_just_pressed(a); };
  const bool up = just("p1_up") || just("p2_up");
  const bool down = just("p1_down") || just("p2_down");
  const bool prev = just("p1_left") || just("p2_left");
  const bool next = just("p1_right") || just("p2_right");
  bool start = false;
  if (in) {
    // START has no just-pressed query here, so last frame's state is kept for each pad and a press
    // is a change from up to down. Replacing the whole map forgets pads that were unplugged; a pad
    // not seen before counts as released.
    std::map<int, bool> now;
    for (int pad : in->connected_pads()) {
      const bool held = in->is_pad_button_pressed(pad, static_cast<int>(eng::PadButton::START));
      if (held && !_joy_just[pad]) start = true;
      now[pad] = held;
    }
    _joy_just = std::move(now);
  }
  const bool ok = just("p1_lp") || just("p1_lk") || just("p2_lp") || (in && in->is_key_just_pressed(SC_ENTER)) || start;
  const bool back = just("p1_mp") || (in && in->is_key_just_pressed(SC_ESCAPE));

  if (in && in->is_key_just_pressed(SC_P) && !_sub && _press <= 0) {
    _open_profile();
    return;
  }
  if (_sub) {
    _sub_t += delta;
    if (up || down || prev || next) {
      // There are two choices, so a move in whichever direction switches to the other one.
      _sub_sel = 1 - _sub_sel;
      sound("move");
    } else if (ok) {
      _sub_choose(_sub_sel);
    } else if (back) {
      _sub = false;
      sound("back");
    }
  } else if (_press > 0) {
    _press -= delta;
    if (_press <= 0) {
      _press = 0;
      _validate();
      // A scene change was accepted, so nothing more is animated. If _validate() opened the panel
      // or the change failed, the frame goes on as usual.
      if (_left) return;
    }
  } else if (prev || next) {
    const int n = static_cast<int>(ITEMS.size());
    // Adding n before the second modulo keeps the result positive, since % keeps the sign in C++:
    // left from card 0 gives -1, then 6, and right from card 6 gives 0.
    _select(((cursor + (next ? 1 : -1)) % n + n) % n);
  } else if (up || down) {
    _select(_vertical(cursor, down));
  } else if (ok) {
    _confirm();
  }
  animate(delta);
}

void MainMenu::animate(double delta) {
  const float dt = static_cast<float>(delta);
  for (std::size_t i = 0; i < ITEMS.size(); ++i) {
    const float target = static_cast<int>(i) == cursor ? 1.0f : 0.0f;
    float& s = _sel[i];
    // Moves at 7 per second, a full change in about 0.14 s; min and max stop it exactly on the
    // target, whatever the frame time.
    s = s < target ? std::min(target, s + 7 * dt) : std::max(target, s - 7 * dt);
    _flash[i] = std::max(0.0f, _flash[i] - 3 * dt);
  }
  // A move's shake of 1 lasts 0.2 s, a confirm's 1.5 lasts 0.3 s.
  _shake = std::max(0.0f, _shake - 5 * dt);
  for (Ember& e : _embers) {
    e.y -= e.v * dt;
    // An ember that leaves at the top comes back just below the bottom edge. The sideways shift
    // keeps it from rising in the same column again, and frac() wraps it into the view: 0.8
    // becomes 0.17.
    if (e.y < -0.02f) {
      e.y = 1.02f;
      e.x = frac(e.x + 0.37f);
    }
  }
  // The chance scales with frame time, giving about 30 sparks a second: 0.5 per frame at 60 frames
  // a second. Frames longer than 1/30 s still add one at most. card_drawn() comes first because
  // the bottom edge is read from the stored corners.
  if (card_drawn(cursor) && _rng.randf() < 30.0 * delta) {
    const auto& q = _cards[static_cast<std::size_t>(cursor)];
    const float u = static_cast<float>(_rng.randf());
    const eng::Vec2 p = q[3] + (q[2] - q[3]) * u;
    const eng::Vec2 v{static_cast<float>(_rng.randf_range(-60, 60)), static_cast<float>(_rng.randf_range(-420, -180))};
    _spawn(p, v, ITEMS[static_cast<std::size_t>(cursor)].accent, 0.9f);
  }
  for (Spark& s : _sparks) {
    // Gravity is added to the speed before the move; a spark launched at -300 stops rising after
    // half a second.
    s.v.y += 600 * dt;
    s.p += s.v * dt;
    s.life -= dt;
  }
  std::erase_if(_sparks, [](const Spark& s) { return s.life <= 0; });
  queue_redraw();
}

// --- pointer ---------------------------------------------------------------------------------

void MainMenu::input(eng::InputEvent& e) {
  using T = eng::InputEvent::Type;
  bool press = false;
  // Motion goes on with press false, so it updates the hover and triggers nothing. Releases and
  // other mouse buttons end at the return below.
  if (e.type == T::MOUSE_MOTION) {
    press = false;
  } else if (e.type == T::MOUSE_BUTTON && e.button == 1 && e.pressed) {
    press = true;
  } else if (e.type == T::TOUCH && e.pressed) {
    press = true;
  } else {
    return;
  }
  if (_left) return;
  pointer(eng::Vec2{e.x, e.y} - visible_origin(), press);
  // Motion is left unhandled so that others can still receive it.
  if (press) e.handled = true;
}

// Takes a point in the menu's local coordinates. The badge is tested first, then the open panel,
// which keeps presses from reaching the cards beneath it.
void MainMenu::pointer(eng::Vec2 p, bool press) {
  if (_press > 0) return;
  _badge_hover = !_sub && _badge.has_point(p);
  if (_badge_hover) {
    if (press) _open_profile();
    return;
  }
  if (_sub) {
    // The panel's halves are still sliding in at this point, so presses during the first 0.2 s are
    // ignored.
    if (!press || _sub_t <= 0.2) return;
    if (_sub_back.has_point(p) || _sub_close.has_point(p)) {
      _sub = false;
      sound("back");
      return;
    }
    for (int i = 0; i < 2; ++i) {
      if (!in_quad(p, _sub_panels[static_cast<std::size_t>(i)])) continue;
      // As with the cards, the first press selects a half and a second one chooses it.
      if (i == _sub_sel) {
        _sub_choose(i);
      } else {
        _sub_sel = i;
        sound("move");
      }
      return;
    }
    // A press outside both halves closes the panel.
    _sub = false;
    sound("back");
    return;
  }
  _hover = -1;
  for (int i = 0; i < static_cast<int>(ITEMS.size()); ++i)
    if (in_quad(p, _cards[static_cast<std::size_t>(i)])) _hover = i;
  // The selected card is drawn on top, so it wins where cards overlap.
  if (in_quad(p, _cards[static_cast<std::size_t>(cursor)])) _hover = cursor;
  // Pressing an unselected card only selects it; confirming takes another press once it is
  // selected.
  if (!press || _hover < 0) return;
  if (_hover == cursor)
    _confirm();
  else
    _select(_hover);
}

// --- layout ----------------------------------------------------------------------------------

eng::Rect2 MainMenu::logo_rect() const {
  const eng::Vec2 size = visible_size();
  const float h = std::clamp(size.y * 0.17f, 110.0f, 190.0f);
  float aspect = 3.2f;
  // Looks in the cache directly because this method is const and art() may load. Until the logo is
  // cached a default ratio stands in; that affects the width alone, so the cards placed under the
  // logo do not shift.
  if (auto it = _art.find(LOGO); it != _art.end() && it->second && it->second->height() > 0)
    aspect = static_cast<float>(it->second->width()) / static_cast<float>(it->second->height());
  return {36, 14, h * aspect, h};
}

// The card's resting place, before growth, entrance and shake. At 1920 x 1080 without _mobile the
// logo ends at 197.6, so the rows start at 209.6 and end at 1022, each 396.2 high; cards are 447
// wide in the row of four and about 603 in the row of three.
eng::Rect2 MainMenu::card_rect(int i) const {
  const eng::Vec2 size = visible_size();
  const float m = 36;
  const eng::Rect2 logo = logo_rect();
  const float top = logo.bottom() + 12;
  // The taller margin leaves room for the hint line, which draw() omits when _mobile is set.
  const float bottom = size.y - (_mobile ? 24.0f : 58.0f);
  const float row_h = (bottom - top - 20) / 2;
  const auto rows = _row_sizes(static_cast<int>(ITEMS.size()));
  const int row = i < rows[0] ? 0 : 1;
  const int col = row == 0 ? i : i - rows[0];
  const int n = rows[static_cast<std::size_t>(row)];
  const float w = (size.x - 2 * m - 20.0f * static_cast<float>(n - 1)) / static_cast<float>(n);
  return {m + static_cast<float>(col) * (w + 20), top + static_cast<float>(row) * (row_h + 20), w, row_h};
}

// The card must have been drawn: corners 0 and 2 are read unchecked, so callers ask card_drawn()
// first.
eng::Vec2 MainMenu::card_center(int i) const {
  const auto& q = _cards[static_cast<std::size_t>(i)];
  return (q[0] + q[2]) * 0.5f;
}

eng::TexturePtr MainMenu::art(const std::string& path) {
  auto it = _art.find(path);
  if (it != _art.end()) return it->second;
  eng::TexturePtr t = eng::texture_exists(path) ? eng::load_texture(path) : nullptr;
  // A missing picture is cached as null too, so its path is not looked up again on every frame.
  // Callers have to handle null.
  _art[path] = t;
  return t;
}

// --- drawing ---------------------------------------------------------------------------------

void MainMenu::_text(eng::Canvas& c, eng::Vec2 p, const std::string& s, float size, eng::Color col, bool centred) const {
  eng::TextStyle st;
  st.size = size;
  st.color = col;
  st.align = centred ? eng::HAlign::CENTER : eng::HAlign::LEFT;
  st.outline = 10;
  // The outline's alpha follows the text's, so both fade together.
  st.outline_color = eng::Color{0, 0, 0, 0.9f * col.a};
  c.draw_text(p, s, st);
}

void MainMenu::_draw_cover(eng::Canvas& c, const eng::TexturePtr& tex, const Quad& q, float zoom, float center_x,
                           float focus_y, eng::Color tint) const {
  if (!tex || tex->width() <= 0 || tex->height() <= 0) return;
  const float qw = q[1].x - q[0].x, qh = q[3].y - q[0].y;
  if (qw <= 0 || qh <= 0) return;
  const float iw = static_cast<float>(tex->width()), ih = static_cast<float>(tex->height());
  // The larger ratio makes the picture cover the whole quad, with the excess cropped. A 1000 x 500
  // picture in a 400 x 400 quad scales by 0.8 and shows 500 x 500 of its pixels; centred at 500,
  // that is u from 0.25 to 0.75. A zoom below 1 is raised to 1, as it would ask for more than the
  // picture holds.
  const float sc = std::max(qw / iw, qh / ih) * std::max(1.0f, zoom);
  // The min also absorbs rounding: a view slightly larger than the picture would give the clamps
  // below an upper bound under 0, which std::clamp does not allow.
  const float vw = std::min(iw, qw / sc), vh = std::min(ih, qh / sc);
  const float x0 = std::clamp(center_x - vw / 2, 0.0f, iw - vw);
  // focus_y divides the cropped height: 0 keeps the top of the picture, 1 the bottom.
  const float y0 = std::clamp(focus_y * (ih - vh), 0.0f, ih - vh);
  const float u0 = x0 / iw, u1 = (x0 + vw) / iw, v0 = y0 / ih, v1 = (y0 + vh) / ih;
  const std::array<eng::Vec2, 4> uv = {eng::Vec2{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  const std::array<eng::Color, 1> cols = {tint};
  c.draw_textured_polygon(q, uv, cols, tex);
}

void MainMenu::_draw_runner(eng::Canvas& c, const Quad& q, float a) const {
  std::array<float, 4> len{};
  float per = 0;
  for (int k = 0; k < 4; ++k) {
    len[static_cast<std::size_t>(k)] = (q[static_cast<std::size_t>((k + 1) % 4)] - q[static_cast<std::size_t>(k)]).length();
    per += len[static_cast<std::size_t>(k)];
  }
  if (per <= 0) return;
  // Gives the point at distance d along the outline from corner 0. fmod keeps the sign of its
  // input, so a tail reaching back past corner 0 is negative and needs one more lap added.
  auto at = [&](float d) {
    d = std::fmod(d, per);
    if (d < 0) d += per;
    for (int k = 0; k < 4; ++k) {
      const float l = len[static_cast<std::size_t>(k)];
      // The last side accepts whatever remains, so rounding cannot carry the walk past the fourth
      // corner.
      if (d <= l || k == 3) {
        const eng::Vec2 p0 = q[static_cast<std::size_t>(k)], p1 = q[static_cast<std::size_t>((k + 1) % 4)];
        return p0 + (p1 - p0) * (l > 0 ? std::min(1.0f, d / l) : 0.0f);
      }
      d -= l;
    }
    return q[0];
  };
  // One lap takes 1 / 0.35, about 2.9 s, whatever the size of the quad.
  const float head = frac(0.35f * static_cast<float>(_t)) * per;
  const float tail = 0.1f * per;
  for (int j = 0; j < 24; ++j) {
    const float f = static_cast<float>(j) / 24;
    const eng::Vec2 p0 = at(head - tail * f), p1 = at(head - tail * (static_cast<float>(j + 1) / 24));
    if ((p1 - p0).length() >= 80) continue;
    c.draw_line(p0, p1, with_alpha(GOLD_HI, (1 - f) * a), 3 + 7 * (1 - f));
  }
}

void MainMenu::draw(eng::Canvas& c) {
  const eng::Vec2 size = visible_size();
  draw_background(c, size);
  draw_logo(c);
  draw_badge(c, size);
  // The selected card is drawn after the others because it grows over its neighbours; pointer()
  // gives it the same precedence.
  for (int i = 0; i < static_cast<int>(ITEMS.size()); ++i)
    if (i != cursor) _draw_card(c, i);
  _draw_card(c, cursor);
  for (const Spark& s : _sparks) {
    const float a = s.max > 0 ? clamp01(s.life / s.max) : 0;
    // The streak reaches back over 0.03 s of travel, so fast sparks look longer: 27 units at a
    // speed of 900.
    c.draw_line(s.p, s.p - s.v * 0.03f, with_alpha(s.col, a), s.r);
    c.draw_circle(s.p, 0.7f * s.r, with_alpha(GOLD_HI, a));
  }
  if (_sub) {
    _draw_sub(c, size);
  } else {
    // Clears the closed panel's shapes, so old ones cannot be hit when it opens again.
    _sub_panels = {};
    _sub_back = _sub_close = {};
    if (!_mobile) _text(c, {size.x / 2, size.y - 22}, HINT, 22, DIM, true);
  }
  if (_note_t > 0) _text(c, {size.x / 2, size.y - 70}, _note, 30, GOLD_HI, true);
  // Drawn last so that the opening fade from black covers everything, including the note.
  if (_t < 0.6) c.draw_rect({0, 0, size.x, size.y}, eng::Color{0, 0, 0, 1 - static_cast<float>(_t / 0.6)});
}

void MainMenu::draw_background(eng::Canvas& c, eng::Vec2 size) {
  c.draw_rect({0, 0, size.x, size.y}, NIGHT);
  const SlideState s = slide_at(_t);
  const Quad screen = quad_of({0, 0, size.x, size.y});
  // Draws one slide, its zoom going from 1.08 to 1.14 while the view pans from 3 % of the
  // picture's width on one side of the focus to 3 % on the other. The direction alternates with
  // the cycle's parity.
  auto one = [&](int idx, double u, long long cycle, float alpha) {
    const eng::TexturePtr tex = art(BACKGROUNDS[static_cast<std::size_t>(idx)].art);
    if (!tex) return;
    const float d = cycle % 2 == 0 ? 1.0f : -1.0f;
    const float iw = static_cast<float>(tex->width());
    const float cx = BACKGROUNDS[static_cast<std::size_t>(idx)].focus_x * iw + d * static_cast<float>(u - 0.5) * 0.06f * iw;
    _draw_cover(c, tex, screen, 1.08f + 0.06f * static_cast<float>(u), cx, 0.5f, eng::Color{1, 1, 1, alpha});
  };
  one(s.current, s.progress, s.cycle, 1);
  // The incoming slide is drawn with the next cycle's number and progress 0, exactly how it starts
  // as the current slide, so it does not jump when it takes over.
  if (s.next_alpha > 0) one(s.next, 0, s.cycle + 1, static_cast<float>(s.next_alpha));
  // Shade: the lower part darkens toward the bottom; a band over the top, darker on the left.
  const float y45 = size.y * 0.45f;
  const std::array<eng::Vec2, 4> low = {eng::Vec2{0, y45}, {size.x, y45}, {size.x, size.y}, {0, size.y}};
  const std::array<eng::Color, 4> low_c = {with_alpha(NIGHT, 0), with_alpha(NIGHT, 0), with_alpha(NIGHT, 0.85f),
                                      with_alpha(NIGHT, 0.85f)};
  // No texture is used, so the coordinates can all be zero; the gradient comes from the corner
  // colours.
  const std::array<eng::Vec2, 4> uv0{};
  c.draw_textured_polygon(low, uv0, low_c, nullptr);
  const float y22 = size.y * 0.22f;
  const std::array<eng::Vec2, 4> top = {eng::Vec2{0, 0}, {size.x, 0}, {size.x, y22}, {0, y22}};
  const std::array<eng::Color, 4> top_c = {eng::Color{0, 0, 0, 0.55f}, eng::Color{0, 0, 0, 0.1f}, eng::Color{0, 0, 0, 0}, eng::Color{0, 0, 0, 0}};
  c.draw_textured_polygon(top, uv0, top_c, nullptr);
  const float t = static_cast<float>(_t);
  for (const Ember& e : _embers) {
    const eng::Vec2 p{e.x * size.x + 24 * std::sin(0.8f * t + e.ph), e.y * size.y};
    const float a = 0.3f + 0.3f * std::sin(2.2f * t + e.ph);
    c.draw_circle(p, 2.4f * e.r, with_alpha(GOLD, 0.15f * a));
    c.draw_circle(p, e.r, with_alpha(GOLD, a));
  }
}

void MainMenu::draw_logo(eng::Canvas& c) {
  const eng::TexturePtr tex = art(LOGO);
  // art() is called before the time check, so the logo is loaded on the first draw although it
  // appears at 0.15 s.
  if (!tex || _t < 0.15) return;
  const float t = static_cast<float>(_t);
  const float e = std::min((t - 0.15f) / 0.45f, 1.0f);
  const eng::Rect2 r = logo_rect();
  // The logo starts at 1.5 times its size, dips slightly below full size near the end (0.98 at e =
  // 0.8) and settles at exactly 1.
  const float k = 1 + 0.5f * std::pow(1 - e, 3.0f) - 0.04f * std::sin(PI * e);
  const eng::Vec2 centre = r.center() + eng::Vec2{0, 5 * std::sin(1.3f * t)};
  const eng::Rect2 dr{centre.x - r.w * k / 2, centre.y - r.h * k / 2, r.w * k, r.h * k};
  c.draw_texture_rect(tex, dr.grown(6), eng::Color{0, 0, 0, 0.35f * e});
  c.draw_texture_rect(tex, dr, eng::Color{1, 1, 1, e});
  const float phase = std::fmod(t, 4.0f);
  if (phase < 1) {
    const float x = -0.15f + 1.3f * phase;  // strip start, in logo widths
    // The glint crosses in the first second of every four. Its strip is cut to the logo's width,
    // and nothing is drawn while it is wholly outside: at phase 0 it spans -0.15 to -0.07, so b is
    // below a.
    const float a = std::max(0.0f, x), b = std::min(1.0f, x + 0.08f);
    if (b > a) {
      const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
      c.draw_texture_region(tex, {dr.x + a * dr.w, dr.y, (b - a) * dr.w, dr.h}, {a * tw, 0, (b - a) * tw, th},
                            eng::Color{2.2f, 2.0f, 1.6f, 0.55f * e});
    }
  }
}

void MainMenu::draw_badge(eng::Canvas& c, eng::Vec2 size) {
  const OnlineAccount& account = OnlineAccount::shared();
  const bool done = account.profile_done;
  std::string label = NO_PROFILE;
  // A profile with an empty name keeps the default label.
  if (done && !account.player_name().empty()) label = account.player_name();
  eng::TextStyle st;
  st.size = 30;
  // The text starts 106 units into the badge, after the avatar, so 150 leaves 44 on the right. The
  // rectangle is stored because pointer() tests it.
  const float w = c.measure_text(label, st) + 150;
  _badge = {size.x - 36 - w, 22, w, 84};
  eng::BoxStyle box;
  box.fill = with_alpha(NIGHT, _badge_hover ? 0.95f : 0.8f);
  box.border = _badge_hover ? GOLD : with_alpha(GOLD, 0.6f);
  box.border_width = _badge_hover ? 3.0f : 2.0f;
  box.corner_radius = 42;
  c.draw_style_box(_badge, box);
  const eng::Vec2 av{_badge.x + 54, _badge.y + 42};
  const long long avatar = done ? account.player_avatar() : 0;
  AvatarArt::draw(c, {av.x, av.y}, 31, avatar);
  _text(c, {av.x + 52, av.y + 11}, label, 30, done ? eng::Color{1, 1, 1} : GOLD, false);
}

void MainMenu::_draw_card(eng::Canvas& c, int i) {
  const auto idx = static_cast<std::size_t>(i);
  const MenuItem& item = ITEMS[idx];
  const float t = static_cast<float>(_t);
  const float z = _mobile ? 1.35f : 1.0f;
  // Cards enter 0.1 s apart: the first from 0.35 to 0.8 s, the seventh from 0.95 to 1.4 s.
  const float e = clamp01((t - 0.35f - 0.1f * static_cast<float>(i)) / 0.45f);
  if (e <= 0) {
    // Empty corners keep a card that has not entered out of hit tests and spark effects.
    _cards[idx].clear();
    return;
  }
  const float ee = 1 - std::pow(1 - e, 3.0f);
  const float s = _sel[idx];
  const bool pressed = _press > 0 && i == cursor;
  eng::Rect2 r = card_rect(i).grown(10 * s);
  if (pressed) r = r.grown(-8);
  r.y += (1 - ee) * 260;
  if (i == cursor && _shake > 0) {
    r.x += static_cast<float>(_rng.randf_range(-1, 1)) * 9 * _shake;
    r.y += static_cast<float>(_rng.randf_range(-1, 1)) * 9 * _shake;
  }
  const Quad q = quad_of(r);
  // Stores the corners as drawn this frame, with growth, slide and shake included, so a press
  // matches what is on screen.
  _cards[idx].assign(q.begin(), q.end());
  auto A = [ee](float a) { return a * ee; };

  c.draw_rect({r.x + 14, r.y + 18, r.w, r.h}, eng::Color{0, 0, 0, A(0.5f)});
  if (const eng::TexturePtr tex = art(item.art)) {
    const float iw = static_cast<float>(tex->width());
    const float cx = item.focus_x * iw + 0.02f * iw * std::sin(0.4f * t + 1.7f * static_cast<float>(i));
    float lum = lerp(0.62f, 1.05f, s) + (pressed ? 0.6f : 0.0f) + (_hover == i && i != cursor ? 0.08f : 0.0f);
    // The sway can take the zoom as low as 0.97 on an unselected card; _draw_cover() raises that
    // to 1.
    _draw_cover(c, tex, q, 1 + 0.12f * s + 0.03f * std::sin(0.6f * t + static_cast<float>(i)), cx, item.focus_y,
                eng::Color{lum, lum, lum * lerp(1.1f, 1.0f, s), ee});
  }
  c.draw_rect(r, eng::Color{0.34f, 0.34f, 0.38f, A(0.5f * (1 - s))});
  {
    const float mid = r.y + r.h / 2;
    const std::array<eng::Vec2, 4> low = {eng::Vec2{r.x, mid}, {r.right(), mid}, {r.right(), r.bottom()}, {r.x, r.bottom()}};
    const std::array<eng::Color, 4> cols = {with_alpha(NIGHT, 0), with_alpha(NIGHT, 0), with_alpha(NIGHT, A(0.88f)),
                                       with_alpha(NIGHT, A(0.88f))};
    const std::array<eng::Vec2, 4> uv{};
    c.draw_textured_polygon(low, uv, cols, nullptr);
  }
  // The moving strips run past the right edge and are cut here. The clip is popped before the
  // borders, whose thick lines extend outside the card.
  c.push_clip(r);
  if (s > 0.05f) {
    for (int k = 0; k < 5; ++k) {
      const float u = frac(1.6f * t + 0.23f * static_cast<float>(k) + 0.5f * static_cast<float>(i));
      const float bw = (k % 2 == 0 ? 0.012f : 0.022f) * r.w;
      if (bw < 0.5f) continue;
      c.draw_rect({r.x + u * r.w, r.y, bw, r.h}, with_alpha(item.accent, A(0.22f * s * std::sin(PI * u))));
    }
    // The sweep's phase runs to 1.6 but is drawn below 1 only, which leaves a pause of about 1.1 s
    // after each 1.8 s pass.
    const float u = std::fmod(0.55f * t, 1.6f);
    if (u < 1) c.draw_rect({r.x + u * r.w, r.y, 0.12f * r.w, r.h}, eng::Color{1, 1, 1, A(0.16f * s)});
  }
  const float f = _flash[idx];
  if (f > 0) {
    c.draw_rect({r.x + (1 - f) * r.w, r.y, 0.22f * r.w, r.h}, eng::Color{1, 1, 1, A(0.75f * f)});
    c.draw_rect(r, with_alpha(item.accent, A(0.35f * f * f)));
  }
  c.pop_clip();
  if (pressed) c.draw_rect(r, eng::Color{1, 1, 1, A(0.4f * static_cast<float>(_press / PRESS_TIME))});
  const std::array<eng::Vec2, 4> qa = q;
  if (s > 0) c.draw_polyline(qa, with_alpha(item.accent, A(0.35f * s)), 16 * s, true);
  c.draw_polyline(qa, with_alpha(GOLD, A(0.4f + 0.6f * s)), 2 + 3 * s, true);
  if (s > 0.05f) _draw_runner(c, q, A(s));

  char num[16];
  std::snprintf(num, sizeof num, "%02d", i + 1);
  _text(c, {r.x + 18 * z, r.y + 44 * z}, num, 26 * z, with_alpha(GOLD, A(0.5f + 0.5f * s)), false);

  const bool big = r.h > 380;
  eng::TextStyle probe;
  float title_size = (big ? lerp(58, 82, s) : lerp(42, 56, s)) * z;
  // Fitted again on every draw, because the wanted size grows with the selection and the card's
  // width changes with it.
  title_size = fit_title(title_size, r.w - 110, [&](float sz) {
    probe.size = sz;
    return c.measure_text(item.title, probe);
  });
  float desc_size = 24 * z;
  const auto lines = fit_desc(item.desc, r.w - 130, desc_size, 14 * z, [&](const std::string& l, float size) {
    probe.size = size;
    return c.measure_text(l, probe);
  });
  // A blank description has no lines; counting it as one keeps the title from being pushed down.
  const float nl = static_cast<float>(std::max<std::size_t>(1, lines.size()));
  // The title rises as the card is selected, to make room for the description. On a big card with
  // z = 1 and two lines of 24, it goes from 44 to 104 above the bottom, and the second line then
  // sits at 44.
  const float base = r.bottom() - (big ? 44.0f : 34.0f) * z - s * (30 * z + (desc_size + 6) * (nl - 1));
  const float tx = r.x + 26;
  const eng::Color tc{lerp(GOLD.r, 1.0f, s), lerp(GOLD.g, 0.97f, s), lerp(GOLD.b, 0.88f, s), A(lerp(0.9f, 1.0f, s))};
  _text(c, {tx, base}, item.title, title_size, tc, false);
  if (s > 0.05f) {
    float y = base + (30 + 10 * (1 - s)) * z;
    float x = tx - 6;
    for (const std::string& l : lines) {
      _text(c, {x, y}, l, desc_size, eng::Color{1, 1, 1, A(0.92f * s)}, false);
      y += desc_size + 6;
      x -= 6;
    }
  }
  if (s > 0.5f) {
    const float cx = r.right() - 40 + 6 * std::sin(6 * t);
    const float cy = r.y + r.h / 2 + 0.32f * r.h;
    const std::array<eng::Vec2, 3> tri = {eng::Vec2{cx - 28 * z, cy - 20 * z}, {cx, cy}, {cx - 28 * z, cy + 20 * z}};
    c.draw_polygon(tri, with_alpha(GOLD_HI, A(s)));
  }
}

void MainMenu::_draw_sub(eng::Canvas& c, eng::Vec2 size) {
  const float z = _mobile ? 1.35f : 1.0f;
  // Eases out over 0.3 s: halfway through, e is already 0.875.
  const float e = 1 - std::pow(1 - std::min(static_cast<float>(_sub_t) / 0.3f, 1.0f), 3.0f);
  c.draw_rect({0, 0, size.x, size.y}, eng::Color{0, 0, 0, 0.72f * e});
  _text(c, {size.x / 2, size.y * 0.2f}, "VERSUS", 70 * z, with_alpha(GOLD, e), true);
  const float m = _mobile ? 70.0f : 36.0f;
  // Both buttons are placed here and tested by pointer(), so their hit areas follow the current
  // window size.
  _sub_back = {m, 30, 280, 92};
  _sub_close = {size.x - m - 92, 30, 92, 92};
  eng::BoxStyle box;
  box.fill = with_alpha(NIGHT, 0.85f * e);
  box.border = with_alpha(GOLD, e);
  box.border_width = 3;
  box.corner_radius = 14;
  c.draw_style_box(_sub_back, box);
  c.draw_style_box(_sub_close, box);
  _text(c, {_sub_back.center().x, _sub_back.center().y + 13}, "◀ RETOUR", 38, with_alpha(GOLD, e), true);
  _text(c, {_sub_close.center().x, _sub_close.center().y + 18}, "✕", 52, eng::Color{1.0f, 0.45f, 0.4f, e}, true);

  const float pw = std::min(0.36f * size.x, 760.0f), ph = 0.5f * size.y, top = 0.3f * size.y;
  for (int i = 0; i < 2; ++i) {
    const auto idx = static_cast<std::size_t>(i);
    const bool hi = i == _sub_sel;
    eng::Rect2 r{i == 0 ? size.x / 2 - 30 - pw : size.x / 2 + 30, top, pw, ph};
    if (hi) r = r.grown(14);
    // The halves slide in from opposite sides, starting half a screen away and at rest when e
    // reaches 1.
    r.x += (i == 0 ? -1.0f : 1.0f) * (1 - e) * size.x / 2;
    const Quad q = quad_of(r);
    // Stored after the growth and the slide, so presses match the half as drawn.
    _sub_panels[idx].assign(q.begin(), q.end());
    const MenuChoice& ch = VS_CHOICES[idx];
    if (const eng::TexturePtr tex = art(ch.art)) {
      const float lum = hi ? 1.0f : 0.5f;
      _draw_cover(c, tex, q, hi ? 1.08f : 1.0f, 0.5f * static_cast<float>(tex->width()), 0.4f,
                  eng::Color{lum, lum, lum, e});
    }
    const float y0 = r.bottom() - 0.45f * r.h;
    const std::array<eng::Vec2, 4> low = {eng::Vec2{r.x, y0}, {r.right(), y0}, {r.right(), r.bottom()}, {r.x, r.bottom()}};
    const std::array<eng::Color, 4> cols = {with_alpha(NIGHT, 0), with_alpha(NIGHT, 0), with_alpha(NIGHT, 0.9f * e),
                                       with_alpha(NIGHT, 0.9f * e)};
    const std::array<eng::Vec2, 4> uv{};
    c.draw_textured_polygon(low, uv, cols, nullptr);
    const std::array<eng::Vec2, 4> qa = q;
    c.draw_polyline(qa, with_alpha(GOLD, hi ? e : 0.45f * e), hi ? 5.0f : 2.0f, true);
    if (hi) _draw_runner(c, q, e);
    _text(c, {r.x + 40, r.bottom() - 90 * z}, ch.title, 64 * z, with_alpha(hi ? GOLD_HI : GOLD, e), false);
    _text(c, {r.x + 40, r.bottom() - 40 * z}, ch.desc, 24 * z, eng::Color{1, 1, 1, 0.9f * e}, false);
  }
}

}  // namespace game
