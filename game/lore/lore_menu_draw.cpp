// The draw pass of the vector lore screen: backdrop, countries, links, threads, markers,
// medallions, top bar, panel and tooltip, in that order, rebuilding the hit list as it goes.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/canvas.h"
#include "engine/render/font.h"
#include "engine/render/text_layout.h"
#include "game/lore/lore_menu.h"

namespace game {

namespace {

constexpr float PI = std::numbers::pi_v<float>;

// Floor rounds down, so negative input also wraps into 0 to 1: frac(-0.25) is 0.75. The looping
// animations below use it to turn clock_ into a repeating phase.
float frac(float x) { return x - std::floor(x); }

// Scales the alpha the colour already has, whereas with_alpha replaces it, so fades multiply: a
// colour at 0.5 faded by 0.5 ends at 0.25.
eng::Color alpha(eng::Color c, float a) { return c.with_alpha(c.a * a); }

// Moves each channel the fraction k of the way to white and keeps the alpha: a channel of 0.2 with
// k 0.25 becomes 0.4.
eng::Color lighten(eng::Color c, float k) { return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a}; }

}  // namespace

// Without a default font the width is 0, so boxes sized from it shrink to their padding, such as
// 40 pixels for a filter button.
float LoreMenu::text_width(std::string_view s, float size) const {
  const eng::FontPtr f = eng::default_font();
  return f ? eng::measure_text_width(*f, s, size) : 0;
}

// pos.y is the baseline. The outline's alpha follows the text's, so a fading label does not leave
// a dark halo behind.
float LoreMenu::text(eng::Canvas& c, eng::Vec2 pos, std::string_view s, float size, eng::Color color, eng::HAlign align,
                     float outline) {
  eng::TextStyle st;
  st.size = size;
  st.color = color;
  st.align = align;
  st.outline = outline;
  st.outline_color = {0, 0, 0, 0.9f * color.a};
  // Nearly transparent or empty text is not submitted, yet its width is still returned, so a
  // caller's layout does not shift during a fade.
  if (color.a > 0.003f && !s.empty()) c.draw_text(pos, s, st);
  return text_width(s, size);
}

// The box drawn and the box entered in the hit list are the same rectangle, so a sliding button
// stays clickable where it is seen. Hover is read from pointer_ at draw time.
void LoreMenu::button(eng::Canvas& c, const eng::Rect2& r, std::string_view label, float size, const char* id, int payload,
                      bool active, bool enabled) {
  const bool hot = enabled && r.has_point(pointer_);
  const float a = enabled ? 1.0f : 0.35f;
  eng::BoxStyle box;
  box.corner_radius = 10;
  box.border_width = 2;
  if (active) {
    box.fill = alpha(hot ? GOLD_HI : GOLD, a);
    box.border = alpha(GOLD_HI, a);
  } else {
    box.fill = alpha(hot ? eng::Color{0.16f, 0.13f, 0.2f} : NIGHT, 0.9f * a);
    box.border = alpha(hot ? GOLD_HI : GOLD, (hot ? 0.95f : 0.6f) * a);
  }
  c.draw_style_box(r, box);
  // An active button has a gold fill, so its label switches to the night colour to stay readable.
  const eng::Color ink = active ? NIGHT : hot ? GOLD_HI : GOLD;
  eng::TextStyle st;
  st.size = size;
  st.color = alpha(ink, a);
  st.align = eng::HAlign::CENTER;
  // The text is placed by its baseline, so it goes 0.35 of the size below the centre to look
  // vertically centred: 8.4 pixels at size 24.
  c.draw_text({r.center().x, r.center().y + 0.35f * size}, label, st);
  // The payload tells buttons with the same id apart: the filter index for "filter", the entry
  // index for "jump". The other buttons pass 0.
  if (enabled) hits_.push_back({r, id, payload});
}

