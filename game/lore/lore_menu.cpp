/*
 * Runs the lore atlas screen: a map that can be dragged and zoomed, a ring of medallions around
 * it, filters, a year marker and spoken names. The constructor builds what stays fixed, the
 * triangulated countries and the ring slots. Input then changes the selection and the targets
 * zoom_t_ and cam_t_, and process eases the current values towards them each frame. Buttons are
 * found through hits_, keys and sticks through handle_action, and both lead to the same selection
 * and zoom methods. Figures are named by their index in LoreData::CHARACTERS, with -1 for none.
 */
#include "game/lore/lore_menu.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "engine/audio/audio_player.h"
#include "engine/audio/audio_stream.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/gui/gui.h"
#include "engine/gui/ui_actions.h"
#include "engine/io/resources.h"
#include "engine/render/triangulate.h"
#include "game/core/game_settings.h"
#include "game/core/ui_sfx.h"
#include "game/lore/lore_map.h"

namespace game {

namespace {

constexpr float PI = std::numbers::pi_v<float>;

// Physical keys of the screen, in the platform's scancode numbering.
constexpr int SC_L = 15, SC_T = 23, SC_V = 25, SC_MINUS = 45, SC_EQUALS = 46, SC_KP_MINUS = 86, SC_KP_PLUS = 87;
constexpr int KEYCODE_PLUS = '+';  // the "+" key of the layouts that have one

// Brings an angle into [-PI, PI), so that a difference of two angles is measured the short way
// round: 3.5 becomes about -2.78.
float wrap_angle(float a) {
  a = std::fmod(a + PI, 2 * PI);
  // fmod keeps the sign of its first argument, so an angle below -PI leaves a negative remainder:
  // -4 gives -0.86 here, then 5.42, and 2.28 in the end.
  if (a < 0) a += 2 * PI;
  return a - PI;
}

float dist2(eng::Vec2 a, eng::Vec2 b) {
  const eng::Vec2 d = a - b;
  return d.x * d.x + d.y * d.y;
}

}  // namespace

const char* LoreMenu::kind_label(std::string_view kind) {
  if (kind == "historique") return "PERSONNAGE HISTORIQUE";
  if (kind == "legende") return "HÉROS DE LÉGENDE";
  if (kind == "divinite") return "DIVINITÉ OU ESPRIT";
  return "";
}

// ---- pure helpers ----

eng::Vec2 LoreMenu::project(eng::Vec2 ll, float zoom, eng::Vec2 cam) {
  // Latitude grows upwards and screen y downwards, hence the minus. The 0.95 narrows longitude
  // only; unproject, zoom_by, select and the map drag repeat it and must change with it.
  return {MAP_CENTER.x + (ll.x - cam.x) * BASE * zoom * 0.95f, MAP_CENTER.y - (ll.y - cam.y) * BASE * zoom};
}

eng::Vec2 LoreMenu::unproject(eng::Vec2 p, float zoom, eng::Vec2 cam) {
  return {cam.x + (p.x - MAP_CENTER.x) / (BASE * zoom * 0.95f), cam.y - (p.y - MAP_CENTER.y) / (BASE * zoom)};
}

// Appends one element to each of rings, fill, solid and tris, even when the cut fails, so one
// index serves all four lists. The indices in tris refer to solid, not to rings, because the two
// can differ in length.
void LoreMenu::add_ring(MapCountry& c, std::vector<eng::Vec2> ring) {
  if (ring.size() > 3 && ring.back() == ring.front()) ring.pop_back();
  // Ear clipping may refuse a ring that repeats a point in a row: cut a copy without them.
  std::vector<eng::Vec2> solid;
  for (const eng::Vec2& p : ring)
    if (solid.empty() || !(solid.back() == p)) solid.push_back(p);
  while (solid.size() > 1 && solid.back() == solid.front()) solid.pop_back();
  std::vector<std::uint32_t> tris;
  // A ring left with fewer than three points never reaches the triangulator and is marked as not
  // fillable.
  const bool ok = solid.size() >= 3 && eng::triangulate_polygon(solid, tris);
  c.rings.push_back(std::move(ring));
  c.fill.push_back(ok);
  c.solid.push_back(ok ? std::move(solid) : std::vector<eng::Vec2>{});
  c.tris.push_back(std::move(tris));
}

std::vector<MapCountry> LoreMenu::build_countries() {
  std::vector<MapCountry> out;
  out.reserve(LoreMap::COUNTRIES.size());
  for (const CountryOutline& row : LoreMap::COUNTRIES) {
    MapCountry c;
    c.iso = row.code;
    c.name = row.name;
    for (std::vector<eng::Vec2>& ring : LoreMap::rings_of(row)) add_ring(c, std::move(ring));
    // chars collects figure indices in ascending order, the order in which repeated clicks on a
    // country step through them. A figure with an empty iso belongs to no country.
    for (int i = 0; i < static_cast<int>(LoreData::CHARACTERS.size()); ++i)
      if (*LoreData::CHARACTERS[static_cast<std::size_t>(i)].iso && c.iso == LoreData::CHARACTERS[static_cast<std::size_t>(i)].iso)
        c.chars.push_back(i);
    out.push_back(std::move(c));
  }
  return out;
}

// Gives each place its own slot on an ellipse around the map, near the place it stands for. Places
// are sorted by angle, the evenly spaced slots are turned to the best common offset, then pairs
// trade slots while that shortens the distances. The result is in the order of the input.
LoreMenu::Slots LoreMenu::place_slots(std::span<const eng::Vec2> places) {
  Slots r;
  const int n = static_cast<int>(places.size());
  r.slots.assign(places.size(), MAP_CENTER);
  if (n == 0) return r;
  std::vector<float> theta(places.size());
  for (int i = 0; i < n; ++i) {
    const eng::Vec2 p = places[static_cast<std::size_t>(i)];
    // Scaling y by RING.x / RING.y turns the ellipse into a circle, so theta is comparable with
    // the phi from which the slots are computed below.
    theta[static_cast<std::size_t>(i)] = std::atan2((p.y - MAP_CENTER.y) / RING.y * RING.x, p.x - MAP_CENTER.x);
  }
  std::vector<int> order(places.size());
  for (int i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return theta[static_cast<std::size_t>(a)] < theta[static_cast<std::size_t>(b)]; });
  const float step = 2 * PI / static_cast<float>(n);
  float best = 0;
  // Tries 72 rotations within one slot step; for 18 figures the step is 20 degrees and each try
  // turns by about 0.28. A whole step would only bring back the same slot positions.
  for (int s = 0; s < 72; ++s) {
    const float off = static_cast<float>(s) / 72 * step;
    float cost = 0;
    for (int k = 0; k < n; ++k)
      cost += std::abs(wrap_angle(-PI + off + static_cast<float>(k) * step - theta[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])]));
    // The first try seeds best, and the strict comparison keeps the smallest offset among equals.
    if (s == 0 || cost < best) {
      best = cost;
      r.offset_step = s;
    }
  }
  const float off = static_cast<float>(r.offset_step) / 72 * step;
  std::vector<eng::Vec2> at(places.size());  // slot of sorted position k
  for (int k = 0; k < n; ++k) {
    const float phi = -PI + off + static_cast<float>(k) * step;
    at[static_cast<std::size_t>(k)] = MAP_CENTER + eng::Vec2{RING.x * std::cos(phi), RING.y * std::sin(phi)};
  }
  bool swapped = true;
  // Each trade lowers the summed squared distance, so the passes settle by themselves; the cap of
  // 40 bounds the work in any case.
  while (swapped && r.passes < 40) {
    swapped = false;
    ++r.passes;
    for (std::size_t i = 0; i < at.size(); ++i)
      for (std::size_t j = i + 1; j < at.size(); ++j) {
        const eng::Vec2 pi = places[static_cast<std::size_t>(order[i])], pj = places[static_cast<std::size_t>(order[j])];
        const float now = dist2(at[i], pi) + dist2(at[j], pj);
        const float then = dist2(at[j], pi) + dist2(at[i], pj);
        // The margin of 1 stops rounding errors from trading two nearly equal slots back and
        // forth.
        if (now - then > 1) {
          std::swap(at[i], at[j]);
          swapped = true;
        }
      }
  }
  // Undoes the sort: at is indexed by sorted position, slots by the caller's index.
  for (std::size_t k = 0; k < at.size(); ++k) r.slots[static_cast<std::size_t>(order[k])] = at[k];
  return r;
}

