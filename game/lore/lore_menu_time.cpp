// The timeline strip and the guided tour of the vector lore screen.
#include <algorithm>
#include <cstdio>

#include "engine/render/canvas.h"
#include "engine/render/font.h"
#include "engine/render/text_layout.h"
#include "game/lore/lore_menu.h"

namespace game {

// The strip position runs from 0 to 1 across TIME_RECT, so 0 lands on x 250, 0.5 on 960 and 1 on
// 1670.
float LoreMenu::year_x(double year) {
  return static_cast<float>(TIME_RECT.x + LoreData::year_to_t(year) * TIME_RECT.w);
}

// The clamp holds the year at the strip's ends when a drag goes past them.
double LoreMenu::year_at(float x) {
  return LoreData::t_to_year(std::clamp((x - TIME_RECT.x) / TIME_RECT.w, 0.0f, 1.0f));
}

void LoreMenu::set_year_from_x(float x) { year_ = year_at(x); }

void LoreMenu::toggle_time() {
  time_on_ = !time_on_;
  sfx("move");
}

std::vector<int> LoreMenu::tour_order_for(int filter) {
  std::vector<int> dated, undated;
  for (int i = 0; i < static_cast<int>(LoreData::CHARACTERS.size()); ++i) {
    const LoreEntry& e = LoreData::CHARACTERS[static_cast<std::size_t>(i)];
    if (!passes(e, filter)) continue;
    (e.from ? dated : undated).push_back(i);
  }
  // The sort is stable, so entries starting in the same year keep their table order. Reading
  // `from` is allowed here because the loop above put only entries that have one in `dated`.
  std::stable_sort(dated.begin(), dated.end(), [](int a, int b) {
    return *LoreData::CHARACTERS[static_cast<std::size_t>(a)].from < *LoreData::CHARACTERS[static_cast<std::size_t>(b)].from;
  });
  dated.insert(dated.end(), undated.begin(), undated.end());
  return dated;
}

// An empty order returns before any state changes, so tour_order_.front() below has an element to
// read.
void LoreMenu::start_tour() {
  std::vector<int> order = tour_order_for(filter_);
  if (order.empty()) return;
  tour_order_ = std::move(order);
  tour_ = true;
  tour_i_ = 0;
  tour_t_ = 0;
  select(tour_order_.front(), true);
}

// Stopping by hand keeps the current figure selected, whereas a tour that runs to its end
// deselects it in advance_tour.
void LoreMenu::toggle_tour() {
  if (tour_)
    tour_ = false;
  else
    start_tour();
}

void LoreMenu::advance_tour(float dt) {
  if (!tour_) return;
  tour_t_ += dt;
  if (tour_t_ <= STOP_SECONDS) return;
  // The timer restarts at 0 instead of carrying the excess over, so one long frame moves the tour
  // on by one stop at most.
  tour_t_ = 0;
  ++tour_i_;
  if (tour_i_ >= static_cast<int>(tour_order_.size())) {
    tour_ = false;
    deselect();
  } else {
    select(tour_order_[static_cast<std::size_t>(tour_i_)], true);
  }
}

std::string LoreMenu::event_caption() const {
  const LoreEvent* near = nullptr;
  // The limit is strict: an event of 1500 shows while the year is above 1480 and below 1520.
  for (const LoreEvent& ev : LoreData::EVENTS)
    if (std::abs(ev.year - year_) < 20) near = &ev;
  if (!near) return "";
  char buf[256];
  // snprintf cuts a long caption to the buffer and still terminates it.
  std::snprintf(buf, sizeof buf, "%d · %s", near->year, near->caption);
  return buf;
}

LoreMenu::TimeText LoreMenu::time_text(const std::string& caption, const std::string& year, float cursor_x,
                                       float panel_left, bool hint) {
  TimeText out;
  const eng::FontPtr font = eng::default_font();
  auto width = [&](std::string_view s, float size) { return font ? eng::measure_text_width(*font, s, size) : 0.0f; };
  // A box from a baseline: the cap height above, the descenders below.
  auto box = [](eng::Vec2 at, float w, float size, eng::HAlign align) {
    const float x = align == eng::HAlign::CENTER ? at.x - w / 2 : at.x;
    return eng::Rect2{x, at.y - 0.8f * size, w, size};
  };
  const eng::Rect2 r = TIME_RECT;
  // With the panel at rest at 1255 the caption has x 20 to 1235; without a panel the limit is
  // 1900.
  const float left = 20, right = std::min(1900.0f, panel_left - 20);
  const float line = r.y - 52;
  if (!caption.empty()) {
    while (out.caption_size > 18 && width(caption, out.caption_size) > right - left) out.caption_size -= 1;
    const float w = width(caption, out.caption_size);
    // The caption stays centred on 960 unless that would reach the panel: 1000 wide beside a panel
    // at 1255, its centre may lie from 520 to 735 and so becomes 735. The inner max keeps the
    // upper bound from falling below the lower one, which std::clamp requires.
    const float cx = std::clamp(960.0f, left + w / 2, std::max(left + w / 2, right - w / 2));
    out.caption_at = {cx, line};
    out.caption_box = box(out.caption_at, w, out.caption_size, eng::HAlign::CENTER);
  }
  const float yw = width(year, 26);
  // The year follows the cursor until its right edge would come within 8 pixels of the panel. A
  // label 60 wide beside a panel at 1255 stops at 1217, while the cursor itself goes on.
  const float yx = std::min(cursor_x, panel_left - 8 - yw / 2);
  out.year_at = {yx, r.y - 12};
  out.year_box = box(out.year_at, yw, 26, eng::HAlign::CENTER);
  // The hint shares the caption's line, so a caption takes its place.
  out.hint = hint && caption.empty();
  if (out.hint) {
    out.hint_at = {960, line};
    out.hint_box = box(out.hint_at, width(HINT, 22), 22, eng::HAlign::CENTER);
  }
  return out;
}

void LoreMenu::draw_timeline(eng::Canvas& c) {
  const eng::Rect2 r = TIME_RECT;
  const float axis = r.y + 30;
  c.draw_style_box({r.x - 20, r.y - 10, r.w + 40, r.h + 14}, {NIGHT.with_alpha(0.9f), GOLD.with_alpha(0.5f), 2, 16, 0});
  c.draw_line({r.x, axis}, {r.right(), axis}, GOLD.with_alpha(0.6f), 3);
  for (int y : {-3000, 1000, 1200, 1400, 1600, 1800}) {
    const float x = year_x(y);
    c.draw_line({x, axis - 8}, {x, axis + 8}, GOLD.with_alpha(0.7f), 2);
    text(c, {x, r.bottom() + 8}, LoreData::year_label(y), 17, DIM.with_alpha(0.8f), eng::HAlign::CENTER, 4);
  }
  int n = 0;
  for (int i = 0; i < static_cast<int>(LoreData::CHARACTERS.size()); ++i) {
    const LoreEntry& e = LoreData::CHARACTERS[static_cast<std::size_t>(i)];
    if (!e.from) continue;
    // An entry without an end year uses its start, and a span is at least 6 pixels wide so that a
    // single year stays visible.
    const float x0 = year_x(*e.from), x1 = std::max(year_x(e.to.value_or(*e.from)), x0 + 6);
    // Spans cycle through three lanes, 12, 18 and 24 pixels above the axis, so that neighbours
    // overlap less. n counts the dated entries, so undated ones do not use up a lane.
    const float y = axis - 12 - static_cast<float>(n % 3) * 6;
    c.draw_line({x0, y}, {x1, y}, e.color.with_alpha(i == sel_ ? 0.85f : 0.5f), 4);
    ++n;
  }
  for (const LoreEvent& ev : LoreData::EVENTS) {
    const float x = year_x(ev.year);
    const eng::Vec2 d[] = {{x, axis + 10}, {x + 7, axis + 17}, {x, axis + 24}, {x - 7, axis + 17}};
    c.draw_polygon(d, GOLD_HI);
  }
  const std::string caption = event_caption();
  const float cx = year_x(year_);
  // This repeats draw_panel's slide formula and its 0.02 threshold; the two must change together
  // or the words would no longer clear the panel.
  const float panel_left = panel_ > 0.02f ? PANEL_RECT.x + (1 - panel_) * 700 : 1920.0f;
  const TimeText tt = time_text(caption, LoreData::year_label(year_), cx, panel_left, sel_ < 0);
  if (!caption.empty()) text(c, tt.caption_at, caption, tt.caption_size, GOLD, eng::HAlign::CENTER);
  if (tt.hint) text(c, tt.hint_at, HINT, 22, DIM.with_alpha(DIM.a * 0.75f), eng::HAlign::CENTER);
  c.draw_line({cx, r.y - 4}, {cx, r.bottom() - 2}, GOLD_HI, 3);
  c.draw_circle({cx, axis}, 11, GOLD_HI);
  text(c, tt.year_at, LoreData::year_label(year_), 26, GOLD_HI, eng::HAlign::CENTER, 4);
}

void LoreMenu::draw_tour(eng::Canvas& c) {
  const eng::Rect2 bar{560, 104, 800, 12};
  c.draw_style_box(bar, {eng::Color{0, 0, 0, 0.5f}, GOLD.with_alpha(0.5f), 1, 6, 0});
  // The bar fills with the time spent at the current stop: 4.5 s of 9 gives 400 of its 800 pixels.
  // The clamp covers a timer past the end.
  const float w = bar.w * static_cast<float>(std::clamp(tour_t_ / STOP_SECONDS, 0.0, 1.0));
  if (w > 0) c.draw_style_box({bar.x, bar.y, w, bar.h}, {GOLD, {}, 0, 6, 0});
  char buf[48];
  // tour_i_ counts from 0, so 1 is added for display.
  std::snprintf(buf, sizeof buf, "VOYAGE · %d / %d", tour_i_ + 1, static_cast<int>(tour_order_.size()));
  text(c, {960, 150}, buf, 26, GOLD_HI, eng::HAlign::CENTER);
}

}  // namespace game