// Later calls paint over earlier ones, so this order is the layering. The hit list is emptied
// first and refilled by the buttons drawn in this pass, so it matches what is on screen.
void LoreMenu::draw(eng::Canvas& c) {
  hits_.clear();
  draw_backdrop(c);
  draw_countries(c);
  if (links_on_) draw_links(c);
  draw_threads(c);
  draw_markers(c);
  draw_burst(c);
  // The selected medallion is held back while the panel shows, because it has to lie on top of the
  // panel. Both tests use the same 0.02 threshold, so it is drawn once on either side of it.
  for (const Medallion& m : meds_)
    if (!(m.idx == sel_ && panel_ > 0.02f)) draw_medallion(c, m);
  draw_top_bar(c);
  if (panel_ > 0.02f) {
    draw_panel(c);
    // This indexes meds_ by entry number, so the medallions must stay in table order, one per
    // entry.
    if (sel_ >= 0) draw_medallion(c, meds_[static_cast<std::size_t>(sel_)]);
  }
  if (time_on_) draw_timeline(c);
  draw_tooltip(c);
  if (tour_) draw_tour(c);
  // Opening fade from black, painted last so that it covers everything: half opaque at 0.3 s and
  // gone from 0.6 s on.
  const float veil = std::clamp(1 - static_cast<float>(clock_) / 0.6f, 0.0f, 1.0f);
  if (veil > 0) c.draw_rect({0, 0, 1920, 1080}, {0, 0, 0, veil});
}

void LoreMenu::draw_backdrop(eng::Canvas& c) {
  c.draw_rect({0, 0, 1920, 1080}, NIGHT);
  // The glow is tied to a map position and so moves with the camera, but its radii are in canvas
  // pixels and do not grow with the zoom.
  const eng::Vec2 glow = project({15, 3}, zoom_, cam_);
  // The faint discs share one centre, so the middle gathers six layers and the rim one, which
  // gives a soft falloff without a texture.
  for (float r : {640.0f, 550.0f, 460.0f, 370.0f, 280.0f, 190.0f}) c.draw_circle(glow, r, {0.1f, 0.12f, 0.3f, 0.07f}, 96);
  for (int lon = -30; lon <= 60; lon += 10)
    c.draw_line(project({static_cast<float>(lon), 45}, zoom_, cam_), project({static_cast<float>(lon), -42}, zoom_, cam_),
                {1, 1, 1, 0.035f}, 1);
  // The equator, lat 0, is drawn brighter and twice as thick as the other parallels.
  for (int lat = -40; lat <= 40; lat += 10)
    c.draw_line(project({-30, static_cast<float>(lat)}, zoom_, cam_), project({70, static_cast<float>(lat)}, zoom_, cam_),
                {1, 1, 1, lat == 0 ? 0.09f : 0.035f}, lat == 0 ? 2.0f : 1.0f);
  const float t = static_cast<float>(clock_);
  // The motes are in canvas coordinates and ignore the camera. Their alpha swings between 0.02 and
  // 0.22, each with its own phase so they do not twinkle together.
  for (const Mote& m : dust_) c.draw_circle(m.pos, m.radius, alpha(GOLD, 0.12f + 0.1f * std::sin(1.5f * t + m.phase)), 8);
}

void LoreMenu::draw_countries(eng::Canvas& c) {
  // Both buffers are reused for all the rings, which saves allocating them again per ring and per
  // frame; they must be cleared before each use.
  std::vector<eng::Vec2> pts;
  std::vector<eng::Vertex> verts;
  for (std::size_t i = 0; i < countries_.size(); ++i) {
    const MapCountry& mc = countries_[i];
    const bool hov = static_cast<int>(i) == hover_country_;
    const eng::Color fill = country_color(mc, sel_, hov);
    for (std::size_t k = 0; k < mc.rings.size(); ++k) {
      if (mc.rings[k].size() < 3) continue;
      if (mc.fill[k]) {
        verts.clear();
        // The triangle indices refer to `solid`, not to `rings`, so the vertices have to come from
        // `solid` in its own order.
        for (const eng::Vec2& ll : mc.solid[k]) {
          const eng::Vec2 p = project(ll, zoom_, cam_);
          verts.push_back({p.x, p.y, 0, 0, fill.r, fill.g, fill.b, fill.a});
        }
        c.draw_triangles(verts, mc.tris[k], nullptr, eng::DrawKind::POLYGON, fill);
      }
      pts.clear();
      // The outline uses the open ring, and the last argument of the polyline closes it, since the
      // ring's closing point is not stored.
      for (const eng::Vec2& ll : mc.rings[k]) pts.push_back(project(ll, zoom_, cam_));
      c.draw_polyline(pts, alpha(GOLD, hov ? 0.55f : 0.28f), hov ? 2.6f : 1.4f, true);
    }
  }
}