eng::Vec2 LoreMenu::curve_point(eng::Vec2 a, eng::Vec2 b, float beta, float u) {
  const eng::Vec2 d = b - a;
  const eng::Vec2 ctrl = (a + b) * 0.5f + eng::Vec2{d.y, -d.x} * beta;  // (dy, −dx) normalised × β|d|
  const float v = 1 - u;
  return a * (v * v) + ctrl * (2 * u * v) + b * (u * u);
}

// The empty key is tested first, so GameSettings is never asked about a figure without a fighter.
bool LoreMenu::playable(const LoreEntry& e) { return *e.key && GameSettings::is_playable(e.key); }

// An index outside FILTERS or an empty criterion lets everyone through. "playable" is a special
// word; any other criterion is compared with the kind of the entry.
bool LoreMenu::passes(const LoreEntry& e, int filter) {
  if (filter < 0 || filter >= static_cast<int>(FILTERS.size())) return true;
  const std::string_view crit = FILTERS[static_cast<std::size_t>(filter)].criterion;
  if (crit.empty()) return true;
  if (crit == "playable") return playable(e);
  return crit == e.kind;
}

eng::Color LoreMenu::country_color(const MapCountry& c, int selected, bool hovered) {
  eng::Color col{0.17f, 0.13f, 0.11f, 1};
  if (!c.chars.empty()) {
    const float n = static_cast<float>(c.chars.size());
    eng::Color m{0, 0, 0, 1 / n};
    for (int i : c.chars) {
      const eng::Color& e = LoreData::CHARACTERS[static_cast<std::size_t>(i)].color;
      m.r += e.r / n;
      m.g += e.g / n;
      m.b += e.b / n;
    }
    col = {col.r + (0.55f * m.r - col.r) * 0.55f, col.g + (0.55f * m.g - col.g) * 0.55f,
           col.b + (0.55f * m.b - col.b) * 0.55f, col.a + (0.55f * m.a - col.a) * 0.55f};
    // Finding selected in the list also guards the table access below: -1 is never in chars, so it
    // is never used as an index.
    if (std::find(c.chars.begin(), c.chars.end(), selected) != c.chars.end()) {
      const eng::Color& e = LoreData::CHARACTERS[static_cast<std::size_t>(selected)].color;
      col = {col.r + (e.r - col.r) * 0.45f, col.g + (e.g - col.g) * 0.45f, col.b + (e.b - col.b) * 0.45f,
             col.a + (1 - col.a) * 0.45f};
    }
  }
  if (hovered) col = {col.r + (1 - col.r) * 0.18f, col.g + (1 - col.g) * 0.18f, col.b + (1 - col.b) * 0.18f, col.a};
  return col;
}

