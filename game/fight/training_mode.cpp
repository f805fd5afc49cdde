/*
 * Runs the training overlay: reads the keys and the pointer, keeps the menu's choices as indices
 * in one map, and draws the menus, readouts and trial panel over the fight. Each frame, process
 * samples the input, which moves a cursor, changes a setting or asks for a reset or a trial, then
 * queues a redraw. What touches the fighters mostly goes through change, so the fight scene can
 * run it between two ticks. The setup call must come first: it stores the fight's pointers and
 * ties the runner and the measurements together with callbacks. Opening the menu pauses the tree,
 * while this layer keeps running.
 */
#include "game/fight/training_mode.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/scene_tree.h"
#include "engine/core/utf8.h"
#include "engine/gui/canvas_painter.h"
#include "engine/input/input.h"
#include "engine/input/input_binding.h"
#include "engine/render/text_layout.h"
#include "engine/render/font.h"
#include "game/core/french.h"
#include "game/core/input_devices.h"
#include "engine/input/keys.h"
#include "engine/render/canvas.h"
#include "game/core/ui_kit.h"
#include "game/core/ui_sfx.h"
#include "game/fight/demo_controller.h"
#include "game/fight/stage.h"
#include "game/fight/trial_store.h"

namespace game::fight {

namespace {

constexpr int KEY_BACKSPACE = 42;
constexpr int KEY_ENTER = 40;  // the main Enter key, not the keypad's
constexpr eng::Color WHITE{1, 1, 1};
constexpr eng::Color VIOLET{0.75f, 0.55f, 1.0f};
constexpr eng::Color LATE_RED{1.0f, 0.45f, 0.4f};
constexpr float W = 1920, H = 1080;
constexpr int ALIGN_LEFT = 0, ALIGN_CENTER = 1, ALIGN_RIGHT = 2;
// The trial panel spans x 30 to 730. Its text runs from 50 to 710, and draw_readouts centres its
// lines in the space right of 730 while a trial is on.
constexpr float PANEL_X = 30, PANEL_W = 700, PANEL_RIGHT = PANEL_X + PANEL_W;

eng::Color alpha(eng::Color c, float a) { return {c.r, c.g, c.b, a}; }

void style_box(eng::Canvas& c, const eng::Rect2& r, eng::Color bg, eng::Color border, int width, int radius) {
  eng::CanvasPainter(c).style_box(r, UiKit::box(bg, border, width, radius));
}

// Zero takes a plus sign too: 3 gives "+3", 0 gives "+0" and -2 gives "-2", whose minus comes from
// to_string.
std::string signed_text(int v) { return (v >= 0 ? "+" : "") + std::to_string(v); }

}  // namespace

// Rows with values are settings, and the chosen index is what gets stored. The order of the values
// is therefore part of the logic: _apply casts the stance and guard indices straight to the
// dummy's enums, and index 0 of health and meter turns the refill on. Rows without values are
// actions that _menu_ok knows by key. A new action needs its own branch there, or it falls through
// to change_value, which divides by the number of values.
const std::vector<TrainingMode::Item>& TrainingMode::items() {
  static const std::vector<Item> ITEMS = {
      {"resume", "Reprendre", {}},
      {"trials", "Défis de combos", {}},
      {"trial_exit", "Quitter le défi", {}},
      {"stance",
       "Mannequin : action",
       {"Debout", "Accroupi", "Sauts", "Ordinateur facile", "Ordinateur normal", "Ordinateur difficile"}},
      {"guard", "Mannequin : garde", {"Aucune", "Toujours", "Après le 1er coup", "Aléatoire"}},
      {"health", "Vie", {"Recharge auto", "Normale"}},
      {"meter", "Jauge de super", {"Toujours pleine", "Normale"}},
      {"boxes", "Hitbox / hurtbox", {"Masquées", "Affichées"}},
      {"frames", "Données de frame", {"Affichées", "Masquées"}},
      {"inputs", "Historique des commandes", {"Affiché", "Masqué"}},
      {"reset_pos", "Position de reset", {"Centre", "Coin gauche", "Coin droit"}},
      {"reset", "Réinitialiser la position", {}},
      {"options", "Options du jeu", {}},
      {"select", "Choix du combattant", {}},
      {"menu", "Menu principal", {}},
  };
  return ITEMS;
}

// The map's keys are views of string literals, so they stay valid for the whole run. An unknown
// key gives an empty string, not null, so the result can be turned into a std::string without a
// check.
const char* TrainingMode::hint(std::string_view key) {
  static const std::map<std::string_view, const char*> HINTS = {
      {"resume", "Fermer le menu et reprendre l'entraînement."},
      {"trials", "Des défis de combos à réussir, du plus simple au plus difficile."},
      {"trial_exit", "Arrêter le défi en cours et revenir à l'entraînement libre."},
      {"stance", "Ce que fait le mannequin : rester debout, s'accroupir, sauter, ou se battre (ordinateur)."},
      {"guard", "Quand le mannequin garde : jamais, toujours, après le premier coup, ou au hasard."},
      {"health", "Recharge automatique : la vie se remplit seule pour enchaîner les essais."},
      {"meter", "Jauge de super toujours pleine pour s'entraîner aux ultimes."},
      {"boxes", "Montre les zones qui frappent (rouge) et les zones touchables (bleu)."},
      {"frames", "Affiche le démarrage, l'actif, le retour et l'avantage de chaque coup."},
      {"inputs", "Liste des dernières commandes tapées, avec la direction et les boutons."},
      {"reset_pos", "Où les combattants reviennent quand tu réinitialises : centre ou coin."},
      {"reset", "Remet tout le monde à sa place tout de suite (Retour arrière / Select)."},
      {"options", "Audio, affichage, commandes, stockage et aide."},
      {"select", "Changer de combattant."},
      {"menu", "Quitter l'entraînement et revenir au menu principal."},
  };
  auto it = HINTS.find(key);
  return it == HINTS.end() ? "" : it->second;
}

TrainingMode::TrainingMode() : eng::CanvasLayer(4, "TrainingMode") {
  // The menu pauses the tree, so a layer that paused with it could never read the key that closes
  // the menu.
  set_process_mode(ProcessMode::ALWAYS);
  // Every setting starts at its first listed value: standing dummy, no guard, refilled health and
  // meter, hidden boxes, readouts and history shown, centre reset.
  for (const char* k : SETTINGS) settings[k] = 0;
  surface_ = add<eng::Node2D>("Surface");
  surface_->on_draw = [this](eng::Canvas& c) { draw(c); };
}

TrainingMode::~TrainingMode() = default;

// Looks the key up with find rather than operator[], so reading an unknown setting gives 0 and
// adds no entry to the map.
int TrainingMode::setting(const std::string& key) const {
  auto it = settings.find(key);
  return it == settings.end() ? 0 : it->second;
}

void TrainingMode::setup(FightMatch& a_fight, Fighter& a_p1, Fighter& a_dummy, TrainingDummy& a_input,
                         Stage& a_stage) {
  // These are plain pointers to objects owned elsewhere, which must stay alive as long as the
  // overlay uses them.
  fight = &a_fight;
  p1 = &a_p1;
  dummy = &a_dummy;
  dummy_input = &a_input;
  stage = &a_stage;
  measure.attach(a_fight, a_p1, a_dummy);
  runner.setup(a_fight, a_p1, a_dummy, a_stage.width);
  // Called from inside a change or a tick: applied at once.
  runner.reset_choices = [this] {
    // Starting from a trial's needs, only the four choices that shape the fight go back to 0.
    // Boxes, frames, inputs and the reset position stay as the player set them.
    for (const char* k : {"stance", "guard", "health", "meter"}) settings[k] = 0;
    apply_now();
  };
  runner.clear_combo = [this] { measure.clear_combo(); };
  runner.use_demo_input = [this](bool on) { use_demo_input(on); };
  // These two hooks carry the fight's events to the trial: the measurements see a hit or a tick
  // first and pass it on. The callbacks capture this, so the overlay must stay at one address once
  // setup has run.
  measure.trial_hit = [this](const AttackData& data) { runner.trial_hit(data); };
  measure.trial_tick = [this] { runner.trial_tick(measure.tick()); };
  // Before the first tick: nothing runs yet to wait for.
  apply_now();
  trial_store::connect(runner);
}

// Swaps player 1's controller for the demonstration's and back. The player's own controller is
// held in _player_input meanwhile, so it must be taken out before the new one goes in. Without
// both hooks from the fight scene, nothing changes hands.
void TrainingMode::use_demo_input(bool on) {
  if (!take_p1_controller || !set_p1_controller) return;
  if (on) {
    _player_input = take_p1_controller();
    set_p1_controller(std::make_unique<DemoController>(runner));
  } else if (_player_input) {
    // The move leaves _player_input empty, so a second call with false finds nothing to give back
    // and does nothing.
    set_p1_controller(std::move(_player_input));
  }
}

std::string TrainingMode::menu_keys() {
  using D = InputDevices;
  return D::hint_keys(0, {"up", "down"}) + " : choisir   " + D::hint_keys(0, {"left", "right"}) + " : changer   " +
         D::hint_key(0, "lp") + " / Entrée : valider   " + D::hint_key(0, "mp") + " / Échap : fermer";
}

std::string TrainingMode::list_keys() {
  using D = InputDevices;
  return D::hint_keys(0, {"up", "down"}) + " : choisir   " + D::hint_key(0, "lp") + " / Entrée : lancer le défi   " +
         D::hint_key(0, "mp") + " / Échap : retour";
}

// The function may run after the caller has returned, so callers capture their arguments by value,
// as start_trial does with i. Without an edit hook it runs before change returns.
void TrainingMode::change(std::function<void()> fn) {
  if (edit) edit(std::move(fn));
  else fn();
}

void TrainingMode::start_trial(int i) {
  // Both calls sit in one change, so the measurements learn of the new positions in the same step
  // as the trial starts.
  change([this, i] {
    runner.start_trial(i);
    measure.positions_reset();
  });
}

void TrainingMode::start_demo() {
  change([this] {
    runner.start_demo();
    measure.positions_reset();
  });
}

void TrainingMode::_apply() {
  // The dummy's settings belong to its controller and the boxes are a view switch: at once. The
  // fighters' own switches wait for the tick.
  if (dummy_input) {
    dummy_input->stance = static_cast<TrainingDummy::Stance>(setting("stance"));
    dummy_input->guard = static_cast<TrainingDummy::Guard>(setting("guard"));
  }
  for (Fighter* f : {p1, dummy})
    if (f) f->show_boxes = setting("boxes") == 1;
  change([this] { apply_now(); });
}

// Writes every setting the dummy and the fighters hold, and can be repeated without harm since it
// only assigns. It also sets training on both fighters, so it has to run once at setup even if no
// choice is ever changed.
void TrainingMode::apply_now() {
  if (dummy_input) {
    dummy_input->stance = static_cast<TrainingDummy::Stance>(setting("stance"));
    dummy_input->guard = static_cast<TrainingDummy::Guard>(setting("guard"));
  }
  for (Fighter* f : {p1, dummy}) {
    if (!f) continue;
    f->training = true;
    // Index 0 means on for the two refills, while the boxes are on at index 1.
    f->refill_health = setting("health") == 0;
    f->refill_meter = setting("meter") == 0;
    f->show_boxes = setting("boxes") == 1;
  }
}

void TrainingMode::reset_position() {
  change([this] {
    // The setting is read when the change runs, not when the key was pressed.
    if (!fight || !p1 || !stage) return;
    std::array<int, 2> xs{};
    switch (setting("reset_pos")) {
      // In a corner, the second position is the stage's very edge and the first is CORNER_GAP
      // inside it. With a left edge at 100, the pair is 400 and 100.
      case 1: xs = {p1->stage_min_x + CORNER_GAP, p1->stage_min_x}; break;
      case 2: xs = {p1->stage_max_x - CORNER_GAP, p1->stage_max_x}; break;
      // The pair sits evenly around the middle: on a stage 2400 wide, 1200 - 210 and 1200 + 210
      // give 990 and 1410, which is RESET_GAP apart.
      default: xs = {stage->width / 2 - RESET_GAP / 2, stage->width / 2 + RESET_GAP / 2}; break;
    }
    fight->reset_positions(xs);
    // The combo and the advantage describe exchanges from before the reset, so they are cleared
    // with it.
    measure.clear_combo();
    measure.clear_advantage();
    measure.positions_reset();
  });
}

void TrainingMode::open_menu(bool on) {
  sound(on ? "confirm" : "back");
  menu_open = on;
  // The cursor returns to the first row on opening and on closing. Closing also drops the trials
  // list, so the next opening starts on the menu itself.
  cursor = 0;
  if (!on) list_open = false;
  if (eng::SceneTree* t = tree()) t->set_paused(on);
}

void TrainingMode::sound(const char* name) {
  if (UiSfx* s = UiSfx::find()) s->play(name);
}

// Checks that the action exists before asking for its state, and gives false when there is no
// current input.
bool TrainingMode::action_just(const char* action) {
  eng::Input* in = eng::Input::current();
  return in && in->exists(action) && in->is_action_just_pressed(action);
}

// Escape, Backspace, Enter and the pads' Start and Back are read from their state, each against
// its own last sample: a key counts once per press, however the frames and menus come and go.
// A key that went down and up again within this frame (a quick tap, the touch pause button's
// Escape) counts too: its state alone would never show it.
bool TrainingMode::key_just(int scancode) {
  eng::Input* in = eng::Input::current();
  const bool now = in && in->is_key_pressed(scancode);
  // Scancodes and pad buttons share this map: scancode 40 is stored as "40" and button 4 as
  // "joy4", so they cannot collide. A missing entry starts as false, so a key already down at its
  // first sample counts as a press.
  bool& prev = _keys_prev[std::to_string(scancode)];
  const bool just = (now && !prev) || (!now && in && in->is_key_just_pressed(scancode));
  prev = now;
  return just;
}

bool TrainingMode::pad_just(int button) {
  eng::Input* in = eng::Input::current();
  bool now = false;
  if (in)
    for (int pad : in->connected_pads()) now |= in->is_pad_button_pressed(pad, button);
  bool& prev = _keys_prev["joy" + std::to_string(button)];
  const bool just = now && !prev;
  prev = now;
  return just;
}

void TrainingMode::process(double /*delta*/) {
  // The options screen gets the tree's last_real_delta instead of this frame's delta, or 0 outside
  // a tree.
  options_.update(tree() ? tree()->last_real_delta() : 0);
  handle_keys();
  surface_->queue_redraw();
}

void TrainingMode::handle_keys() {
  // Sampled once, before the branches, and handed to the menu as a flag. One press therefore
  // either opens or closes, never both in the same frame.
  const bool request = key_just(eng::key::ESCAPE) || pad_just(static_cast<int>(eng::PadButton::START));
  if (menu_open) {
    menu_input(request);
  } else if (request) {
    open_menu(true);
  } else if (key_just(KEY_BACKSPACE) || pad_just(static_cast<int>(eng::PadButton::BACK))) {
    // During a trial, Backspace or Back starts the trial over, stopping a demonstration first. In
    // free training the same key resets the positions.
    if (runner.trial >= 0) {
      change([this] {
        runner.stop_demo();
        runner.restart_trial();
        measure.positions_reset();
      });
    } else {
      reset_position();
    }
  } else if (runner.trial >= 0) {
    // The heavy punch and heavy kick keys get these extra meanings only while a trial is on. The
    // next trial cannot be asked for while a demonstration runs.
    if (action_just("p1_hp")) {
      start_demo();
    } else if (action_just("p1_hk") && !runner.demo_running()) {
      change([this] {
        runner.next_trial();
        measure.positions_reset();
      });
    }
  }
}

void TrainingMode::menu_input(bool close_request) {
  // Blocking lasts a short while after the options close, so the press that closed them does not
  // also act on this menu.
  if (options_.blocking()) return;
  if (list_open) {
    list_input(close_request);
    return;
  }
  if (close_request || action_just("p1_mp") || action_just("p1_mk")) {
    open_menu(false);
    return;
  }
  const int n = static_cast<int>(items().size());
  if (action_just("p1_up")) {
    // Adding n before the modulo keeps the result positive: with 15 rows, up from row 0 gives (0 +
    // 14) % 15 = 14, the last row.
    cursor = (cursor + n - 1) % n;
    sound("move");
  } else if (action_just("p1_down")) {
    cursor = (cursor + 1) % n;
    sound("move");
  } else if ((action_just("p1_left") || action_just("p1_right")) &&
             !items()[static_cast<std::size_t>(cursor)].values.empty()) {
    sound("move");
    change_value(cursor, action_just("p1_left") ? -1 : 1);
  } else if (action_just("p1_lp") || action_just("p1_lk") || key_just(KEY_ENTER)) {
    _menu_ok();
  }
}

void TrainingMode::list_input(bool close_request) {
  const int n = combo_trials::trial_count();
  if (close_request || action_just("p1_mp") || action_just("p1_mk")) {
    // Going back from the list only hides it: the menu is still open underneath and the fight
    // stays paused.
    list_open = false;
  } else if (action_just("p1_up")) {
    list_cursor = (list_cursor + n - 1) % n;
    sound("move");
  } else if (action_just("p1_down")) {
    list_cursor = (list_cursor + 1) % n;
    sound("move");
  } else if (action_just("p1_lp") || action_just("p1_lk") || key_just(KEY_ENTER)) {
    pick_trial(list_cursor);
  }
}

void TrainingMode::pick_trial(int i) {
  list_open = false;
  // Closing the menu ends the pause before the trial is asked for.
  open_menu(false);
  start_trial(i);
}

// The row must have values, since their count is the divisor; both callers see to it.
void TrainingMode::change_value(int row, int step) {
  const Item& it = items()[static_cast<std::size_t>(row)];
  const int n = static_cast<int>(it.values.size());
  int& v = settings[it.key];
  // In C++ the remainder of a negative number is negative, hence the second step. For the six
  // stances, left from 0 gives -1 % 6 = -1, then (-1 + 6) % 6 = 5, the last one.
  v = ((v + step) % n + n) % n;
  _apply();
}

void TrainingMode::_menu_ok() {
  const std::string key = items()[static_cast<std::size_t>(cursor)].key;
  // These three rows end in open_menu(false), which plays its own "back" sound, so a confirm sound
  // would double it.
  if (key != "resume" && key != "trial_exit" && key != "reset") sound("confirm");
  if (key == "resume") {
    open_menu(false);
  } else if (key == "trial_exit") {
    runner.exit_trial();
    open_menu(false);
  } else if (key == "reset") {
    reset_position();
    open_menu(false);
  } else if (key == "options") {
    options_.open(*this);
  } else if (key == "select") {
    leave(SELECT_SCENE);
  } else if (key == "menu") {
    leave(MENU_SCENE);
  } else if (key == "trials") {
    list_open = true;
    // The list opens on the trial being played, or on the first one in free training.
    list_cursor = runner.trial >= 0 ? runner.trial : 0;
  } else {
    // The remaining rows are settings: confirming steps to the next value, just as right does.
    change_value(cursor, 1);
  }
}

void TrainingMode::leave(const char* scene) {
  eng::SceneTree* t = tree();
  // When the scene change is refused, the pause stays and the menu remains usable.
  if (!t || !t->change_scene(scene)) return;
  t->set_paused(false);
}

// With 15 rows the height is 110 + 46 * 15 = 800, so the box starts at x 580 and y 140. Its bottom
// at 940 leaves room for the hint box and the key line below, so each added row also squeezes
// those.
eng::Rect2 TrainingMode::menu_box() {
  const float h = ROW_BASELINE + ROW_H * static_cast<float>(items().size());
  return {(W - MENU_W) / 2, (H - h) / 2, MENU_W, h};
}

// Row 0 covers y 216 to 262 with the current 15 rows. Drawing and clicking use the same constants,
// so the highlighted band and the clickable area move together.
eng::Rect2 TrainingMode::row_rect(int i) {
  const eng::Rect2 b = menu_box();
  return {b.x, b.y + ROWS_TOP + ROW_H * static_cast<float>(i), b.w, ROW_H};
}

eng::Rect2 TrainingMode::list_box() {
  // Each tier counts as one extra line for its heading. This holds as long as the trials of a tier
  // stand next to each other in the table.
  const float h = 120 + LIST_PITCH * static_cast<float>(combo_trials::trial_count() + combo_trials::TIERS.size());
  return {(W - LIST_W) / 2, LIST_TOP, LIST_W, h};
}

// Walks the table from the start, adding one pitch per trial passed and one per heading met. Trial
// 0 lands at 8 + 100 + 32 = 140. Trial 1 lands at 172 in the same tier, or at 204 if it opens a
// new one.
float TrainingMode::list_baseline(int i) {
  float y = list_box().y + 100;
  int tier = -1;
  for (int k = 0; k <= i && k < combo_trials::trial_count(); ++k) {
    const int t = combo_trials::TRIALS[static_cast<std::size_t>(k)].tier;
    if (t != tier) {
      tier = t;
      y += LIST_PITCH;  // the tier's heading line comes first
    }
    if (k < i) y += LIST_PITCH;
  }
  return y;
}

eng::Rect2 TrainingMode::list_rect(int i) {
  const eng::Rect2 b = list_box();
  // The area starts 25 above the baseline and ends 7 below it, so the line of text sits inside: a
  // baseline of 140 gives 115 to 147.
  return {b.x, list_baseline(i) - LIST_PITCH * 25 / 32, b.w, LIST_PITCH};
}

void TrainingMode::input(eng::InputEvent& e) {
  if (!menu_open || options_.blocking()) return;
  if (e.type != eng::InputEvent::Type::MOUSE_BUTTON || !e.pressed || e.button != 1) return;
  // Marked as handled before any hit test, so a click that misses every row is also kept from the
  // rest of the game.
  e.handled = true;
  if (list_open) {
    for (int i = 0; i < combo_trials::trial_count(); ++i) {
      if (!list_rect(i).has_point({e.x, e.y})) continue;
      // A first click selects a row and a click on the selected row confirms it, so the hint can
      // be read before acting.
      if (i == list_cursor) {
        pick_trial(i);
      } else {
        list_cursor = i;
        sound("move");
      }
      return;
    }
    // No trial was hit. Headings are not part of any trial's area, so a click on one closes the
    // list as well.
    list_open = false;
    return;
  }
  const int n = static_cast<int>(items().size());
  for (int i = 0; i < n; ++i) {
    if (!row_rect(i).has_point({e.x, e.y})) continue;
    if (i == cursor) {
      _menu_ok();
    } else {
      cursor = i;
      sound("move");
    }
    return;
  }
  // A click on the title or the hint box counts as outside the rows and closes the menu too.
  open_menu(false);
}

// ---- drawing ----------------------------------------------------------------------------

TrainingMode::Fitted TrainingMode::fit(const std::string& s, float size, float min_size, float room, int max_lines) {
  Fitted out;
  const eng::FontPtr font = eng::default_font();
  // Matches the outline of 6 set in text(): a room of 720 leaves 708 for the letters. The two
  // values must change together.
  const float inner = room - 2 * 6;  // the outline on both ends
  for (out.size = size;; out.size -= 1) {
    out.lines = font ? eng::wrap_text(*font, s, out.size, inner) : std::vector<std::string>{s};
    bool fits = static_cast<int>(out.lines.size()) <= max_lines;
    // Lines are measured after wrapping, so one that is still too wide also forces a smaller size.
    // Without a font nothing is measured and the text stays on one line.
    for (const std::string& l : out.lines) fits = fits && (!font || eng::measure_text_width(*font, l, out.size) <= inner);
    // The loop ends at the smallest size even when the text still does not fit, and returns what
    // wrapping gave there.
    if (fits || out.size - 1 < min_size) return out;
  }
}

void TrainingMode::text(eng::Canvas& c, float x, float y, const std::string& s, float size, eng::Color color,
                        int align) {
  if (s.empty()) return;
  eng::TextStyle st;
  st.size = size;
  st.color = color;
  st.align = align == ALIGN_CENTER ? eng::HAlign::CENTER : align == ALIGN_RIGHT ? eng::HAlign::RIGHT : eng::HAlign::LEFT;
  st.outline = 6;
  st.outline_color = {0, 0, 0, 0.85f};
  c.draw_text({x, y}, s, st);
}

void TrainingMode::draw(eng::Canvas& c) {
  // The menu's own key line takes the bottom of the screen while it is open.
  if (!menu_open)
    text(c, W / 2, 1050, "ENTRAÎNEMENT   ·   Échap / Start : menu   ·   Retour arrière / Select : reset position", 18,
         DIM, ALIGN_CENTER);
  // The trial panel and the input history share the left side of the screen, so only one of them
  // is drawn.
  if (runner.current())
    draw_panel(c);
  else
    draw_history(c);
  draw_readouts(c);
  if (menu_open) list_open ? draw_list(c) : draw_menu(c);
}

void TrainingMode::draw_history(eng::Canvas& c) {
  // Index 0 is "shown" here and for the frame data, the reverse of the boxes setting.
  if (setting("inputs") != 0) return;
  const auto& rows = measure.history();
  c.draw_rect({30, 250, 190, 30 + 30.0f * TrainingMeasure::HISTORY}, {0, 0, 0, 0.45f});
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const float y = 280 + 30.0f * static_cast<float>(i);
    char count[8];
    std::snprintf(count, sizeof count, "%2d", rows[i].count);
    text(c, 45, y, count, 18, DIM, ALIGN_LEFT);
    text(c, 85, y, TrainingMeasure::arrow(rows[i].numpad), 24, i == 0 ? WHITE : DIM, ALIGN_LEFT);
    text(c, 120, y, rows[i].buttons, 18, GOLD, ALIGN_LEFT);
  }
}