void LoreMenu::draw_links(eng::Canvas& c) {
  const float t = static_cast<float>(clock_);
  for (const LoreLink& l : LoreData::LINKS) {
    const int ia = LoreData::index_of(l.a), ib = LoreData::index_of(l.b);
    // A link whose id matches no entry is skipped, because both indices are used to look up a
    // place.
    if (ia < 0 || ib < 0) continue;
    // With nothing selected all links are lit; otherwise those touching the selected entry stay
    // bright and the rest dim to 0.2 and lose their caption.
    const bool lit = sel_ < 0 || sel_ == ia || sel_ == ib;
    const float op = lit ? 0.85f : 0.2f;
    const eng::Vec2 a = place_point(ia), b = place_point(ib);
    // Dashes come from drawing every second fortieth of the curve: s = 1 covers 0.025 to 0.05, and
    // s = 39 ends exactly at the far place. That makes 20 dashes whatever the length.
    for (int s = 1; s < 40; s += 2)
      c.draw_line(curve_point(a, b, -0.22f, static_cast<float>(s) / 40), curve_point(a, b, -0.22f, static_cast<float>(s + 1) / 40),
                  alpha(GOLD_HI, op), 2.5f);
    // The bend must match the one used for the dashes, or the dot and its caption would leave the
    // curve.
    const eng::Vec2 mid = curve_point(a, b, -0.22f, 0.5f);
    c.draw_circle(mid, 6 + 2 * std::sin(4 * t), alpha(GOLD, op));
    if (lit) text(c, {mid.x, mid.y - 16}, l.caption, 22, alpha(GOLD_HI, op), eng::HAlign::CENTER);
  }
}

void LoreMenu::draw_threads(eng::Canvas& c) {
  const float t = static_cast<float>(clock_);
  // 29 points make 28 segments, so s / 28 runs from 0 at the medallion to exactly 1 at the place.
  std::vector<eng::Vec2> pts(29);
  for (const Medallion& m : meds_) {
    // Entries faded below 0.2 lose their thread here and their marker in draw_markers; the two
    // thresholds should stay equal, or one would be left without the other.
    if (m.alpha < 0.2f) continue;
    const bool strong = m.idx == sel_ || m.idx == hover_;
    // Idle threads are faint, and fainter still once something is selected, so that the selected
    // or hovered thread stands out. The medallion's own fade multiplies in.
    const float k = (strong ? 1.0f : sel_ < 0 ? 0.22f : 0.1f) * m.alpha;
    const eng::Vec2 to = place_point(m.idx);
    for (int s = 0; s < 29; ++s) pts[static_cast<std::size_t>(s)] = curve_point(m.pos, to, 0.08f, static_cast<float>(s) / 28);
    const eng::Color col = m.d->color;
    if (strong) {
      c.draw_polyline(pts, alpha(col, 0.18f * k), 14);
      c.draw_polyline(pts, alpha(col, 0.75f * k), 4);
      for (int j = 0; j < 4; ++j) {
        // Four beads a quarter of the curve apart run from the medallion to the place in about 2.9
        // s (1 / 0.35). frac sends each one back to the start.
        const eng::Vec2 p = curve_point(m.pos, to, 0.08f, frac(0.35f * t + 0.25f * static_cast<float>(j)));
        c.draw_circle(p, 9, alpha(col, 0.25f));
        c.draw_circle(p, 4.5f, alpha(GOLD_HI, 0.95f));
      }
    } else {
      c.draw_polyline(pts, alpha(col, 0.75f * k), 1.6f);
    }
  }
}