// ---- the screen ----

LoreMenu::LoreMenu() : eng::Node2D("LoreMenu") {
  voice_ = add<eng::AudioPlayer>("NameCall");
  voice_->set_bus("Voice");
  countries_ = build_countries();
  std::vector<eng::Vec2> places;
  for (int i = 0; i < static_cast<int>(LoreData::CHARACTERS.size()); ++i) {
    const LoreEntry& e = LoreData::CHARACTERS[static_cast<std::size_t>(i)];
    Medallion m;
    m.d = &e;
    m.idx = i;
    // The first picture that loads wins. One that exists but fails to load falls through to the
    // next name, and with none the medallion keeps an empty texture.
    for (const char* pic : {"/face", "/portrait", "/select_art"}) {
      const std::string path = std::string("assets/characters/") + e.id + pic;
      if (eng::texture_exists(path)) {
        m.tex = eng::load_texture(path);
        if (m.tex) break;
      }
    }
    meds_.push_back(std::move(m));
    // Projected with the resting view, not the live camera, so the slots are worked out once and
    // stay put while the map moves.
    places.push_back(project({static_cast<float>(e.lon), static_cast<float>(e.lat)}, 1, CAM0));
  }
  const Slots s = place_slots(places);
  for (std::size_t i = 0; i < meds_.size(); ++i) meds_[i].slot = meds_[i].pos = s.slots[i];
  if (eng::texture_exists(SILHOUETTE)) silhouette_ = eng::load_texture(SILHOUETTE);
  for (int i = 0; i < 90; ++i) {
    Mote m;
    m.pos.x = static_cast<float>(rng_.randf_range(0, 1920));
    m.pos.y = static_cast<float>(rng_.randf_range(0, 1080));
    m.speed = static_cast<float>(rng_.randf_range(4, 16));
    m.radius = static_cast<float>(rng_.randf_range(1.0, 2.6));
    m.phase = static_cast<float>(rng_.randf_range(0, 2 * PI));
    dust_.push_back(m);
  }
}