void TrainingMode::draw_readouts(eng::Canvas& c) {
  if (setting("frames") == 0) {
    // A trial's panel takes the left of the screen: the readouts centre on what is left of it.
    const float cx = runner.current() ? (PANEL_RIGHT + W) / 2 : W / 2;
    if (!measure.advantage_text().empty())
      text(c, cx, 210, "Avantage : " + measure.advantage_text(), 26, WHITE, ALIGN_CENTER);
    if (const AttackData* m = measure.last_move()) {
      const std::string line = eng::utf8::to_upper(m->display_name) + "   démarrage " + std::to_string(m->startup) +
                               " · actif " + std::to_string(m->active) + " · récupération " +
                               std::to_string(m->recovery) + "   touché " + signed_text(m->on_hit) + " · gardé " +
                               signed_text(m->on_block);
      text(c, cx, 244, line, 18, DIM, ALIGN_CENTER);
    }
  }
  // The combo and the coach's line stay visible when the frame data is hidden, as that setting
  // covers only the block above.
  if (measure.combo_shown()) {
    const int hits = measure.combo_hits();
    text(c, W - 60, 330, std::to_string(hits) + " COUP" + (hits > 1 ? "S" : ""), 46, GOLD, ALIGN_RIGHT);
    text(c, W - 60, 372, std::to_string(measure.combo_damage()) + " dégâts", 26, WHITE, ALIGN_RIGHT);
  }
  if (measure.coach_shown())
    text(c, W - 60, 410, measure.coach_text(), 22, measure.coach() == TrainingMeasure::Coach::LATE ? LATE_RED : VIOLET,
         ALIGN_RIGHT);
}