void LoreMenu::draw_markers(eng::Canvas& c) {
  const float t = static_cast<float>(clock_);
  for (const Medallion& m : meds_) {
    if (m.alpha < 0.2f) continue;
    const bool strong = m.idx == sel_ || m.idx == hover_;
    const eng::Vec2 p = place_point(m.idx);
    // Each ring repeats every 1.25 s, offset by 0.13 of a cycle per entry so that neighbours do
    // not beat together. It grows from radius 8 to 34 while fading to nothing.
    const float pulse = frac(0.8f * t + 0.13f * static_cast<float>(m.idx));
    const eng::Color col = m.d->color;
    c.draw_arc(p, 8 + 26 * pulse, 0, 2 * PI, 40, alpha(col, (1 - pulse) * (strong ? 0.7f : 0.35f) * m.alpha), 2);
    c.draw_circle(p, strong ? 6.5f : 4.5f, alpha(col, m.alpha));
    c.draw_circle(p, 2.4f, {1, 1, 1, m.alpha});
    // Place names wait for a zoom above 1.4, where the map has room for them; the selection zoom
    // of 2.7 is past that.
    if (strong && zoom_ > 1.4f) text(c, {p.x + 14, p.y - 14}, m.d->place, 26, GOLD_HI);
  }
}

void LoreMenu::draw_burst(eng::Canvas& c) {
  // A negative burst_t_ means that no burst is running. The rings are centred on the selected
  // place, so a selection is needed too.
  if (burst_t_ < 0 || sel_ < 0) return;
  const eng::Vec2 p = place_point(sel_);
  const eng::Color col = LoreData::CHARACTERS[static_cast<std::size_t>(sel_)].color;
  for (int i = 0; i < 3; ++i) {
    // Three rings start 0.216 s apart (0.18 of 1.2 s) and each lasts 1.2 s. At burst_t_ 0.6 their
    // progress is 0.5, 0.32 and 0.14.
    const float u = std::clamp(burst_t_ / 1.2f - 0.18f * static_cast<float>(i), 0.0f, 1.0f);
    // The clamped ends mean a ring that has not started or has finished, so neither is drawn.
    if (u <= 0 || u >= 1) continue;
    c.draw_arc(p, 14 + 260 * u, 0, 2 * PI, 72, alpha(col, 0.8f * (1 - u)), 1 + 6 * (1 - u));
  }
}

// Everything is measured from the medallion's current position, scale and alpha, so the same code
// serves the one on the ring and the one over the panel.
void LoreMenu::draw_medallion(eng::Canvas& c, const Medallion& m) {
  const float r = MED_R * m.scale, a = m.alpha;
  const bool is_sel = m.idx == sel_;
  const bool strong = is_sel || m.idx == hover_;
  const eng::Color col = m.d->color;
  c.draw_circle(m.pos, r + 12, alpha(col, (strong ? 0.28f : 0.08f) * a));
  c.draw_circle(m.pos, r + 3, {0.02f, 0.02f, 0.06f, 0.95f * a});
  // An entry without a portrait shows the shared silhouette, tinted grey further down to set it
  // apart from a real picture.
  const eng::TexturePtr& tex = m.tex ? m.tex : silhouette_;
  if (tex && tex->width() > 0 && tex->height() > 0) {
    // A square crop of the picture, raised to the head of a tall portrait.
    const float w = static_cast<float>(tex->width()), h = static_cast<float>(tex->height());
    const float side = 0.92f * std::min(w, h);
    // For a 400 x 800 portrait, side is 368 and the centre's y is 184 + 16 = 200 instead of 400,
    // so the crop covers rows 16 to 384 and keeps the head.
    const eng::Vec2 ctr{w / 2, h > 1.1f * w ? side / 2 + 0.02f * h : h / 2};
    std::vector<eng::Vec2> pts, uvs;
    for (int k = 0; k < 40; ++k) {
      const float th = 2 * PI * static_cast<float>(k) / 40;
      pts.push_back({m.pos.x + r * std::cos(th), m.pos.y + r * std::sin(th)});
      // Dividing x by the width and y by the height keeps the crop circular in texture pixels, so
      // pictures that are not square are not stretched.
      uvs.push_back({(ctr.x + side / 2 * std::cos(th)) / w, (ctr.y + side / 2 * std::sin(th)) / h});
    }
    const eng::Color tint[] = {m.tex ? eng::Color{1, 1, 1, a} : eng::Color{0.6f, 0.6f, 0.7f, a}};
    c.draw_textured_polygon(pts, uvs, tint, tex);
  }
  if (strong)
    c.draw_arc(m.pos, r + 2, 0, 2 * PI, 64, alpha(col, a), 5);
  else
    c.draw_arc(m.pos, r + 2, 0, 2 * PI, 64, alpha(GOLD, a), 3);
  // The selected medallion stops here: the panel already gives its name and, when playable, a chip
  // that says so.
  if (is_sel) return;
  if (playable(*m.d)) {
    const eng::Vec2 b = m.pos + eng::Vec2{0.72f * r, 0.72f * r};
    c.draw_circle(b, 11, alpha(NIGHT, a));
    eng::Vec2 star[10];
    for (int k = 0; k < 10; ++k) {
      // Ten points 36 degrees apart alternate between radius 9 and 4.05. Starting at -PI / 2 puts
      // the first tip at the top, since y grows downwards.
      const float th = -PI / 2 + PI * static_cast<float>(k) / 5;
      const float rr = k % 2 == 0 ? 9.0f : 0.45f * 9;
      star[k] = b + eng::Vec2{rr * std::cos(th), rr * std::sin(th)};
    }
    c.draw_polygon(star, alpha(GOLD, a));
  }
  text(c, {m.pos.x, m.pos.y + r + 28}, m.d->name, strong ? 22.0f : 18.0f, alpha(strong ? GOLD_HI : DIM, a),
       eng::HAlign::CENTER);
}