LoreMenu::~LoreMenu() = default;

void LoreMenu::register_scene() {
  if (!eng::SceneRegistry::has(PATH)) eng::SceneRegistry::add(PATH, [] { return std::make_unique<LoreMenu>(); });
}

void LoreMenu::ready() {
  if (!tree()) return;
  if (auto* s = tree()->service<UiSfx>("UiSfx")) s->menu_music(true);
}

eng::Vec2 LoreMenu::place_point(int i) const {
  const LoreEntry& e = LoreData::CHARACTERS[static_cast<std::size_t>(i)];
  return project({static_cast<float>(e.lon), static_cast<float>(e.lat)}, zoom_, cam_);
}

std::vector<int> LoreMenu::visible() const {
  std::vector<int> v;
  for (int i = 0; i < static_cast<int>(LoreData::CHARACTERS.size()); ++i)
    if (passes(LoreData::CHARACTERS[static_cast<std::size_t>(i)], filter_)) v.push_back(i);
  return v;
}

float LoreMenu::alpha_target(int i) const {
  const LoreEntry* e = LoreData::at(i);
  if (!e) return 0;
  if (!passes(*e, filter_)) return 0.16f;
  float a = 1;
  // Full opacity holds for 15 years either side: a figure dated 1200 to 1250 is bright from 1185
  // to 1265. Undated figures ignore the year.
  if (time_on_ && e->from) a = (year_ >= *e->from - 15 && year_ <= e->to.value_or(*e->from) + 15) ? 1.0f : 0.3f;
  if (sel_ >= 0 && i != sel_) a = std::min(a, 0.55f);
  return a;
}

// Links have no direction: either end yields the other. A link whose name matches no entry is
// skipped.
std::vector<int> LoreMenu::linked(int entry) const {
  std::vector<int> out;
  for (const LoreLink& l : LoreData::LINKS) {
    const int a = LoreData::index_of(l.a), b = LoreData::index_of(l.b);
    if (a < 0 || b < 0) continue;
    if (a == entry) out.push_back(b);
    else if (b == entry) out.push_back(a);
  }
  return out;
}

bool LoreMenu::voice_playing() const { return voice_ && voice_->is_playing(); }

void LoreMenu::sfx(const char* name) {
  last_sound_ = name;
  if (!tree()) return;
  if (auto* s = tree()->service<UiSfx>("UiSfx")) s->play(name);
}

// ---- selection ----

void LoreMenu::select(int i, bool by_tour) {
  const LoreEntry* e = LoreData::at(i);
  if (!e) return;
  if (!by_tour) tour_ = false;
  sel_ = i;
  // Kept apart from sel_ because deselect leaves it alone: the panel still has its entry while
  // panel_ eases back to 0.
  panel_entry_ = i;
  zoom_t_ = ZOOM_SEL;
  // Shifts the camera so that the place comes to rest 330 pixels left of MAP_CENTER and 4 above
  // it. The offsets are divided by the target scale, so they hold only at ZOOM_SEL.
  cam_t_ = {static_cast<float>(e->lon) + 330 / (BASE * ZOOM_SEL * 0.95f), static_cast<float>(e->lat) - 4 / (BASE * ZOOM_SEL)};
  if (e->from) year_ = (*e->from + e->to.value_or(*e->from)) / 2.0;
  // Starts the burst; process counts it up and sets -1, the idle value, after 1.4 seconds.
  burst_t_ = 0;
  sfx("confirm");
}