void TrainingMode::draw_menu(eng::Canvas& c) {
  c.draw_rect({0, 0, W, H}, {0.02f, 0.01f, 0.06f, 0.7f});
  const eng::Rect2 b = menu_box();
  style_box(c, b, {0.04f, 0.03f, 0.1f, 0.96f}, GOLD, 3, 20);
  text(c, W / 2, b.y + 58, "MENU D'ENTRAÎNEMENT", 34, GOLD, ALIGN_CENTER);
  const auto& rows = items();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int row = static_cast<int>(i);
    const bool selected = row == cursor;
    const float top = b.y + ROWS_TOP + ROW_H * static_cast<float>(i);
    const eng::Rect2 band{b.x + 14, top + 2, b.w - 28, 42};
    if (selected)
      style_box(c, band, alpha(GOLD, 0.2f), alpha(GOLD, 0.8f), 2, 10);
    else if (i % 2 == 0)
      c.draw_rect(band, {1, 1, 1, 0.025f});
    const float y = b.y + ROW_BASELINE + ROW_H * static_cast<float>(i);
    text(c, b.x + 40, y, rows[i].label, 24, selected ? WHITE : DIM, ALIGN_LEFT);
    if (!rows[i].values.empty()) {
      // Keeps the index inside the list of values whatever the map holds; the stored setting is
      // not changed.
      const int v = std::clamp(setting(rows[i].key), 0, static_cast<int>(rows[i].values.size()) - 1);
      const std::string value = rows[i].values[static_cast<std::size_t>(v)];
      text(c, b.x + b.w - 40, y, selected ? "◀  " + value + "  ▶" : value, 24, GOLD, ALIGN_RIGHT);
    }
  }
  const eng::Rect2 hint_box{b.x, b.y + b.h + 18, b.w, 62};
  style_box(c, hint_box, {0.03f, 0.02f, 0.09f, 0.82f}, alpha(GOLD, 0.4f), 2, 14);
  // One line at 20 when it fits, else two smaller lines inside the box.
  const Fitted h = fit(hint(rows[static_cast<std::size_t>(cursor)].key), 20, 14, hint_box.w - 40, 2);
  const float step = h.size + 4;
  // Centres the block of lines around one baseline. One line at 20 sits at 39 below the box's top;
  // two lines at 16 have a step of 20 and sit at 29 and 49.
  float hy = hint_box.y + 39 - step * 0.5f * static_cast<float>(h.lines.size() - 1);
  for (const std::string& l : h.lines) {
    text(c, W / 2, hy, l, h.size, WHITE, ALIGN_CENTER);
    hy += step;
  }
  text(c, W / 2, hint_box.y + hint_box.h + 36, menu_keys(), 18, DIM, ALIGN_CENTER);
}

}  // namespace game::fight