void LoreMenu::draw_top_bar(eng::Canvas& c) {
  c.draw_rect({0, 0, 1920, 92}, alpha(NIGHT, 0.85f));
  c.draw_rect({0, 90, 1920, 2}, alpha(GOLD, 0.7f));
  button(c, {24, 14, 200, 64}, "◀  RETOUR", 24, "back", 0, false);
  text(c, {250, 64}, "LORE", 52, GOLD);
  float x = 400;
  for (int f = 0; f < static_cast<int>(FILTERS.size()); ++f) {
    // The width follows the label, plus 40 of padding, and x advances by it, so a changed or added
    // filter pushes the next ones right.
    const float w = text_width(FILTERS[static_cast<std::size_t>(f)].label, 24) + 40;
    button(c, {x, 22, w, 50}, FILTERS[static_cast<std::size_t>(f)].label, 24, "filter", f, f == filter_);
    x += w + 10;
  }
  // These buttons are laid out from the right edge inwards: the tour takes x 1706 to 1896, the
  // timeline 1576 to 1696 and the links 1446 to 1566.
  float right = 1920 - 24;
  button(c, {right - 190, 22, 190, 50}, tour_ ? "STOP ■" : "VOYAGE ▶", 24, "tour", 0, tour_);
  right -= 200;
  button(c, {right - 120, 22, 120, 50}, "FRISE", 24, "time", 0, time_on_);
  right -= 130;
  button(c, {right - 120, 22, 120, 50}, "LIENS", 24, "links", 0, links_on_);
  button(c, {24, 106, 54, 54}, "+", 30, "zoom_in", 0, false);
  button(c, {24, 168, 54, 54}, "–", 30, "zoom_out", 0, false);
  button(c, {24, 230, 54, 54}, "⌂", 30, "reset", 0, false);
  // With the timeline shown, the strip draws the hint on its caption line.
  if (sel_ < 0 && !time_on_) text(c, {960, 1058.0f}, HINT, 22, alpha(DIM, 0.75f), eng::HAlign::CENTER);
}