void LoreMenu::deselect() {
  sel_ = -1;
  zoom_t_ = 1;
  cam_t_ = CAM0;
  sfx("back");
}

void LoreMenu::step_sel(int d) {
  const std::vector<int> v = visible();
  if (v.empty()) return;
  const auto it = std::find(v.begin(), v.end(), sel_);
  const int n = static_cast<int>(v.size());
  if (it != v.end()) {
    const int k = static_cast<int>(it - v.begin());
    // The double modulo handles steps below zero, as % keeps the sign in C++: from position 0 of
    // 5, a step of -1 gives -1, then 4, the last one.
    select(v[static_cast<std::size_t>(((k + d) % n + n) % n)]);
  } else {
    select(d > 0 ? v.front() : v.back());
  }
}

void LoreMenu::set_filter(int f) {
  filter_ = std::clamp(f, 0, static_cast<int>(FILTERS.size()) - 1);
  sfx("move");
  if (sel_ >= 0 && !passes(LoreData::CHARACTERS[static_cast<std::size_t>(sel_)], filter_)) deselect();
}

// Zooms while keeping the map point under `about` where it is. That point is read with the old
// view, then the camera is solved from it with the new zoom. Current and target values are set
// together, since easing afterwards would let the point drift.
void LoreMenu::zoom_by(float f, eng::Vec2 about) {
  const eng::Vec2 m = unproject(about, zoom_, cam_);
  zoom_t_ = std::clamp(zoom_t_ * f, 0.9f, 5.0f);
  zoom_ = zoom_t_;
  cam_ = {m.x - (about.x - MAP_CENTER.x) / (BASE * zoom_ * 0.95f), m.y + (about.y - MAP_CENTER.y) / (BASE * zoom_)};
  cam_t_ = cam_;
  // Clears the selection directly, because deselect would also send the zoom and camera back to
  // the whole map. From 2.0, a factor of 0.77 gives 1.54 and drops it.
  if (sel_ >= 0 && f != 1 && zoom_ < 1.6f) sel_ = -1;
}

void LoreMenu::leave() {
  sfx("back");
  if (!tree()) return;
  if (!tree()->change_scene(MENU_SCENE)) eng::log_error("lore", std::string("scène introuvable : ") + MENU_SCENE);
}

void LoreMenu::play_voice() {
  const LoreEntry* e = LoreData::at(sel_);
  if (!e || !*e->voice) return;
  const std::string path = std::string(VOICE_DIR) + "ann_name_" + e->voice + "_1";
  if (!eng::res::exists(path)) return;
  if (auto stream = eng::AudioStream::load(path)) {
    voice_->set_stream(stream);
    voice_->play(0);
  }
}

// ---- pointer ----

void LoreMenu::update_hover(eng::Vec2 p) {
  const int before = hover_;
  hover_ = -1;
  // The loop runs to the end, so where medallions overlap the highest index wins.
  for (const Medallion& m : meds_)
    if (m.alpha > 0.2f && (m.pos - p).length() < MED_R * m.scale + 6) hover_ = m.idx;
  if (hover_ >= 0 && hover_ != before) sfx("move");
  hover_country_ = -1;
  if (hover_ >= 0) return;
  for (const Hit& h : hits_)
    if (h.rect.has_point(p)) return;
  if (sel_ >= 0 && PANEL_RECT.has_point(p)) return;
  // The projection is affine, so the ring test can run in degrees.
  const eng::Vec2 ll = unproject(p, zoom_, cam_);
  // The break leaves only the rings of one country; the test on hover_country_ ends the outer
  // loop, so the first country that matches is kept.
  for (std::size_t i = 0; i < countries_.size() && hover_country_ < 0; ++i)
    for (const auto& ring : countries_[i].rings)
      if (ring.size() >= 3 && eng::point_in_polygon(ll, ring)) {
        hover_country_ = static_cast<int>(i);
        break;
      }
}