namespace game::fight {

void TrainingMode::draw_list(eng::Canvas& c) {
  static constexpr eng::Color GREEN{0.5f, 1.0f, 0.55f};
  c.draw_rect({0, 0, W, H}, {0.02f, 0.01f, 0.06f, 0.72f});
  const eng::Rect2 b = list_box();
  style_box(c, b, {0.04f, 0.03f, 0.1f, 0.96f}, GOLD, 3, 20);
  text(c, W / 2, b.y + 55, "DÉFIS DE COMBOS · KOR BELAM", 32, GOLD, ALIGN_CENTER);
  int tier = -1;
  for (int i = 0; i < combo_trials::trial_count(); ++i) {
    const combo_trials::Trial& t = combo_trials::TRIALS[static_cast<std::size_t>(i)];
    const float y = list_baseline(i);
    if (t.tier != tier) {
      tier = t.tier;
      // The heading goes in the pitch that list_baseline left free above the tier's first trial.
      text(c, b.x + 30, y - LIST_PITCH, std::string(combo_trials::TIERS[static_cast<std::size_t>(tier)]), 18, VIOLET,
           ALIGN_LEFT);
    }
    const bool selected = i == list_cursor;
    if (selected) {
      const eng::Rect2 r = list_rect(i);
      style_box(c, {r.x + 14, r.y + 1, r.w - 28, r.h - 2}, alpha(GOLD, 0.2f), alpha(GOLD, 0.7f), 2, 10);
    }
    text(c, b.x + 60, y, std::to_string(i + 1) + ". " + std::string(t.name), 22, selected ? WHITE : DIM, ALIGN_LEFT);
    // Success is looked up by the trial's name, not its index, so names must be unique or two
    // trials would share the mark.
    if (runner.completed.count(std::string(t.name)))
      text(c, b.x + b.w - 40, y, "✓ réussi", 20, GREEN, ALIGN_RIGHT);
    else
      text(c, b.x + b.w - 40, y, count_text(static_cast<long long>(t.steps.size()), "coup", "coups"), 20, DIM, ALIGN_RIGHT);
  }
  text(c, W / 2, b.y + b.h + 36,
       count_text(trial_store::completed_count(runner.completed), "défi réussi", "défis réussis") + " sur " +
           std::to_string(combo_trials::trial_count()),
       22, GOLD, ALIGN_CENTER);
  text(c, W / 2, b.y + b.h + 70, list_keys(), 18, DIM,
       ALIGN_CENTER);
}

void TrainingMode::draw_panel(eng::Canvas& c) {
  static constexpr eng::Color GREEN{0.5f, 1.0f, 0.55f};
  static constexpr eng::Color SALMON{1.0f, 0.6f, 0.5f};
  const combo_trials::Trial* t = runner.current();
  if (!t || !p1) return;
  const int n = static_cast<int>(t->steps.size());
  // Grows by 40 per step: five steps give a height of 350 and a bottom at 500. The last step is
  // then at 422, the tip at 450 and the keys at 480.
  const eng::Rect2 panel{PANEL_X, 150, PANEL_W, 150 + 40.0f * static_cast<float>(n)};
  eng::BoxStyle st;
  st.fill = {0.02f, 0.03f, 0.1f, 0.78f};
  st.border = alpha(GOLD, 0.6f);
  st.border_width = 2;
  c.draw_style_box(panel, st);
  const bool done = runner.completed.count(std::string(t->name)) > 0;
  text(c, 50, 185,
       "DÉFI " + std::to_string(runner.trial + 1) + " / " + std::to_string(combo_trials::trial_count()) + "  ·  " +
           std::string(combo_trials::TIERS[static_cast<std::size_t>(t->tier)]),
       18, DIM, ALIGN_LEFT);
  text(c, 50, 220, std::string(t->name) + (done ? "   ✓" : ""), 30, GOLD, ALIGN_LEFT);
  for (int i = 0; i < n; ++i) {
    const std::string_view key = t->steps[static_cast<std::size_t>(i)];
    const AttackData* m = combo_trials::move(p1->content(), key);
    // A step whose move is not found in player 1's content shows its raw key instead of a name.
    const std::string name = m ? m->display_name : std::string(key);
    const float y = 262 + 40.0f * static_cast<float>(i);
    // trial_step is the number of steps already matched, so lower indices are done and the equal
    // one is next. Once it reaches n, no step carries the arrow.
    const bool matched = i < runner.trial_step;
    const bool next = i == runner.trial_step;
    const char* mark = matched ? "✓ " : next ? "▶ " : "· ";
    text(c, 50, y, mark + name, 22, matched ? GREEN : next ? WHITE : DIM, ALIGN_LEFT);
    text(c, 710, y, combo_trials::notation(p1->content(), key), 22, matched ? GREEN : GOLD, ALIGN_RIGHT);
  }
  const float bottom = panel.y + panel.h;
  const Fitted tip = fit(std::string(t->tip), 16, 12, TIP_ROOM, 1);
  // Only the first fitted line is drawn, since the panel has a single line of room for the tip.
  text(c, 50, bottom - 50, tip.lines.empty() ? std::string() : tip.lines.front(), tip.size, DIM, ALIGN_LEFT);
  text(c, 50, bottom - 20, "O : démonstration   ·   L : défi suivant   ·   Retour arrière : recommencer", 16, DIM,
       ALIGN_LEFT);
  if (!runner.trial_msg.empty()) {
    // Success is shown large and green. Other messages are smaller, gold during a demonstration
    // and salmon while the player is trying.
    if (runner.trial_done)
      text(c, W / 2, 300, runner.trial_msg, 44, GREEN, ALIGN_CENTER);
    else
      text(c, W / 2, 300, runner.trial_msg, 26, runner.demo_running() ? GOLD : SALMON, ALIGN_CENTER);
  }
}

}  // namespace game::fight