// Computes the layout without drawing, from the rectangle it is given. draw_panel passes the
// sliding rectangle, so positions move with it while the line breaks, which depend on its width,
// stay the same.
LoreMenu::PanelText LoreMenu::panel_text(const LoreEntry& e, eng::Rect2 p, bool linked, bool is_playable) {
  PanelText out;
  const eng::FontPtr font = eng::default_font();
  auto width = [&](std::string_view s, float size) { return font ? eng::measure_text_width(*font, s, size) : 0.0f; };
  auto wrap = [&](const char* s, float size, float w) {
    // Without a font the text stays one unwrapped line, so the layout below still has something to
    // place.
    return font ? eng::wrap_text(*font, s, size, w) : std::vector<std::string>{s};
  };
  // A long name shrinks to the panel's width less its margins.
  while (out.name_size > 30 && width(e.name, out.name_size) > p.w - 56) out.name_size -= 2;
  const float right = p.right();
  const float name_y = p.y + 284;
  std::vector<std::string> chips = {e.country, e.era, kind_label(e.kind)};
  if (is_playable) chips.emplace_back("JOUABLE");
  float chip_x = p.x + 26, chip_top = name_y + 58;
  for (std::size_t i = 0; i < chips.size(); ++i) {
    if (chips[i].empty()) continue;
    const float w = width(chips[i], 19) + 24;
    // A chip that would pass the right margin starts a new row 40 lower. The first test keeps a
    // chip already at the row's start where it is, which avoids an empty row. story_y follows the
    // last row.
    if (chip_x > p.x + 26 && chip_x + w > right - 22) {
      chip_x = p.x + 26;
      chip_top += 40;
    }
    // "JOUABLE" is appended last, so the gold chip is the last one of a playable entry.
    out.chips.push_back({chips[i], {chip_x, chip_top, w, 32}, is_playable && i == chips.size() - 1});
    chip_x += w + 8;
  }
  // 80 pixels are kept free at the bottom for the row of linked names. With the panel at rest the
  // floor is 940, or 860 with links.
  out.floor = p.bottom() - 22 - (linked ? 80.0f : 0.0f);
  out.story_y = chip_top + 66;
  // From the full sizes down to three quarters of them: the largest at which every fact fits.
  for (int step = 0; step <= 8; ++step) {
    // Step 0 gives the full sizes and step 8 gives 0.75 of them, so the story goes from 23 down to
    // 17.25 at the smallest.
    const float k = 1 - 0.03125f * static_cast<float>(step);
    out.story_size = 23 * k;
    out.story_step = 30 * k;
    out.fact_size = 20 * k;
    out.fact_step = 26 * k;
    out.story = wrap(e.story, out.story_size, p.w - 56);
    out.head_y = out.story_y + out.story_step * static_cast<float>(out.story.size()) + 14 * k;
    float top = out.head_y + 14 * k;
    // Each step wraps and places everything afresh, so the facts placed by the previous size must
    // be dropped first.
    out.facts.clear();
    out.fits = true;
    for (const char* fact : e.facts) {
      std::vector<std::string> lines = wrap(fact, out.fact_size, p.w - 84);
      const float h = out.fact_step * static_cast<float>(lines.size());
      // The first fact that would come within 8 pixels of the floor ends this step. If that
      // happens at the smallest size too, the facts already placed are kept and fits stays false.
      if (top + h + 8 > out.floor) {
        out.fits = false;
        break;
      }
      out.facts.push_back({top, std::move(lines)});
      top += h + 10 * k;
    }
    if (out.fits) break;
  }
  return out;
}