void LoreMenu::click_map(eng::Vec2 p) {
  // Refreshes the hover at the release point, as a tap may come without any motion before it.
  update_hover(p);
  if (hover_ >= 0) {
    if (hover_ != sel_) select(hover_);
    return;
  }
  if (hover_country_ >= 0) {
    const std::vector<int>& chars = countries_[static_cast<std::size_t>(hover_country_)].chars;
    if (!chars.empty()) {
      const auto it = std::find(chars.begin(), chars.end(), sel_);
      // Repeated clicks cycle through the country's figures: with chars {2, 5} and 5 selected, (1
      // + 1) % 2 gives 0 and selects 2.
      select(it == chars.end() ? chars.front() : chars[static_cast<std::size_t>((it - chars.begin() + 1)) % chars.size()]);
      return;
    }
  }
  if (sel_ >= 0 && !PANEL_RECT.has_point(p)) deselect();
}

void LoreMenu::run_hit(const Hit& h) {
  const std::string& id = h.id;
  if (id == "back") {
    leave();
  } else if (id == "filter") {
    set_filter(h.payload);
  } else if (id == "tour") {
    sfx("confirm");
    toggle_tour();
  } else if (id == "time") {
    toggle_time();
  } else if (id == "links") {
    links_on_ = !links_on_;
    sfx("move");
  } else if (id == "zoom_in") {
    zoom_by(1.3f, MAP_CENTER);
  } else if (id == "zoom_out") {
    zoom_by(0.77f, MAP_CENTER);
  } else if (id == "reset") {
    sel_ = -1;
    zoom_t_ = 1;
    cam_t_ = CAM0;
  } else if (id == "prev") {
    step_sel(-1);
  } else if (id == "next") {
    step_sel(1);
  } else if (id == "close") {
    deselect();
  } else if (id == "voice") {
    play_voice();
  } else if (id == "jump") {
    select(h.payload);
  }
}

bool LoreMenu::handle_action(const eng::InputEvent& e) {
  using T = eng::InputEvent::Type;
  // Must see every event, so it comes before the early return that drops releases and repeats.
  edges_.take(e);
  if (e.type != T::JOY_AXIS && (!e.pressed || e.repeat)) return false;
  // A stick counts once, when it crosses its dead zone.
  auto is = [&](const char* action) { return edges_.is(tree(), e, action); };
  const bool key = e.type == T::KEY;
  if (is("ui_cancel")) {
    // Cancel undoes one layer at a time: the tour, then the selection, and only then the screen.
    if (tour_) tour_ = false;
    else if (sel_ >= 0) deselect();
    else leave();
  } else if (is("ui_right")) {
    step_sel(1);
  } else if (is("ui_left")) {
    step_sel(-1);
  } else if (is("ui_accept")) {
    const std::vector<int> v = visible();
    if (sel_ < 0 && !v.empty()) select(v.front());
  } else if (key && e.scancode == SC_L) {
    links_on_ = !links_on_;
    sfx("move");
  } else if (key && e.scancode == SC_T) {
    toggle_time();
  } else if (key && e.scancode == SC_V) {
    toggle_tour();
  } else if (key && (e.scancode == SC_EQUALS || e.scancode == SC_KP_PLUS || e.keycode == KEYCODE_PLUS)) {
    zoom_by(1.25f, MAP_CENTER);
  } else if (key && (e.scancode == SC_MINUS || e.scancode == SC_KP_MINUS)) {
    zoom_by(0.8f, MAP_CENTER);
  } else {
    return false;
  }
  return true;
}

