/*
 * Runs the steps between arcade fights. The match_end handler only notes who won and starts a
 * wait; process() counts it down and calls ladder_step(), which loads the next fight or pauses the
 * tree and opens the continue or ending screen. From then on run_screen() counts that screen's
 * time and reads presses until leave() changes the scene. The stage reached is kept in
 * GameSettings, so the overlay of the next fight scene picks up the run where this one left it.
 */
#include "game/fight/arcade_mode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/scene_tree.h"
#include "engine/gui/canvas_painter.h"
#include "engine/input/input.h"
#include "engine/render/node2d.h"
#include "game/combat/fighter_def.h"
#include "game/core/game_settings.h"
#include "game/core/pref.h"
#include "game/fight/fight_hud.h"
#include "game/core/ui_kit.h"
#include "game/core/ui_sfx.h"

namespace game::fight {

namespace {

constexpr eng::Color GOLD = UiKit::GOLD;
constexpr eng::Color OUTLINE{0.02f, 0.02f, 0.05f, 0.95f};
constexpr eng::Color LATE{1.0f, 0.4f, 0.3f};
constexpr float PI = 3.14159265358979f;

// Centred on `at` with a dark outline; made smaller when it would be wider than `max_width`.
void text(eng::Canvas& c, eng::Vec2 at, const std::string& s, float size, eng::Color col, float max_width = 1160) {
  eng::TextStyle st;
  st.size = size;
  const float w = c.measure_text(s, st);
  // One proportional shrink, rounded down: size 72 measured at 1450 wide becomes floor(72 * 1160 /
  // 1450) = 57. The outline below is worked out from the reduced size, with a floor of 3 for small
  // text.
  if (w > max_width) st.size = std::floor(size * max_width / w);
  st.color = col;
  st.align = eng::HAlign::CENTER;
  st.outline = std::max(3.0f, st.size / 12);
  st.outline_color = OUTLINE;
  c.draw_text(at, s, st);
}

// The stage as an index the tables can take: a run never goes below fight 1.
int stage_index() { return std::max(0, GameSettings::arcade_stage); }

}  // namespace

ArcadeMode::ArcadeMode() : eng::CanvasLayer(4, "ArcadeMode") {
  // The continue and ending screens pause the tree, and their countdowns and presses must go on
  // running meanwhile.
  set_process_mode(ProcessMode::ALWAYS);
  surface_ = add<eng::Node2D>("Surface");
  surface_->on_draw = [this](eng::Canvas& c) { draw(c); };
}

Level ArcadeMode::opponent_level() {
  // Stages beyond the table keep its last level: stage 1 gives HARD, stage 3 and above give
  // EXPERT.
  return LEVELS[static_cast<std::size_t>(std::min(stage_index(), static_cast<int>(LEVELS.size()) - 1))];
}

int ArcadeMode::opponent_palette() {
  // Player 1's palette is left out so that the two fighters never share one. With four palettes
  // and player 1 on 1, the list is 0, 2, 3: stage 1 gets 2 and stage 3 wraps round to 0. The
  // modulo needs a list that is not empty, so PALETTE_COUNT must be at least 2.
  std::vector<int> free;
  for (int i = 0; i < GameSettings::PALETTE_COUNT; ++i)
    if (i != GameSettings::p1_palette_index()) free.push_back(i);
  return free[static_cast<std::size_t>(stage_index()) % free.size()];
}

std::string ArcadeMode::portrait_folder() {
  // The clamped key: a stray value never becomes part of a path.
  const std::string key = GameSettings::p1_char.empty() ? std::string(GameSettings::DEFAULT_CHAR) : GameSettings::p1_key();
  return FighterDef::folder_name(key);
}

std::string ArcadeMode::fallen_line(int stage) {
  char buf[96];
  // Stages count from 0 and the player reads them from 1.
  std::snprintf(buf, sizeof buf, "Tu es tombé au combat %d sur %d", stage + 1, GameSettings::ARCADE_STAGES);
  return buf;
}

std::string ArcadeMode::beaten_line() {
  char buf[96];
  std::snprintf(buf, sizeof buf, "Tu as vaincu les %d adversaires !", GameSettings::ARCADE_STAGES);
  return buf;
}

void ArcadeMode::setup(FightMatch& fight, const Fighter& p1) {
  // Kept as an address to compare with the winner, so it must be the very Fighter object the match
  // reports, not a copy.
  p1_ = &p1;
  rounds_ = fight.rounds_to_win;
  // The ladder decides what follows the match, so the match must not start another one by itself.
  fight.auto_rematch = false;
  fight.match_end.connect([this, token = track_token()](Fighter& winner) {
    // The handler holds a bare this and sits in the match's signal; the token makes it do nothing
    // once the overlay is gone.
    if (!eng::token_alive(token)) return;
    p1_won_ = &winner == p1_;
    wait_ = AFTER_MATCH;
  });
}

void ArcadeMode::input(eng::InputEvent& e) {
  // Presses made during the fight are dropped, so an earlier tap cannot accept the continue offer
  // when it opens.
  if (screen_ == Screen::FIGHT || !e.pressed) return;
  // Buttons and fingers only: the wheel arrives as its own kind of event.
  if (e.type == eng::InputEvent::Type::MOUSE_BUTTON || e.type == eng::InputEvent::Type::TOUCH) tap_pending_ = true;
}

void ArcadeMode::process(double delta) {
  // Once a scene change is under way, nothing here may advance the ladder or ask for another
  // scene.
  if (!tree() || left_ || tree()->has_pending_scene_change()) return;
  // Zero or less means no wait is running. The count crosses zero once per match end, so
  // ladder_step() runs once for it.
  if (wait_ > 0) {
    wait_ -= delta;
    if (wait_ <= 0) ladder_step();
  }
  // Tested again because ladder_step() may just have left the scene.
  if (!left_) run_screen(delta);
  surface_->queue_redraw();
}

void ArcadeMode::ladder_step() {
  if (p1_won_) {
    // Raised before the test: with four stages, winning at stage 3 makes it 4 and opens the
    // ending. A defeat leaves the number alone, so continuing replays the same fight.
    ++GameSettings::arcade_stage;
    if (GameSettings::arcade_stage >= GameSettings::ARCADE_STAGES) {
      const std::string path = "assets/characters/" + portrait_folder() + "/portrait.png";
      // A missing portrait stays null, and draw_ending() then centres its texts on the card.
      portrait_ = eng::texture_exists(path) ? eng::load_texture(path) : nullptr;
      screen_ = Screen::ENDING;
      countdown_ = END_TIME;
      tree()->set_paused(true);
      return;
    }
    const auto stage = static_cast<std::size_t>(GameSettings::arcade_stage);
    // If the list of opponents is shorter than the ladder, the current opponent is kept.
    if (stage < GameSettings::arcade_opponents.size()) GameSettings::set_p2_char(GameSettings::arcade_opponents[stage]);
    leave(GameSettings::fight_scene());
    return;
  }
  screen_ = Screen::CONTINUE;
  countdown_ = CONTINUE_TIME;
  tree()->set_paused(true);
}

void ArcadeMode::run_screen(double delta) {
  switch (screen_) {
    case Screen::FIGHT:
      break;
    case Screen::CONTINUE:
      countdown_ -= delta;
      // The press is looked at before the time limit, so one that comes on the last frame still
      // wins the continue.
      if (press_test()) {
        if (auto* sfx = dynamic_cast<UiSfx*>(tree()->root()->find("UiSfx"))) sfx->play("confirm");
        leave(GameSettings::fight_scene());
      } else if (countdown_ <= 0) {
        screen_ = Screen::GAME_OVER;
        countdown_ = GAME_OVER_TIME;
      }
      break;
    case Screen::GAME_OVER:
      countdown_ -= delta;
      if (countdown_ <= 0) leave(MENU_SCENE);
      break;
    case Screen::ENDING:
      countdown_ -= delta;
      // END_TIME - ENDING_GUARD is 28.5, so presses are not looked at until the screen has been up
      // for 1.5 s. Without one, the menu follows after 30 s.
      if (countdown_ <= 0 || (countdown_ < END_TIME - ENDING_GUARD && press_test())) leave(MENU_SCENE);
      break;
  }
}

bool ArcadeMode::press_test() {
  if (tap_pending_) {
    // Using up the tap makes it count for one answer only.
    tap_pending_ = false;
    return true;
  }
  eng::Input* in = eng::Input::current();
  if (!in) return false;
  for (const char* a : {"p1_lp", "p1_lk", "p1_mp", "p1_mk"})
    if (in->exists(a) && in->is_action_just_pressed(a)) return true;
  return in->is_key_pressed(ENTER_SCANCODE);
}

void ArcadeMode::leave(const std::string& scene) {
  // Whoever paused unpauses before the fight scene goes.
  if (!tree()->change_scene(scene)) return;
  left_ = true;
  tree()->set_paused(false);
}

// ---- drawing ----------------------------------------------------------------------------

void ArcadeMode::draw_markers(eng::Canvas& c, eng::Vec2 center) const {
  const int n = GameSettings::ARCADE_STAGES;
  for (int i = 0; i < n; ++i) {
    // Centres the row for odd and even counts alike: four markers sit at -96, -32, 32 and 96 from
    // the centre.
    const eng::Vec2 p{center.x + (static_cast<float>(i) - static_cast<float>(n - 1) / 2) * MARKER_GAP, center.y};
    c.draw_circle(p, 22, {0.05f, 0.04f, 0.08f, 0.92f}, 40);
    c.draw_arc(p, 21, 0, 2 * PI, 40, GOLD, 2);
    // A disc marks a fight won and a thick ring the current one; later fights keep the bare frame.
    // On the ending the stage equals the count, so all are discs.
    if (i < GameSettings::arcade_stage) c.draw_circle(p, 13, GOLD, 32);
    else if (i == GameSettings::arcade_stage) c.draw_arc(p, 12, 0, 2 * PI, 32, GOLD, 4);
  }
}

void ArcadeMode::draw(eng::Canvas& c) {
  // This also covers the wait after the match, as the screen only changes in ladder_step().
  if (screen_ == Screen::FIGHT) {
    // Under the round timer and the round diamonds, whatever the HUD's scale.
    const FightHud::TopEdge edge = FightHud::top_edge(rounds_, Pref::get_real("hud_scale"));
    text(c, {960, edge.ladder_word_y}, "ARCADE", 22, UiKit::DIM);
    draw_markers(c, {960, edge.ladder_y});
    return;
  }
  c.draw_rect({0, 0, 1920, 1080}, {0.01f, 0.01f, 0.02f, 0.78f});
  eng::CanvasPainter painter(c);
  painter.style_box(CARD, UiKit::box({0.05f, 0.045f, 0.09f, 0.97f}, GOLD, 3, 18));
  switch (screen_) {
    case Screen::CONTINUE:
      draw_continue(c);
      break;
    case Screen::GAME_OVER:
      draw_game_over(c);
      break;
    case Screen::ENDING:
      draw_ending(c);
      break;
    case Screen::FIGHT:
      break;
  }
}

void ArcadeMode::draw_continue(eng::Canvas& c) {
  const float cx = CARD.x + CARD.w / 2;
  text(c, {cx, CARD.y + 96}, CONTINUE_TITLE, 72, GOLD);
  const eng::Vec2 ring{cx, CARD.y + 270};
  const float radius = 105;
  c.draw_arc(ring, radius, 0, 2 * PI, 64, {1, 1, 1, 0.12f}, 14);
  const double frac = std::clamp(countdown_ / CONTINUE_TIME, 0.0, 1.0);
  if (frac > 0) {
    // Angle -PI / 2 is the top of the ring. With 5 s left half of it remains, and from 3 s down it
    // turns to LATE.
    const float start = -PI / 2;
    c.draw_arc(ring, radius, start, start + 2 * PI * static_cast<float>(frac), 64, frac > 0.3 ? GOLD : LATE, 14);
  }
  // Rounded up, so 9.2 shows 10 and 0.4 shows 1; the lower bound keeps 0 from appearing.
  const int seconds = std::clamp(static_cast<int>(std::ceil(countdown_)), 1, static_cast<int>(CONTINUE_TIME));
  text(c, {ring.x, ring.y + 38}, std::to_string(seconds), 110, eng::colors::WHITE);
  text(c, {cx, CARD.y + 460}, CONTINUE_HINT, 32, eng::colors::WHITE);
  draw_markers(c, {cx, CARD.y + CARD.h - 70});
}

void ArcadeMode::draw_game_over(eng::Canvas& c) {
  const float cx = CARD.x + CARD.w / 2;
  text(c, {cx, CARD.y + 220}, GAME_OVER_TITLE, 120, GOLD);
  text(c, {cx, CARD.y + 320}, fallen_line(GameSettings::arcade_stage), 40, eng::colors::WHITE);
  text(c, {cx, CARD.y + 390}, GAME_OVER_BACK, 30, UiKit::DIM);
  draw_markers(c, {cx, CARD.y + CARD.h - 70});
}

void ArcadeMode::draw_ending(eng::Canvas& c) {
  float cx = CARD.x + CARD.w / 2;
  float room = CARD.w - 80;
  // The height is tested because it divides the width just below.
  if (portrait_ && portrait_->height() > 0) {
    const float w = PORTRAIT_HEIGHT * static_cast<float>(portrait_->width()) / static_cast<float>(portrait_->height());
    const eng::Rect2 r{CARD.x + 20, CARD.y + (CARD.h - PORTRAIT_HEIGHT) / 2, w, PORTRAIT_HEIGHT};
    c.draw_rect(r, {0.1f, 0.08f, 0.14f, 1});
    c.draw_texture_rect(portrait_, r);
    c.draw_rect_outline(r, GOLD, 3);
    // Text is centred on cx, so its room is twice the shorter distance to a side. With a frame 400
    // wide, cx is 1150, the left side allows 2 * (1150 - 784) = 732 and the right 2 * (1556 -
    // 1150) = 812, so 732 is used.
    cx += ENDING_TEXT_SHIFT;
    // The texts stay clear of the frame on their left.
    room = std::min(2 * (cx - (r.x + r.w + 24)), 2 * (CARD.x + CARD.w - 24 - cx));
  }
  text(c, {cx, CARD.y + 130}, ENDING_TITLE, 76, GOLD, room);
  text(c, {cx, CARD.y + 230}, beaten_line(), 40, eng::colors::WHITE, room);
  text(c, {cx, CARD.y + 310}, ENDING_THANKS, 40, GOLD, room);
  text(c, {cx, CARD.y + 380}, ENDING_MODES, 30, eng::colors::WHITE, room);
  text(c, {cx, CARD.y + CARD.h - 48}, ENDING_HINT, 24, UiKit::DIM, room);
}

}  // namespace game::fight