void LoreMenu::draw_panel(eng::Canvas& c) {
  // After a deselect the panel still slides out, so it falls back to the entry it was showing.
  const LoreEntry* e = LoreData::at(sel_ >= 0 ? sel_ : panel_entry_);
  if (!e) return;
  // panel_ goes from 0 to 1 as the panel slides in. At 0 the left edge is at 1955, beyond the 1920
  // canvas; at 0.5 it is at 1605.
  const eng::Rect2 p{PANEL_RECT.x + (1 - panel_) * 700, PANEL_RECT.y, PANEL_RECT.w, PANEL_RECT.h};
  const float right = p.right(), bottom = p.bottom();
  const eng::Color col = e->color;
  c.draw_style_box(p, {{0.035f, 0.028f, 0.09f, 0.95f}, alpha(col, 0.85f), 4, 26, 0});
  c.draw_rect({p.x + 14, p.y + 12, p.w - 28, 7}, col);
  button(c, {p.x + 18, p.y + 30, 62, 54}, "◀", 26, "prev", 0, false);
  button(c, {p.x + 88, p.y + 30, 62, 54}, "▶", 26, "next", 0, false);
  button(c, {right - 150, p.y + 30, 132, 54}, "FERMER", 22, "close", 0, false);
  button(c, {right - 150, p.y + 92, 132, 46}, "♪ NOM", 22, "voice", 0, false, *e->voice != '\0');
  const float cx = p.x + p.w / 2;
  const float name_y = p.y + 284;
  // The same list decides whether panel_text reserves the bottom row and whether the row is drawn;
  // if the two differed, the facts could run into the link buttons.
  const std::vector<int> links = linked(LoreData::index_of(e->id));
  const PanelText pt = panel_text(*e, p, !links.empty(), playable(*e));
  text(c, {cx, name_y}, e->name, pt.name_size, GOLD_HI, eng::HAlign::CENTER);
  text(c, {cx, name_y + 38}, e->title, 26, lighten(col, 0.25f).with_alpha(1), eng::HAlign::CENTER);

  for (const PanelText::Chip& chip : pt.chips) {
    c.draw_style_box(chip.box, {chip.gold ? GOLD : eng::Color{1, 1, 1, 0.08f}, GOLD, 2, 14, 0});
    eng::TextStyle st;
    st.size = 19;
    st.color = chip.gold ? NIGHT : eng::Color{1, 1, 1, 1};
    st.align = eng::HAlign::CENTER;
    c.draw_text({chip.box.center().x, chip.box.y + 16 + 0.35f * 19}, chip.text, st);
  }

  float y = pt.story_y;
  for (const std::string& line : pt.story) {
    text(c, {p.x + 28, y}, line, pt.story_size, {0.95f, 0.93f, 0.9f, 1});
    y += pt.story_step;
  }
  text(c, {p.x + 28, pt.head_y}, "À RETENIR", 19, GOLD);
  for (const PanelText::Fact& f : pt.facts) {
    c.draw_circle({p.x + 38, f.top + pt.fact_step / 2}, 4, col);
    for (std::size_t k = 0; k < f.lines.size(); ++k)
      text(c, {p.x + 54, f.top + 20 * pt.fact_step / 26 + pt.fact_step * static_cast<float>(k)}, f.lines[k], pt.fact_size,
           {0.88f, 0.86f, 0.84f, 1});
  }
  if (!links.empty()) {
    text(c, {p.x + 26, bottom - 88}, "EN LIEN AVEC", 17, GOLD);
    float x = p.x + 26;
    for (int other : links) {
      const char* name = LoreData::CHARACTERS[static_cast<std::size_t>(other)].name;
      const float w = text_width(name, 21) + 32;
      // The payload is the linked entry's index, which tells a click which figure to jump to.
      button(c, {x, bottom - 78, w, 46}, name, 21, "jump", other, false);
      x += w + 8;
    }
  }
}

std::vector<std::string> LoreMenu::tooltip_lines() const {
  if (hover_country_ < 0 || hover_country_ >= static_cast<int>(countries_.size())) return {};
  // With a selection, a pointer inside the panel's resting place gets no tooltip, since the panel
  // covers the countries there.
  if (sel_ >= 0 && PANEL_RECT.has_point(pointer_)) return {};
  const MapCountry& mc = countries_[static_cast<std::size_t>(hover_country_)];
  std::vector<std::string> lines = {mc.name};
  if (!mc.chars.empty()) {
    std::string names;
    // The separator goes before each name but the first, giving "A, B, C".
    for (int i : mc.chars) names += (names.empty() ? "" : ", ") + std::string(LoreData::CHARACTERS[static_cast<std::size_t>(i)].name);
    lines.push_back("Origine de : " + names);
  }
  return lines;
}

void LoreMenu::draw_tooltip(eng::Canvas& c) {
  const std::vector<std::string> lines = tooltip_lines();
  if (lines.empty()) return;
  float w = text_width(lines[0], 28);
  if (lines.size() > 1) w = std::max(w, text_width(lines[1], 20));
  w += 36;
  const float h = lines.size() > 1 ? 82.0f : 48.0f;
  // The box sits 22 pixels off the pointer and is held 10 pixels inside the right and bottom
  // edges: a box 300 wide stops at x 1610.
  const float x = std::min(pointer_.x + 22, 1920 - 10 - w), y = std::min(pointer_.y + 22, 1080 - 10 - h);
  c.draw_style_box({x, y, w, h}, {{0.03f, 0.025f, 0.08f, 0.95f}, alpha(GOLD, 0.6f), 2, 10, 0});
  text(c, {x + 18, y + 33}, lines[0], 28, GOLD_HI);
  if (lines.size() > 1) text(c, {x + 18, y + 64}, lines[1], 20, DIM);
}

}  // namespace game
