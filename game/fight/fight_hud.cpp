/*
 * Turns the state of a running fight into the overlay drawn above it: life and super bars, names,
 * timer, round diamonds, combos, damage numbers, inputs and banners. advance() does the
 * timekeeping: it compares health with the previous call, ages what is on show and moves the
 * banners on, while draw() paints from that state and moves no timer. Hits arrive between the two
 * through the match's hit_landed signal, which the first advance() with a match connects. The
 * combos are indexed by the attacker's side, but health, ghosts and damage numbers by the side
 * that was hurt. Pictures go through a small cache, and the static helpers hold the layout and
 * easing sums.
 */
#include "game/fight/fight_hud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/render/canvas.h"
#include "game/core/name_logos.h"
#include "game/core/pref.h"

namespace game::fight {

namespace {

float clamp01(double v) { return static_cast<float>(std::clamp(v, 0.0, 1.0)); }

// The weight is not clamped, so callers keep it within 0 to 1; the pulses do so with 0.5 + 0.5 *
// sin.
eng::Color lerp(const eng::Color& a, const eng::Color& b, double w) {
  const auto f = static_cast<float>(w);
  return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
}

// Without a fighter, or with a maximum of zero or less, life reads as full and the meter as empty,
// which also avoids a division by zero. The result itself is not clamped: 250 health of 1000 gives
// 0.25.
double ratio(const Fighter* f, bool meter) {
  if (!f) return meter ? 0.0 : 1.0;
  const FighterContent& c = f->content();
  const int full = meter ? c.max_meter : c.max_health;
  if (full <= 0) return meter ? 0.0 : 1.0;
  return static_cast<double>(meter ? f->meter : f->health) / full;
}

// The combo counter's size at rest, how much its pop grows it, and the steps its glyphs are
// made at (each made size is a set of glyphs kept for the whole match).
constexpr float COMBO_SIZE = 96, COMBO_POP = 1.35f, COMBO_STEP = 16;

}  // namespace

FightHud::FightHud() : eng::Node2D("FightHud") {}

// The setting callback, when one is set, replaces the stored preferences for every key, not just
// for those it knows.
double FightHud::setting_or(const char* key) const {
  if (setting) return setting(key);
  return Pref::get_real(key);
}

eng::TexturePtr FightHud::image(const std::string& key) const {
  for (const auto& [k, t] : images_)
    if (k == key) return t;
  const std::string path = DIR + key;
  eng::TexturePtr t = eng::texture_exists(path) ? eng::load_texture(path) : nullptr;
  // A null is cached too, so a picture that does not exist is looked up once and callers must test
  // the result before drawing.
  images_.emplace_back(key, t);
  return t;
}

bool FightHud::draws_image(std::string_view name) {
  for (std::string_view own : {"life_empty", "life_full", "super_empty", "super_full", "fight", "ko", "round",
                               "final_round", "draw", "victory", "defeat"})
    if (name == own) return true;
  // The per-round banners, "round1" and on.
  constexpr std::string_view ROUND = "round";
  // The length test is needed because all_of is true on an empty range. "round12" passes,
  // "round1b" does not, and plain "round" is accepted by the list above instead.
  return name.size() > ROUND.size() && name.starts_with(ROUND) &&
         std::all_of(name.begin() + ROUND.size(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

namespace {
// The upper end of the hud_scale preference's range, or 1 if that key is not in the table.
float largest_hud_scale() {
  const int i = Pref::index_of("hud_scale");
  return static_cast<float>(i >= 0 ? Pref::DEFAULTS[static_cast<std::size_t>(i)].hi : 1.0);
}
}  // namespace

// The widest a bar picture can get on screen, measured at the largest HUD scale and not at the
// current one; 0 stands for a picture that is not part of a bar.
float FightHud::drawn_width(std::string_view name) {
  if (name == "life_empty" || name == "life_full") return LIFE_WIDTH * largest_hud_scale();
  if (name == "super_empty" || name == "super_full") return SUPER_WIDTH * largest_hud_scale();
  return 0;
}

float FightHud::logo_drawn_width() { return NAME_BOX.x * largest_hud_scale(); }

bool FightHud::has_image(const std::string& key) const { return eng::texture_exists(DIR + key); }

// Picks the first banner, its seconds on screen and the one queued behind it. A final round 3 with
// its own picture gives "round3" for 0.8 s, then "final_round", which advance() shows for 0.9 s.
FightHud::RoundBanner FightHud::round_banner(int number, bool final, bool image) {
  const std::string own = "round" + std::to_string(number);
  if (image && final) return {own, 0.8, "final_round"};
  if (image) return {own, 1.6, ""};
  if (final) return {"final_round", 1.6, ""};
  // No image for a round that is not final: a generic banner, never another round's picture.
  return {"round", 1.6, ""};
}

// Restarts the banner clock but leaves the caption and the queued banner alone, so callers set or
// clear those themselves.
void FightHud::show_banner(const std::string& key, double duration, bool top) {
  banner_ = key;
  banner_t_ = 0;
  banner_len_ = duration;
  banner_top_ = top;
}

void FightHud::show_round(int number, bool final) {
  caption_.clear();
  const RoundBanner b = round_banner(number, final, has_image("round" + std::to_string(number)));
  show_banner(b.first, b.first_len);
  next_banner_ = b.queued;
}

// A draw gets a picture, with the time caption under it if the clock ran out. A win on time gets
// the caption alone, and any other win adds nothing here.
void FightHud::show_round_end(const Fighter* winner, std::string_view cause) {
  caption_ = cause == "time" ? "TEMPS ÉCOULÉ" : "";
  if (!winner) {
    show_banner("draw", 2.4, true);
  } else if (cause == "time") {
    // This timer shows the caption only while no banner is up; under a banner the caption follows
    // the banner's fade and is cleared with it.
    caption_alone_ = 2.4;
  }
}

// With a human on side 2 the winner is named; otherwise the result is told from p1's seat. The
// winner is matched by address, so it must be the very object p1 points to.
void FightHud::show_match_end(const Fighter& winner) {
  if (p2_human) {
    // draw() prefers a banner to a lone caption, so a banner still up would hide the winner's
    // name, and a queued one would follow the next banner to end.
    banner_.clear();
    next_banner_.clear();
    char buf[128];
    // snprintf cuts the text to fit the buffer, so a very long name loses its end and never
    // overruns.
    std::snprintf(buf, sizeof buf, "%s GAGNE !", winner.content().def.fighter_name.c_str());
    caption_ = buf;
    caption_alone_ = 4.5;
  } else {
    caption_.clear();
    show_banner(&winner == p1 ? "victory" : "defeat", 4.5, true);
  }
}

// Credits a landed hit to the side opposite the defender; other outcomes neither count nor extend
// a combo. Damage is not added here: advance() takes it from the drop in health.
void FightHud::on_hit(const Fighter& defender, Outcome outcome) {
  if (outcome != Outcome::HIT) return;
  Combo& c = combo_[static_cast<std::size_t>(defender.side() == 0 ? 1 : 0)];
  // The old totals stay in place after the timer runs out and are reset only by the first hit of
  // the next combo.
  if (c.t <= 0) {
    c.hits = 0;
    c.dmg = 0;
  }
  c.hits += 1;
  c.t = COMBO_SHOW;
  c.pop = 1;
}

// Spreads a meter ratio over four gems, counted from 0. At m = 0.6, 4 * m is 2.4: gems 0 and 1 are
// full, gem 2 is at 0.4 and gem 3 is empty.
double FightHud::gem_fill(double m, int gem) { return std::clamp(4 * m - gem, 0.0, 1.0); }

// Gives the direction as a numeric keypad digit, 5 being neutral. Opposite directions cancel out;
// down with right gives 5 + 1 - 3 = 3, and up alone gives 8.
int FightHud::numpad(bool left, bool right, bool up, bool down) {
  const int dx = (right ? 1 : 0) - (left ? 1 : 0);
  const int dy = (down ? 1 : 0) - (up ? 1 : 0);
  return 5 + dx - 3 * dy;
}

// The digit comes first, then a space and a label for each held button. advance() relies on that
// shape: it reads the digit at index 0 and the buttons from index 2.
std::string FightHud::input_text(InputWord held) {
  const int n = numpad(input::held(held, input::LEFT), input::held(held, input::RIGHT), input::held(held, input::UP),
                       input::held(held, input::DOWN));
  // Must stay in the same order as BUTTONS, since one index serves both.
  static constexpr std::array<int, 6> ORDER{input::LP, input::MP, input::HP, input::LK, input::MK, input::HK};
  std::string s = std::to_string(n);
  for (std::size_t i = 0; i < ORDER.size(); ++i)
    if (input::held(held, ORDER[i])) s += std::string(" ") + BUTTONS[i];
  return s;
}

// Lists the characters draw() can put on screen with the size and outline it uses for them. A
// size, outline or wording changed in draw() has to be changed here as well, or the list no longer
// matches.
std::vector<FightHud::TextRun> FightHud::text_runs(const std::string& name1, const std::string& name2) {
  const std::string digits = "0123456789";
  std::string inputs = " ";
  for (const char* d : DIRS) inputs += d;
  for (const char* b : BUTTONS) inputs += b;
  std::vector<TextRun> runs{
      {name1 + name2, 30, 8},                                // the names
      {digits, 92, 14},                                      // the timer
      {"DÉGÂTS " + digits, 44, 10},                          // a combo's damage
      {"-" + digits, 40, 10},                                // the damage numbers
      {inputs, 34, 8},                                       // the input display
      {"TEMPS ÉCOULÉ", 56, 12},                              // under a banner
      {"TEMPS ÉCOULÉ " + name1 + name2 + " GAGNE !", 110, 22},  // alone
  };
  // The combo counter, at each size its pop is made at.
  for (float size = COMBO_SIZE; size <= COMBO_SIZE * COMBO_POP; size += COMBO_STEP) runs.push_back({digits + " HITS", size, 16});
  return runs;
}

// Empty text means nothing is drawn: a single hit is not shown as a combo, nor is one whose timer
// has run out.
std::string FightHud::combo_text(const Combo& c, bool counter_on) {
  if (!counter_on || c.t <= 0 || c.hits < 2) return {};
  return std::to_string(c.hits) + " HITS";
}

// Moves the trailing life bar one step towards the real ratio f. The hold is counted in calls, not
// seconds, and a new loss restarts it, so a string of hits keeps the ghost in place until the hits
// stop; then it falls by GHOST_FALL per second.
void FightHud::ghost_step(double& ghost, int& hold, double& last, double f, double delta) {
  if (f < last) hold = GHOST_HOLD_FRAMES;
  if (hold > 0) {
    --hold;
  } else if (ghost > f) {
    ghost = std::max(f, ghost - GHOST_FALL * delta);
  }
  // When life rises above the ghost, the ghost jumps up with it, so it is never shorter than the
  // life bar.
  if (ghost < f) ghost = f;
  last = f;
}

double FightHud::banner_scale(double p) {
  const double x = std::min(p / 0.15, 1.0);
  const double e = 1 - std::pow(1 - x, 1 / 0.3);
  return 1.6 + (1.0 - 1.6) * e;
}

// Opaque until 80% of the time has passed, then a straight fade: p = 0.9 gives 0.5.
double FightHud::banner_alpha(double p) { return std::clamp((1 - p) / 0.2, 0.0, 1.0); }

void FightHud::advance(double delta) {
  time_ += delta;
  if (match && !hooked_) {
    // The flag keeps later calls from connecting again, which would count each hit more than once.
    hooked_ = true;
    match->hit_landed.connect([this](Fighter& d, const AttackData&, Outcome o) { on_hit(d, o); });
  }
  const std::array<const Fighter*, 2> f{p1, p2};
  for (int s = 0; s < 2; ++s) {
    if (!f[static_cast<std::size_t>(s)]) continue;
    const int hp = f[static_cast<std::size_t>(s)]->health;
    int& prev = hp_prev_[static_cast<std::size_t>(s)];
    // A negative previous value means no reading yet, so the first call reports no loss. A rise in
    // health gives a negative number, which is ignored below.
    const int lost = prev < 0 ? 0 : prev - hp;
    prev = hp;
    if (lost > 0) {
      Combo& c = combo_[static_cast<std::size_t>(1 - s)];
      // Only a loss while the attacker's combo timer runs joins the total; the floating number
      // appears either way. This happens before the timers count down below, so a hit signalled
      // since the last call still has its time left.
      if (c.t > 0) c.dmg += lost;
      pops_.push_back({"-" + std::to_string(lost), 0});
      pop_side_.push_back(s);
    }
  }
  for (Combo& c : combo_) {
    c.t = std::max(0.0, c.t - delta);
    // The pop goes from 1 to 0 in a quarter of a second.
    c.pop = std::max(0.0, c.pop - 4 * delta);
  }
  // Goes backwards so that erasing an entry does not move those still to be visited. pops_ and
  // pop_side_ are parallel lists and must be erased at the same index.
  for (std::size_t i = pops_.size(); i-- > 0;) {
    pops_[i].t += delta;
    if (pops_[i].t >= DAMAGE_LIFE) {
      pops_.erase(pops_.begin() + static_cast<std::ptrdiff_t>(i));
      pop_side_.erase(pop_side_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  if (setting_or("input_display") != 0 && input_source) {
    for (int s = 0; s < 2; ++s) {
      const std::optional<InputWord> w = input_source(s);
      if (!w) continue;
      const std::string state = input_text(*w);
      auto& last = inputs_last_[static_cast<std::size_t>(s)];
      // Only a change makes an entry. Neutral is remembered but not listed, so the same input
      // pressed again after a release is listed a second time.
      if (state != last) {
        last = state;
        if (state != "5") {
          const int n = state[0] - '0';
          const std::string buttons = state.size() > 2 ? state.substr(2) : "";
          std::string txt = std::string(DIRS[static_cast<std::size_t>(n)]) + " " + buttons;
          // Trims the blank left at either end when the direction label or the buttons are empty.
          const auto a = txt.find_first_not_of(' ');
          const auto b = txt.find_last_not_of(' ');
          txt = a == std::string::npos ? "" : txt.substr(a, b - a + 1);
          auto& list = inputs_[static_cast<std::size_t>(s)];
          list.push_front({txt, 0});
          if (list.size() > INPUT_KEEP) list.pop_back();
        }
      }
    }
  }
  // The newest entry is in front and all age alike, so the expired ones are at the back. This runs
  // with the display switched off too, so old entries do not linger.
  for (auto& list : inputs_) {
    for (Entry& e : list) e.t += delta;
    while (!list.empty() && list.back().t >= INPUT_LIFE) list.pop_back();
  }
  caption_alone_ = std::max(0.0, caption_alone_ - delta);
  if (!banner_.empty()) {
    banner_t_ += delta;
    if (banner_t_ >= banner_len_) {
      banner_.clear();
      // Cleared with the banner, so its caption does not go on to appear alone.
      caption_.clear();
      if (!next_banner_.empty()) {
        // show_banner() copies the key it gets by reference, so the queued name may be cleared
        // only after this call.
        show_banner(next_banner_, 0.9);
        next_banner_.clear();
      }
    }
  }
  for (int s = 0; s < 2; ++s) {
    const auto i = static_cast<std::size_t>(s);
    ghost_step(ghost_[i], ghost_delay_[i], last_[i], ratio(f[i], false), delta);
  }
  queue_redraw();
}

// Align is negative for left, 0 for centre and positive for right. Alpha fades the fill and the
// outline together, so the outline does not outlast the letters.
void FightHud::text(eng::Canvas& c, eng::Vec2 at, const std::string& s, float size, float outline, eng::Color col,
                    int align, float alpha) {
  eng::TextStyle st;
  st.size = size;
  st.outline = outline;
  st.outline_color = {NAVY.r, NAVY.g, NAVY.b, alpha};
  st.color = {col.r, col.g, col.b, col.a * alpha};
  st.align = align < 0 ? eng::HAlign::LEFT : (align == 0 ? eng::HAlign::CENTER : eng::HAlign::RIGHT);
  c.draw_text(at, s, st);
}

// The width sets the scale and the height follows the picture's proportions. Side 2 is the mirror
// image across the 1920-wide view. The picture must not be null.
void FightHud::draw_bar_backs(eng::Canvas& c, const eng::TexturePtr& back, eng::Vec2 pos, float width) {
  const float kb = width / static_cast<float>(back->width());
  for (int side = 0; side < 2; ++side) {
    const bool mirror = side == 1;
    eng::TextureDraw d;
    d.size = {width, static_cast<float>(back->height()) * kb};
    d.position = mirror ? eng::Vec2{1920 - pos.x - width, pos.y} : pos;
    d.flip_h = mirror;
    c.draw_texture_ex(back, d);
  }
}

// Draws the filled share u of one gem over its frame. The gem's rectangle is in pixels of the full
// picture; rx and ry convert it to the frame's pixels, in case the two differ in size, and kb
// converts those to the screen.
void FightHud::draw_gem(eng::Canvas& c, const eng::TexturePtr& full, const eng::TexturePtr& frame, eng::Vec2 pos,
                        float width, const eng::Rect2& gem, double u, const eng::Color& tint, bool mirror) {
  if (!full || !frame || u <= 0) return;
  const float kb = width / static_cast<float>(frame->width());
  const float rx = static_cast<float>(frame->width()) / static_cast<float>(full->width());
  const float ry = static_cast<float>(frame->height()) / static_cast<float>(full->height());
  // The same cut width is used for source and destination, so a part-filled gem is cropped, not
  // squeezed.
  const float sw = gem.w * static_cast<float>(u);
  eng::Rect2 dest{pos.x + gem.x * rx * kb, pos.y + gem.y * ry * kb, sw * rx * kb, gem.h * ry * kb};
  // The mirrored gem keeps its start at the outer side: x = 200 and width 300 become x = 1420,
  // whose right edge is 1720, or 1920 - 200.
  if (mirror) dest.x = 1920 - dest.x - dest.w;
  eng::TextureDraw d;
  d.position = dest.position();
  d.size = dest.size();
  d.source = {gem.x, gem.y, sw, gem.h};
  d.flip_h = mirror;
  d.modulate = tint;
  c.draw_texture_ex(full, d);
}

// Each picture of the bars is drawn for both sides before the next one (the two sides never
// overlap): consecutive draws of one texture go to the GPU as one batch.
void FightHud::draw_bars(eng::Canvas& c, double k) {
  // Each group is scaled about a fixed point, so the shift must go with the scale. At k = 0.8 the
  // top group moves right by 192, and its centre stays at 192 + 0.8 * 960 = 960.
  const auto kf = static_cast<float>(k);
  const std::array<const Fighter*, 2> fighters{p1, p2};
  const auto mx = [](const eng::Rect2& r, bool mirror) {
    return mirror ? eng::Rect2{1920 - r.x - r.w, r.y, r.w, r.h} : r;
  };
  // Top group.
  c.push_transform(eng::Transform2D::make({960 * (1 - kf), 0}, 0, {kf, kf}));
  std::array<eng::TexturePtr, 2> faces;
  for (int side = 0; side < 2; ++side)
    if (const Fighter* f = fighters[static_cast<std::size_t>(side)])
      if (eng::texture_exists(f->content().def.face.path))
        faces[static_cast<std::size_t>(side)] = eng::load_texture(f->content().def.face.path);
  for (int side = 0; side < 2; ++side)
    if (faces[static_cast<std::size_t>(side)]) c.draw_rect(mx(FACE_BOX, side == 1), {NAVY.r, NAVY.g, NAVY.b, 0.9f});
  for (int side = 0; side < 2; ++side) {
    const eng::TexturePtr& face = faces[static_cast<std::size_t>(side)];
    if (!face) continue;
    const eng::Rect2 box = mx(FACE_BOX, side == 1);
    const float s = std::min(box.w / static_cast<float>(face->width()), box.h / static_cast<float>(face->height()));
    const eng::Vec2 sz{static_cast<float>(face->width()) * s, static_cast<float>(face->height()) * s};
    const Fighter* f = fighters[static_cast<std::size_t>(side)];
    eng::TextureDraw d;
    d.position = {box.x + (box.w - sz.x) / 2, box.y + (box.h - sz.y) / 2};
    d.size = sz;
    d.flip_h = side == 1;
    // The portrait is dimmed once its fighter has no health left.
    d.modulate = ratio(f, false) > 0 ? eng::colors::WHITE : eng::Color{0.5f, 0.5f, 0.5f};
    c.draw_texture_ex(face, d);
  }
  for (int side = 0; side < 2; ++side)
    if (faces[static_cast<std::size_t>(side)]) c.draw_rect_outline(mx(FACE_BOX, side == 1), GOLD, 3);
  const eng::TexturePtr le = image("life_empty"), lf = image("life_full");
  if (le) {
    draw_bar_backs(c, le, LIFE_POS, LIFE_WIDTH);
    for (int side = 0; side < 2; ++side) {
      const double life = ratio(fighters[static_cast<std::size_t>(side)], false);
      const double g = ghost_[static_cast<std::size_t>(side)];
      // The ghost goes under the life bar, so that only the part just lost shows in red.
      if (g > life) draw_gem(c, lf, le, LIFE_POS, LIFE_WIDTH, LIFE_GEM, g, {1.0f, 0.25f, 0.2f, 0.9f}, side == 1);
      if (life > 0) {
        eng::Color tint = eng::colors::WHITE;
        // Below a quarter of life the bar pulses between white and a reddish tint.
        if (life < 0.25) tint = lerp(eng::colors::WHITE, {1.0f, 0.5f, 0.4f}, 0.5 + 0.5 * std::sin(8 * time_));
        draw_gem(c, lf, le, LIFE_POS, LIFE_WIDTH, LIFE_GEM, life, tint, side == 1);
      }
    }
  }
  c.pop_transform();
  // Bottom group.
  c.push_transform(eng::Transform2D::make({960 * (1 - kf), 1080 * (1 - kf)}, 0, {kf, kf}));
  // This group is held at the bottom edge as well as the centre: at k = 0.8, 216 + 0.8 * 1080 =
  // 1080.
  const eng::TexturePtr se = image("super_empty"), sf = image("super_full");
  if (se) {
    draw_bar_backs(c, se, SUPER_POS, SUPER_WIDTH);
    for (int side = 0; side < 2; ++side) {
      const double m = ratio(fighters[static_cast<std::size_t>(side)], true);
      for (int j = 0; j < 4; ++j) {
        const double u = gem_fill(m, j);
        if (u <= 0) continue;
        eng::Color tint{0.75f, 0.75f, 0.85f};
        // Adding the gem's index shifts the phase, so the full gems shimmer one after another and
        // not all at once.
        if (u >= 1) tint = lerp(eng::colors::WHITE, {1.5f, 1.5f, 1.6f}, 0.4 * (0.5 + 0.5 * std::sin(5 * time_ + j)));
        draw_gem(c, sf, se, SUPER_POS, SUPER_WIDTH, SUPER_GEMS[static_cast<std::size_t>(j)], u, tint, side == 1);
      }
    }
  }
  c.pop_transform();
}

// Works out, in unscaled view coordinates, where the scaled top group ends, so that text drawn
// outside that group keeps clear of it.
FightHud::TopEdge FightHud::top_edge(int rounds, double hud_scale) {
  TopEdge t;
  const auto k = static_cast<float>(hud_scale);
  t.diamond_half = 15 * k;
  // The diamonds are drawn in the scaled group, which grows about the top centre.
  for (int s = 0; s < 2; ++s)
    for (int r = 0; r < rounds; ++r) {
      // The same spacing as in draw(), which places the diamonds itself; the two must change
      // together.
      float x = 855.0f - 46.0f * static_cast<float>(r);
      if (s == 1) x = 1920 - x;
      t.diamonds[static_cast<std::size_t>(s)].push_back({960 * (1 - k) + k * x, 150 * k});
    }
  // Damage numbers end short of the outermost diamond (side 1) or start past it (side 2).
  const float outer = 855.0f - 46.0f * static_cast<float>(std::max(rounds, 1) - 1);
  // With k = 1 and three rounds the outer diamond is at 763, so the numbers end at 763 - 15 - 14 =
  // 734, and side 2 starts at 1186. With two rounds that sum is 780 and the limit of 765 wins.
  t.pop_x[0] = std::min(765.0f, 960 * (1 - k) + k * outer - t.diamond_half - 14);
  t.pop_x[1] = 1920 - t.pop_x[0];
  // The ladder under both the timer's digits and the diamonds.
  t.ladder_word_y = std::max(150.0f, 110 * k + 40);
  // At k = 1 the word sits at 150 and the ladder at 199, since 165 + 34 is lower on screen than
  // 150 + 32.
  t.ladder_y = std::max(t.ladder_word_y + 32, 165 * k + 34);
  return t;
}

// Paints from back to front: the bars, then names, timer and diamonds in the scaled top group,
// then the unscaled combos, damage numbers, inputs and the banner on top.
void FightHud::draw(eng::Canvas& c) {
  const double k = setting_or("hud_scale");
  draw_bars(c, k);
  const auto kf = static_cast<float>(k);
  c.push_transform(eng::Transform2D::make({960 * (1 - kf), 0}, 0, {kf, kf}));
  const std::array<const Fighter*, 2> f{p1, p2};
  for (int s = 0; s < 2; ++s) {
    const Fighter* fi = f[static_cast<std::size_t>(s)];
    if (!fi) continue;
    const std::string& name = fi->content().def.fighter_name;
    // The fight's own small copy, held with its pictures (the VS screen draws the logo whole).
    const std::string path = NameLogos::path_for_key(NameLogos::key_for_name(name));
    eng::TexturePtr logo = path.empty() || !eng::texture_exists(path) ? nullptr : eng::load_texture(path + LOGO_COPY);
    if (logo) {
      const eng::Rect2 box{s == 0 ? 176.0f : 1444.0f, 104, NAME_BOX.x, NAME_BOX.y};
      c.draw_texture_rect(logo, NameLogos::fit(logo, box, s == 0 ? -1 : 1));
    } else {
      text(c, {s == 0 ? 176.0f : 1744.0f, 150}, name, 30, 8, GOLD, s == 0 ? -1 : 1, 0.95f);
    }
  }
  if (match) {
    const int secs = std::max(match->seconds_left(), 0);
    eng::Color col = GOLD;
    // The timer pulses only while the round is being fought, not when it stands at a low value in
    // another phase.
    if (match->phase() == Phase::FIGHT && secs <= 10) col = lerp(GOLD, {1.0f, 0.3f, 0.2f}, 0.5 + 0.5 * std::sin(10 * time_));
    text(c, {960, 110}, std::to_string(secs), 92, 14, col, 0, 1);
    for (int s = 0; s < 2; ++s)
      for (int r = 0; r < match->rounds_to_win; ++r) {
        float x = 855.0f - 46.0f * static_cast<float>(r);
        if (s == 1) x = 1920 - x;
        const std::array<eng::Vec2, 4> d{eng::Vec2{x, 135}, {x + 15, 150}, {x, 165}, {x - 15, 150}};
        // Wins fill the diamonds from the timer outwards, since r = 0 is the one nearest the
        // centre.
        const bool won = r < match->wins()[static_cast<std::size_t>(s)];
        c.draw_polygon(d, won ? GOLD : eng::Color{0.1f, 0.12f, 0.3f, 0.85f});
        c.draw_polyline(d, won ? NAVY : eng::Color{0.7f, 0.574f, 0.224f}, 3, true);
      }
  }
  c.pop_transform();
  // Unscaled.
  const bool dmg_on = setting_or("damage_numbers") != 0;
  // Two rounds are assumed while there is no match.
  const TopEdge edge = top_edge(match ? match->rounds_to_win : 2, k);
  for (int s = 0; s < 2; ++s) {
    const Combo& cb = combo_[static_cast<std::size_t>(s)];
    const std::string t = combo_shown ? combo_text(cb, setting_or("combo_counter") != 0) : std::string();
    if (t.empty()) continue;
    // Fades over the last 0.4 s of the combo's time.
    const float a = clamp01(cb.t / 0.4);
    const float x = s == 0 ? 70.0f : 1850.0f;
    // The pop grows the counter smoothly, but its glyphs are made at a few sizes only (every
    // size drawn is a font face and glyphs kept for the whole match): the nearest one below,
    // scaled the rest of the way about the anchor.
    const float size = static_cast<float>(static_cast<int>(COMBO_SIZE * (1 + (COMBO_POP - 1) * cb.pop)));
    // At pop = 0.75 the size is 121: one whole step above 96 gives glyphs made at 112, then drawn
    // about 1.08 times larger. text_runs() lists these same sizes, 96, 112 and 128.
    const float made = std::max(COMBO_SIZE, COMBO_SIZE + std::floor((size - COMBO_SIZE) / COMBO_STEP) * COMBO_STEP);
    const float grow = size / made;
    c.push_transform(eng::Transform2D::translation({x, 330}) * eng::Transform2D::scaling({grow, grow}) *
                     eng::Transform2D::translation({-x, -330}));
    text(c, {x, 330}, t, made, 16, GOLD, s == 0 ? -1 : 1, a);
    c.pop_transform();
    if (dmg_on) text(c, {x, 384}, "DÉGÂTS " + std::to_string(cb.dmg), 44, 10, eng::colors::WHITE, s == 0 ? -1 : 1, a);
  }
  if (dmg_on)
    for (std::size_t i = 0; i < pops_.size(); ++i) {
      const int s = pop_side_[i];
      const double age = pops_[i].t;
      // The number climbs 26 units as it fades, and is aligned so that it grows away from the
      // diamonds.
      text(c, {edge.pop_x[static_cast<std::size_t>(s)], static_cast<float>(205 - 26 * age / DAMAGE_LIFE)}, pops_[i].txt,
           40, 10, {1.0f, 0.45f, 0.4f}, s == 0 ? 1 : -1, clamp01(1 - age / DAMAGE_LIFE));
    }
  if (setting_or("input_display") != 0)
    for (int s = 0; s < 2; ++s) {
      float y = 520;
      for (const Entry& e : inputs_[static_cast<std::size_t>(s)]) {
        // The newest input is at the top, each older one 40 lower, and an entry fades in its last
        // 0.8 s.
        text(c, {s == 0 ? 28.0f : 1892.0f, y}, e.txt, 34, 8, eng::colors::WHITE, s == 0 ? -1 : 1,
             clamp01((INPUT_LIFE - e.t) / 0.8));
        y += 40;
      }
    }
  if (!banner_.empty()) {
    const eng::TexturePtr tex = image(banner_);
    // A banner with no length counts as finished, which avoids dividing by zero and gives it zero
    // opacity.
    const double p = banner_len_ > 0 ? banner_t_ / banner_len_ : 1;
    const float alpha = static_cast<float>(banner_alpha(p));
    const float w = (banner_top_ ? TOP_BANNER_W : BANNER_W) * static_cast<float>(banner_scale(p));
    const float cy = banner_top_ ? TOP_BANNER_Y : BANNER_Y;
    // Without a picture the caption is placed from the banner's centre line; with one, from the
    // picture's lower edge, which moves as the banner shrinks.
    float bottom = cy;
    if (tex) {
      const float h = w * static_cast<float>(tex->height()) / static_cast<float>(tex->width());
      c.draw_texture_rect(tex, {960 - w / 2, cy - h / 2, w, h}, {1, 1, 1, alpha});
      bottom = cy + h / 2;
    }
    if (!caption_.empty()) text(c, {960, bottom + 70}, caption_, 56, 12, GOLD, 0, alpha);
  } else if (caption_alone_ > 0 && !caption_.empty()) {
    text(c, {960, 330}, caption_, 110, 22, GOLD, 0, clamp01(caption_alone_ / 0.3));
  }
}

}  // namespace game::fight