void LoreMenu::input(eng::InputEvent& e) {
  using T = eng::InputEvent::Type;
  if (eng::is_pointer_event(e)) {
    const eng::Vec2 p{e.x, e.y};
    e.handled = true;
    // While a finger or the mouse drags, the other pointers wait.
    const bool dragging = map_drag_ || time_drag_;
    if (dragging && e.type != T::MOUSE_WHEEL && eng::pointer_id(e) != drag_id_) return;
    if (eng::is_pointer_motion(e)) {
      pointer_ = p;
      if (time_drag_) {
        set_year_from_x(p.x);
      } else if (map_drag_) {
        // Movement up to 8 pixels still counts as a click. Once passed, the flag stays set, so
        // returning to the start does not turn the drag into a click.
        if ((p - drag_from_).length() > 8) drag_moved_ = true;
        if (drag_moved_) {
          // Computed from the camera and pointer saved at the press, not from the previous event,
          // so rounding does not add up over a long drag.
          cam_ = drag_cam_ - eng::Vec2{(p.x - drag_from_.x) / (BASE * zoom_ * 0.95f), -(p.y - drag_from_.y) / (BASE * zoom_)};
          cam_t_ = cam_;
        }
      } else {
        update_hover(p);
      }
    } else if (eng::is_pointer_press(e) || eng::is_pointer_release(e)) {
      pointer_ = p;
      if (e.pressed) {
        drag_id_ = eng::pointer_id(e);
        if (time_on_ && TIME_RECT.grown(14).has_point(p)) {
          time_drag_ = true;
          set_year_from_x(p.x);
          return;
        }
        // Searched backwards, so of two overlapping rectangles the one added last gets the press.
        // Buttons act on press, the map on release.
        for (auto it = hits_.rbegin(); it != hits_.rend(); ++it)
          if (it->rect.has_point(p)) {
            const Hit h = *it;  // the run may rebuild nothing, but keep a copy all the same
            run_hit(h);
            return;
          }
        map_drag_ = true;
        drag_moved_ = false;
        drag_from_ = p;
        drag_cam_ = cam_;
      } else {
        // Read before the flags are cleared on the next line; a press that hit a button or the
        // time bar never sets map_drag_ and so makes no click.
        const bool click = map_drag_ && !drag_moved_;
        map_drag_ = time_drag_ = false;
        if (click) click_map(p);
      }
    } else if (e.type == T::MOUSE_WHEEL) {
      const float steps = e.dy != 0 ? e.dy : static_cast<float>(e.button);
      if (steps > 0) zoom_by(1.18f, p);
      else if (steps < 0) zoom_by(1 / 1.18f, p);
    }
    return;
  }
  if (e.handled) return;
  if (handle_action(e)) e.handled = true;
}

// ---- per frame ----

void LoreMenu::process(double delta) {
  const float dt = static_cast<float>(std::max(0.0, delta));
  clock_ += dt;
  if (burst_t_ >= 0) {
    burst_t_ += dt;
    if (burst_t_ > 1.4f) burst_t_ = -1;
  }
  // Exponential easing makes the speed independent of the frame rate: two half frames cover the
  // same distance as one whole. At 60 frames a second this factor is about 0.095.
  const float k = 1 - std::exp(-6 * dt);
  zoom_ += (zoom_t_ - zoom_) * k;
  cam_ = cam_ + (cam_t_ - cam_) * k;
  panel_ += ((sel_ >= 0 ? 1.0f : 0.0f) - panel_) * (1 - std::exp(-9 * dt));
  advance_tour(dt);
  const float kp = 1 - std::exp(-10 * dt), ks = 1 - std::exp(-12 * dt), ka = 1 - std::exp(-8 * dt);
  const eng::Vec2 header{PANEL_RECT.x + PANEL_RECT.w / 2, PANEL_RECT.y + 138};
  for (Medallion& m : meds_) {
    const bool is_sel = m.idx == sel_;
    // The selected medallion leaves its ring slot for the panel header and flies back when the
    // selection ends.
    const eng::Vec2 to = is_sel ? header : m.slot;
    const float sc = is_sel ? 2.0f : m.idx == hover_ ? 1.18f : 1.0f;
    m.pos = m.pos + (to - m.pos) * kp;
    m.scale += (sc - m.scale) * ks;
    m.alpha += (alpha_target(m.idx) - m.alpha) * ka;
  }
  for (Mote& m : dust_) {
    m.pos.y -= m.speed * dt;
    // A mote that drifts off the top re-enters just below the bottom edge at a new random x, so
    // the number of motes stays constant.
    if (m.pos.y < -10) {
      m.pos.x = static_cast<float>(rng_.randf_range(0, 1920));
      m.pos.y = 1090;
    }
  }
  queue_redraw();
}

}  // namespace game
