/*
 * Runs a two-page lore browser: page 0 is a zoomable map beside a filtered list, page 1 the
 * dossier of the selected entry. Three index spaces meet here: chars_ uses the entry index, list_
 * holds the entry indices that pass the filter, and sel_i_ is a position in list_. Input changes
 * targets such as zoom_t_, cam_t_ and page_, and process() eases the drawn values towards them.
 * draw() rebuilds hits_ each time, so the pointer acts on the rectangles of the last drawn frame.
 * Positions are in design units, scaled by S when drawn and divided by S when read from the
 * pointer.
 */
#include "game/lore/lore_atlas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/audio/audio_player.h"
#include "engine/audio/audio_stream.h"
#include "engine/core/line_break.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/core/utf8.h"
#include "engine/gui/gui.h"
#include "engine/gui/ui_actions.h"
#include "engine/input/input_binding.h"
#include "engine/io/resources.h"
#include "engine/render/image.h"
#include "engine/render/text_layout.h"
#include "game/core/ui_sfx.h"
#include "game/lore/lore_atlas_style.h"
#include "game/lore/lore_menu.h"

namespace game {

namespace {

using namespace lore_style;

// The font list of the lore screens: the first installed serif, in the weight and slant asked.
eng::FontPtr serif(const char* style) {
  eng::FontPtr f = eng::font_by_family(std::string("Georgia,Palatino,Times New Roman,Noto Serif,serif:") + style);
  return f ? f : eng::default_font();
}

}  // namespace

// The order matters: apply_filter() reaches changed(), which may look up a pin in chars_, so the
// records must be filled first.
LoreAtlas::LoreAtlas() : eng::Node2D("LoreAtlas") {
  faces_.regular = serif("weight=80:slant=0");
  faces_.bold = serif("weight=200:slant=0");
  faces_.italic = serif("weight=80:slant=100");
  voice_ = add<eng::AudioPlayer>("Voice");
  voice_->set_bus("Voice");

  for (int i = 0; i < 70; ++i) {
    Mote m;
    m.pos = {static_cast<float>(rng_.randf_range(0, DESIGN_W)), static_cast<float>(rng_.randf_range(0, DESIGN_H))};
    m.speed = static_cast<float>(rng_.randf_range(5, 18));
    m.radius = static_cast<float>(rng_.randf_range(1.0, 2.4));
    m.phase = static_cast<float>(rng_.randf_range(0, TWO_PI));
    motes_.push_back(m);
  }
  // Records follow the order of LoreData::CHARACTERS, so an index from LoreData::index_of() also
  // finds its pin here. Each one keeps a pointer into that table rather than a copy of the entry.
  for (const LoreEntry& e : LoreData::CHARACTERS) chars_.push_back({&e, lore_extra::get_extra(e.id), geo(e.lon, e.lat)});
  apply_filter(true);
  // Only the drawn zoom is set, not zoom_t_, so the map opens with a short glide from 1.12 to its
  // target.
  zoom_ = 1.12f;

  // A soft disc, opaque at the centre, 40 % at half the radius, clear at the edge.
  const eng::Image img = eng::radial_image(128, [](float dist, float r) {
    const float d = dist / r;
    // The two ramps meet at 0.4 when d is 0.5, so the glow has no visible step: d = 0.25 gives 0.7
    // and d = 0.75 gives 0.2.
    return d < 0.5f ? 1 - 1.2f * d : std::max(0.0f, 0.4f * (1 - d) / 0.5f);
  });
  glow_tex_ = eng::Texture::from_image(img, "lore_glow");
}

LoreAtlas::~LoreAtlas() = default;

void LoreAtlas::register_scene() {
  if (!eng::SceneRegistry::has(PATH)) eng::SceneRegistry::add(PATH, [] { return std::make_unique<LoreAtlas>(); });
}

// Linear projection into design units, anchored so that longitude -8.4, latitude 11.9 lands on
// (300, 412). Ten degrees east add 112.9 to x; ten degrees north take 81 from y, which grows
// downward. The factors belong to the background art and must change with it.
eng::Vec2 LoreAtlas::geo(double lon, double lat) {
  return {static_cast<float>(300 + 11.29 * (lon + 8.4)), static_cast<float>(412 - 8.1 * (lat - 11.9))};
}

// Turns the list position into an entry index, or -1 when the list is empty or the position is out
// of range. Callers test for a negative result before indexing chars_.
int LoreAtlas::selected() const {
  if (list_.empty() || sel_i_ < 0 || sel_i_ >= static_cast<int>(list_.size())) return -1;
  return list_[static_cast<std::size_t>(sel_i_)];
}

bool LoreAtlas::shown_by_filter(int entry) const {
  const LoreEntry* e = LoreData::at(entry);
  if (!e) return false;
  const char* kind = FILTERS[static_cast<std::size_t>(filter_)].kind;
  // A filter with an empty kind accepts every entry; the others need an exact match.
  return *kind == '\0' || std::string_view(kind) == e->kind;
}

std::string LoreAtlas::counter_text() const {
  // Three rows are visible at once, so a shorter list needs no counter. Position 4 in a list of 12
  // reads "05 / 12".
  if (list_.size() <= 3) return "";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d / %02d", sel_i_ + 1, static_cast<int>(list_.size()));
  return buf;
}

bool LoreAtlas::voice_playing() const { return voice_ && voice_->is_playing(); }

// ---- selection, list, camera ----

void LoreAtlas::apply_filter(bool silent) {
  // Entries named in ORDER come first, then the rest in table order. Ids unknown to LoreData are
  // skipped. Only the second loop checks for duplicates, so ORDER itself must not repeat an id.
  list_.clear();
  for (const char* id : ORDER) {
    const int i = LoreData::index_of(id);
    if (i >= 0 && shown_by_filter(i)) list_.push_back(i);
  }
  for (int i = 0; i < static_cast<int>(LoreData::CHARACTERS.size()); ++i)
    if (shown_by_filter(i) && std::find(list_.begin(), list_.end(), i) == list_.end()) list_.push_back(i);
  // Keeps the row position, not the entry: after the list changes, the same position may hold
  // another character.
  sel_i_ = list_.empty() ? 0 : std::clamp(sel_i_, 0, static_cast<int>(list_.size()) - 1);
  changed(silent);
}

// Follow-up to a change of selection: restarts the summary and dossier timers, aims the camera and
// starts the ring around the pin. It reads sel_i_, so callers set that first.
void LoreAtlas::changed(bool silent) {
  info_t_ = 0;
  dos_t_ = 0;
  const int sel = selected();
  if (sel < 0) {
    // With nothing selected the view returns to the whole map, and neither ring nor sound starts.
    zoom_t_ = 1;
    cam_t_ = MAP_RECT.center();
    return;
  }
  // The camera follows the selection only if the user has already zoomed in; at full view the map
  // stays still.
  if (zoom_t_ <= 1.05f) {
    cam_t_ = MAP_RECT.center();
  } else {
    zoom_t_ = ZOOM_SEL;
    cam_t_ = clamp_cam(chars_[static_cast<std::size_t>(sel)].pin, ZOOM_SEL);
  }
  burst_t_ = 0;
  if (!silent) sfx("move");
}

void LoreAtlas::move_sel(int step) {
  if (list_.empty()) return;
  const int n = static_cast<int>(list_.size());
  // The second addition handles C++'s negative remainder: a step of -1 from row 0 of 12 gives -1,
  // then 11. Both ends of the list therefore wrap.
  sel_i_ = ((sel_i_ + step) % n + n) % n;
  changed();
}

void LoreAtlas::set_filter(int f) {
  const int n = static_cast<int>(FILTERS.size());
  filter_ = ((f % n) + n) % n;
  sel_i_ = 0;
  // The sound is played here and apply_filter() is told to stay silent, so an empty result is
  // still heard and a filled one is not heard twice.
  sfx("move");
  apply_filter(true);
}

// Keeps the visible window inside MAP_RECT. At zoom 2 the window is half as wide and high as the
// map, so the centre may move only within the middle half; at zoom 1 it is fixed at the map's
// centre.
eng::Vec2 LoreAtlas::clamp_cam(eng::Vec2 cam, float zoom) {
  const float z = std::max(zoom, 1.0f);
  const eng::Vec2 half{MAP_RECT.w / (2 * z), MAP_RECT.h / (2 * z)};
  const float x0 = MAP_RECT.x + half.x, x1 = MAP_RECT.right() - half.x;
  const float y0 = MAP_RECT.y + half.y, y1 = MAP_RECT.bottom() - half.y;
  // At zoom 1 rounding could put the low bound just above the high one, and std::clamp requires
  // them in order, hence the min and max.
  return {std::clamp(cam.x, std::min(x0, x1), std::max(x0, x1)), std::clamp(cam.y, std::min(y0, y1), std::max(y0, y1))};
}

void LoreAtlas::clamp_cams() {
  cam_ = clamp_cam(cam_, zoom_);
  // During a drag the target follows the camera; otherwise the easing in process() would pull the
  // map away from the finger.
  if (drag_)
    cam_t_ = cam_;
  else
    cam_t_ = clamp_cam(cam_t_, zoom_);
}

// Applies the zoom at once instead of easing to it, around the camera's centre and not the
// pointer. The range is 1 to 4, so 3.5 times 1.2 stops at 4.
void LoreAtlas::zoom_by(float f) {
  zoom_t_ = std::clamp(zoom_t_ * f, 1.0f, 4.0f);
  zoom_ = zoom_t_;
  clamp_cams();
}

// The inverse of what a drag does to the camera: a pin 50 units right of cam_ at zoom 2 is drawn
// 100 units right of the map's centre.
eng::Vec2 LoreAtlas::map_to_screen(eng::Vec2 p) const { return MAP_RECT.center() + (p - cam_) * zoom_; }

void LoreAtlas::back() {
  sfx("back");
  if (page_ == 1) {
    page_ = 0;
    // Restarting this timer makes the summary fade in again when the map page returns.
    info_t_ = 0;
  } else {
    leave_for(MENU_SCENE);
  }
}

void LoreAtlas::open_dossier() {
  if (selected() < 0) return;
  page_ = 1;
  tab_ = tab_prev_ = 0;
  // A value of 1 means the tab transition is already finished, so the dossier opens on tab 0
  // without sliding from another one.
  tab_t_ = 1;
  dos_t_ = 0;
  sfx("confirm");
}

// Does nothing outside a scene tree. If the scene cannot be opened, the atlas stays up and the
// failure is logged.
void LoreAtlas::leave_for(const char* scene) {
  if (!tree()) return;
  if (!tree()->change_scene(scene)) eng::log_error("lore", std::string("scène introuvable : ") + scene);
}

void LoreAtlas::toast_msg(std::string text) {
  toast_ = std::move(text);
  // Seconds to live; process() counts them down and draw_toast() fades over the last 0.4.
  toast_t_ = 2;
}

void LoreAtlas::sfx(const char* name) {
  // Recorded before the tree is checked, so the last requested sound is known even when none can
  // be played.
  last_sound_ = name;
  if (!tree()) return;
  if (auto* s = tree()->service<UiSfx>("UiSfx")) s->play(name);
}

// ---- per frame ----

void LoreAtlas::process(double delta) {
  // A negative step counts as zero, so no timer runs backwards.
  const float d = static_cast<float>(std::max(0.0, delta));
  // t_ is zero only until a frame with a positive delta has passed, so the menu music is requested
  // as the screen starts and not on later frames.
  if (t_ == 0 && tree()) {
    if (auto* s = tree()->service<UiSfx>("UiSfx")) s->menu_music(true);
  }
  t_ += d;
  info_t_ = std::min(info_t_ + d, 2.0f);
  dos_t_ += d;
  tab_t_ = std::min(tab_t_ + 4 * d, 1.0f);
  toast_t_ = std::max(toast_t_ - d, 0.0f);
  // -1 means no ring. changed() sets 0 and the ring lives 1.3 s, the same figure draw_atlas()
  // divides by.
  if (burst_t_ >= 0) {
    burst_t_ += d;
    if (burst_t_ > 1.3f) burst_t_ = -1;
  }
  // Exponential easing depends on elapsed time, not on frame count: at 60 frames per second each
  // frame closes about 9.5 % of the gap, and two short frames match one long one.
  const float e = 1 - std::exp(-6 * d);
  zoom_ += (zoom_t_ - zoom_) * e;
  cam_ = cam_ + (cam_t_ - cam_) * e;
  page_t_ += (static_cast<float>(page_) - page_t_) * (1 - std::exp(-9 * d));
  // The easing only approaches its goal, so the last 0.002 is snapped to end the cross-fade
  // exactly on a page.
  if (std::abs(page_t_ - static_cast<float>(page_)) < 0.002f) page_t_ = static_cast<float>(page_);
  // Aims to keep the selection in the middle of the three visible rows, without scrolling past
  // either end. With 10 entries, row 0 gives 0, row 5 gives 4 and row 9 gives 7. The inner max
  // keeps the upper bound valid for lists shorter than three.
  const float target = std::clamp(static_cast<float>(sel_i_ - 1), 0.0f, std::max(static_cast<float>(list_.size()) - 3, 0.0f));
  scroll_ += (target - scroll_) * (1 - std::exp(-10 * d));
  for (Mote& m : motes_) {
    m.pos.y -= m.speed * d;
    m.pos.x += std::sin(0.4f * static_cast<float>(t_) + m.phase) * 6 * d;
    // A mote that leaves the top comes back below at a new x, so the number of motes stays
    // constant.
    if (m.pos.y < -10) {
      m.pos.y = 950;
      m.pos.x = static_cast<float>(rng_.randf_range(0, DESIGN_W));
    }
  }
  queue_redraw();
}

// ---- input ----

void LoreAtlas::input(eng::InputEvent& e) {
  using T = eng::InputEvent::Type;
  if (e.handled) return;
  if (eng::is_pointer_event(e)) {
    // draw() scales by S, so dividing here puts the pointer in the same units as hits_ and
    // MAP_RECT.
    const eng::Vec2 p{e.x / S, e.y / S};
    // While a finger or the mouse drags the map, the other pointers wait.
    if (drag_ && !eng::is_pointer_press(e) && e.type != T::MOUSE_WHEEL && eng::pointer_id(e) != drag_id_) {
      e.handled = true;
      return;
    }
    if (eng::is_pointer_motion(e)) {
      mouse_ = p;
      if (drag_ && page_ == 0) {
        // Up to 8 units of movement still count as a click, which allows for an unsteady finger.
        // Once passed, the press remains a drag even if the pointer returns.
        if ((p - drag_from_).length() > 8) drag_moved_ = true;
        if (drag_moved_) {
          // Measured from the press instead of added up per event, so the map stays under the
          // pointer. Moving 60 units right at zoom 2 shifts the camera 30 units left.
          cam_ = drag_cam_ - (p - drag_from_) / zoom_;
          cam_t_ = cam_;
          clamp_cams();
        }
      } else {
        update_hover();
      }
      e.handled = true;
    } else if (eng::is_pointer_press(e) || eng::is_pointer_release(e)) {
      mouse_ = p;
      if (e.pressed) {
        // A second press during a drag is swallowed, so it cannot trigger a button or restart the
        // drag.
        if (drag_) {
          e.handled = true;
          return;
        }
        // Searched from the last rectangle to the first, so where two overlap the one drawn later,
        // on top, wins.
        for (auto it = hits_.rbegin(); it != hits_.rend(); ++it)
          if (it->rect.has_point(p)) {
            // Copied so that the action does not depend on hits_ staying unchanged while it runs.
            const Hit h = *it;
            run_hit(h);
            e.handled = true;
            return;
          }
        // Reached only when no rectangle took the press, so controls lying over the map do not
        // start a drag. The camera position is saved as the base for later motion.
        if (page_ == 0 && MAP_RECT.has_point(p)) {
          drag_ = true;
          drag_id_ = eng::pointer_id(e);
          drag_moved_ = false;
          drag_from_ = p;
          drag_cam_ = cam_;
        }
      } else if (drag_) {
        drag_ = false;
        // A press on the map becomes a click only on release, when it is known that it did not
        // turn into a drag.
        if (!drag_moved_) click_map();
      }
      e.handled = true;
    } else if (e.type == T::MOUSE_WHEEL && page_ == 0) {
      // Uses the button value for the direction when the event carries no vertical amount.
      const float steps = e.dy != 0 ? e.dy : static_cast<float>(e.button);
      if (steps != 0) {
        const bool up = steps > 0;
        // Over the rows the wheel steps through the list, upwards for a positive value; elsewhere
        // on this page it zooms.
        if (p.x > ROW_X - 10 && p.y >= 240 && p.y <= 640)
          move_sel(up ? -1 : 1);
        else
          zoom_by(up ? 1.2f : 1 / 1.2f);
      }
      e.handled = true;
    }
    return;
  }
  // Interface actions: key and button presses only, no releases or repeats.
  if (!e.pressed || e.repeat) {
    if (e.type != T::JOY_AXIS) return;
  }
  // A stick counts once, when it crosses its dead zone.
  edges_.take(e);
  auto is = [&](const char* action) { return edges_.is(tree(), e, action); };
  // The first matching action wins and the rest are not tested, so one event has one effect even
  // if it is bound to several actions.
  if (is("ui_cancel")) {
    back();
  } else if (is("ui_down")) {
    move_sel(1);
  } else if (is("ui_up")) {
    move_sel(-1);
  } else if (is("ui_right")) {
    if (page_ == 1)
      set_tab((tab_ + 1) % 3);
    else
      set_filter(filter_ + 1);
  } else if (is("ui_left")) {
    // Adding 2 modulo 3 is one step back without a negative value: tab 0 goes to 2. set_filter()
    // wraps by itself, so it can be given -1.
    if (page_ == 1)
      set_tab((tab_ + 2) % 3);
    else
      set_filter(filter_ - 1);
  } else if (is("ui_accept")) {
    if (page_ == 1)
      incarnate();
    else
      open_dossier();
  } else if (page_ == 0 && ((e.type == T::KEY && e.scancode == VECTOR_KEY) ||
                            (e.type == T::JOY_BUTTON && e.button == static_cast<int>(eng::PadButton::Y)))) {
    open_vector();
  } else {
    return;
  }
  e.handled = true;
}

void LoreAtlas::open_vector() {
  sfx("confirm");
  leave_for(LoreMenu::PATH);
}

// Dispatches on the name given to add_hit(); a new control needs the same string in both places,
// since an unknown one does nothing.
void LoreAtlas::run_hit(const Hit& h) {
  if (h.id == "back") {
    back();
  } else if (h.id == "filter") {
    set_filter(h.payload);
  } else if (h.id == "row") {
    // The rectangle comes from the last draw and the filter may have shortened the list since, so
    // the row number is checked again.
    if (h.payload < 0 || h.payload >= static_cast<int>(list_.size())) return;
    // The first press on a row selects it, a press on the selected one opens its dossier.
    // click_map() treats pins the same way.
    if (h.payload == sel_i_) {
      open_dossier();
    } else {
      sel_i_ = h.payload;
      changed();
    }
  } else if (h.id == "open") {
    open_dossier();
  } else if (h.id == "zoom") {
    // The two factors are inverses, so one press in and one out cancel unless a limit was hit.
    zoom_by(h.payload > 0 ? 1.3f : 1 / 1.3f);
    sfx("move");
  } else if (h.id == "tab") {
    set_tab(h.payload);
  } else if (h.id == "voice") {
    play_voice();
  } else if (h.id == "incarnate") {
    incarnate();
  } else if (h.id == "goto") {
    goto_entry(h.payload);
  } else if (h.id == "vector") {
    open_vector();
  }
}

void LoreAtlas::update_hover() {
  const int before = hover_pin_;
  hover_pin_ = -1;
  bool over_hit = false;
  // A control drawn over the map hides the pins beneath it from the pointer.
  for (const Hit& h : hits_) over_hit = over_hit || h.rect.has_point(mouse_);
  if (page_ == 0 && MAP_RECT.has_point(mouse_) && !over_hit) {
    // Search radius in screen units: the nearest pin closer than 16 wins, whatever the zoom.
    float best = 16;
    for (int i = 0; i < static_cast<int>(chars_.size()); ++i) {
      if (!shown_by_filter(i)) continue;
      const float d = (map_to_screen(chars_[static_cast<std::size_t>(i)].pin) - mouse_).length();
      if (d < best) {
        best = d;
        hover_pin_ = i;
      }
    }
  }
  // Sounds only when the pointer reaches another pin, not on each motion over the same one.
  if (hover_pin_ >= 0 && hover_pin_ != before) sfx("move");
}

void LoreAtlas::click_map() {
  // A tap may arrive without any earlier motion, so the pin under it is looked up now.
  update_hover();
  if (hover_pin_ < 0) return;
  const auto it = std::find(list_.begin(), list_.end(), hover_pin_);
  if (it == list_.end()) return;
  const int pos = static_cast<int>(it - list_.begin());
  if (pos == sel_i_) {
    open_dossier();
  } else {
    sel_i_ = pos;
    changed();
  }
}

// ---- drawing helpers ----

void LoreAtlas::add_hit(const eng::Rect2& r, const char* action, int payload, int page) {
  // Only the page shown takes the pointer: during the cross-fade the fading page's rectangles
  // would stay clickable under the other one.
  if (page != page_) return;
  hits_.push_back({r, action, payload});
}

// Must be given the same face, size and tracking as the text() call it measures for, or centred
// labels and hit rectangles will not match what is drawn.
float LoreAtlas::text_width(std::string_view s, Face face, float size, float tracking) {
  const eng::FontPtr& f = face == Face::BOLD ? faces_.bold : face == Face::ITALIC ? faces_.italic : faces_.regular;
  return f ? eng::measure_text_width(*f, s, size, tracking) : 0;
}

float LoreAtlas::text(eng::Canvas& c, eng::Vec2 pos, std::string_view s, Face face, float size, eng::Color color,
                      eng::HAlign align, float tracking) {
  eng::TextStyle st;
  st.font = face == Face::BOLD ? faces_.bold : face == Face::ITALIC ? faces_.italic : faces_.regular;
  st.size = size;
  st.color = color;
  st.align = align;
  st.letter_spacing = tracking;
  const float w = c.measure_text(s, st);
  // Nearly transparent text is not drawn, but its width is still returned for layout.
  if (color.a > 0.003f && !s.empty()) c.draw_text(pos, s, st);
  return w;
}

std::vector<std::string> LoreAtlas::wrap(std::string_view s, Face face, float size, float width) {
  eng::LineBreakRules rules;
  rules.width = [&](std::u32string_view cps) { return text_width(eng::utf8::encode(cps), face, size); };
  rules.break_at = eng::break_at_plain_space;
  auto lines = eng::break_lines(s, width, rules);
  // An empty string comes out as one empty line; returning none keeps callers from reserving
  // height for it.
  if (lines.size() == 1 && lines.front().empty()) lines.clear();
  return lines;
}

void LoreAtlas::glow(eng::Canvas& c, eng::Vec2 center, float radius, eng::Color color) {
  if (color.a <= 0.003f || radius <= 0) return;
  c.draw_texture_rect(glow_tex_, {center.x - radius, center.y - radius, 2 * radius, 2 * radius}, color);
}

void LoreAtlas::diamond(eng::Canvas& c, eng::Vec2 p, float r, eng::Color color, bool hollow, float width) {
  const eng::Vec2 pts[] = {{p.x, p.y - r}, {p.x + r, p.y}, {p.x, p.y + r}, {p.x - r, p.y}};
  if (hollow)
    c.draw_polyline(pts, color, width, true);
  else
    c.draw_polygon(pts, color);
}

void LoreAtlas::chevron(eng::Canvas& c, eng::Vec2 p, float size, eng::Color color, float width) {
  // Points right for a positive size, left for a negative one.
  const eng::Vec2 pts[] = {{p.x - size * 0.5f, p.y - std::abs(size)}, {p.x + size * 0.5f, p.y},
                           {p.x - size * 0.5f, p.y + std::abs(size)}};
  c.draw_polyline(pts, color, width);
}

// The cache key is the id alone, without the directory, so each directory needs a map of its own.
eng::TexturePtr LoreAtlas::picture(std::map<std::string, eng::TexturePtr>& cache, const std::string& dir,
                                   const std::string& id) {
  const auto it = cache.find(id);
  if (it != cache.end()) return it->second;
  eng::TexturePtr tex;
  const std::string path = dir + id;
  if (eng::texture_exists(path)) tex = eng::load_texture(path);
  cache[id] = tex;  // absent ones too: each file is looked up once per visit
  return tex;
}

void LoreAtlas::round_face(eng::Canvas& c, eng::Vec2 center, float radius, int entry, float a) {
  const LoreEntry* e = LoreData::at(entry);
  eng::TexturePtr card = e ? picture(cards_, CARD_DIR, e->id) : nullptr;
  if (card) {
    std::vector<eng::Vec2> pts, uvs;
    for (int k = 0; k < 28; ++k) {
      const float th = TWO_PI * static_cast<float>(k) / 28;
      pts.push_back({center.x + radius * std::cos(th), center.y + radius * std::sin(th)});
      // Cuts the middle 46 % of the width and the full height from the card, so a wide picture
      // fills the circle without being squeezed; proportions are exact near a ratio of 2.17 to 1.
      uvs.push_back({0.5f + 0.23f * std::cos(th), 0.5f + 0.5f * std::sin(th)});
    }
    const eng::Color tint[] = {{1, 1, 1, a}};
    c.draw_textured_polygon(pts, uvs, tint, card);
  } else {
    c.draw_circle(center, radius, {0.1f, 0.1f, 0.15f, a});
  }
  c.draw_arc(center, radius, 0, TWO_PI, 40, with(GOLD, a), 2);
}

// ---- draw pass ----

void LoreAtlas::draw(eng::Canvas& c) {
  // Cleared before the pages are drawn, because they register their controls as they go.
  hits_.clear();
  c.push_transform(eng::Transform2D::scaling({S, S}));
  // Both pages are drawn during the cross-fade, the dossier second and so on top. The thresholds
  // spare the hidden one once the fade is practically over.
  if (page_t_ < 0.995f) draw_atlas(c, 1 - page_t_);
  if (page_t_ > 0.003f) draw_dossier(c);
  draw_toast(c);
  c.pop_transform();
}

// Paints from back to front with a as the page's opacity: art, sea names, dust, links, pins,
// header, panel. The entrance delays read t_, so they play once per visit and not again on return
// from the dossier.
void LoreAtlas::draw_atlas(eng::Canvas& c, float a) {
  const float i = ease(static_cast<float>(t_) / 0.8f);
  const float t = static_cast<float>(t_);
  // The flag is separate from the texture, so a missing file is looked up once and not on each
  // frame.
  if (!hud_looked_) {
    hud_looked_ = true;
    if (eng::texture_exists(HUD)) hud_ = eng::load_texture(HUD);
  }
  // The background art, and the map magnified from it.
  if (hud_) {
    c.draw_texture(hud_, {0, 0}, {1, 1, 1, a});
    // At zoom 1 the background already shows the map. Otherwise the part around cam_ is stretched
    // over MAP_RECT; at zoom 2 that is a region half as wide and half as high.
    if (std::abs(zoom_ - 1) > 0.002f) {
      const eng::Vec2 size{MAP_RECT.w / zoom_, MAP_RECT.h / zoom_};
      c.draw_texture_region(hud_, MAP_RECT, {cam_.x - size.x / 2, cam_.y - size.y / 2, size.x, size.y}, {1, 1, 1, a});
    }
  } else {
    c.draw_rect({0, 0, DESIGN_W, DESIGN_H}, with(NIGHT, a));
  }
  // Ocean names, fading as the zoom nears 1.6.
  const eng::Color ocean = with(CREAM, 0.44f * std::clamp(1.6f - zoom_, 0.0f, 1.0f) * a);
  text(c, {158, 545}, "OCÉAN", Face::REGULAR, 17, ocean, eng::HAlign::CENTER, 5);
  text(c, {158, 570}, "ATLANTIQUE", Face::REGULAR, 17, ocean, eng::HAlign::CENTER, 5);
  text(c, {948, 610}, "OCÉAN", Face::REGULAR, 17, ocean, eng::HAlign::CENTER, 5);
  text(c, {948, 635}, "INDIEN", Face::REGULAR, 17, ocean, eng::HAlign::CENTER, 5);
  // Dust over the map.
  for (const Mote& m : motes_)
    if (MAP_RECT.has_point(m.pos))
      c.draw_circle(m.pos, m.radius, with(CREAM, (0.18f + 0.16f * std::sin(2.2f * t + m.phase)) * a), 8, false);

  const int sel = selected();
  // Link threads from the selected pin, dashes marching.
  if (sel >= 0) {
    for (const LoreLink& l : LoreData::LINKS) {
      const int ia = LoreData::index_of(l.a), ib = LoreData::index_of(l.b);
      int other = -1;
      // A link may name the selection at either end; the other end is the target, drawn only if
      // the filter shows it.
      if (ia == sel) other = ib;
      else if (ib == sel) other = ia;
      if (other < 0 || !shown_by_filter(other)) continue;
      const eng::Vec2 p0 = map_to_screen(chars_[static_cast<std::size_t>(sel)].pin);
      const eng::Vec2 p2 = map_to_screen(chars_[static_cast<std::size_t>(other)].pin);
      const float dist = (p2 - p0).length();
      // Control point of a quadratic curve, raised by 22 % of the distance. The curve rises half
      // as much: pins 200 units apart and level give an arc 22 units high.
      const eng::Vec2 p1 = (p0 + p2) * 0.5f - eng::Vec2{0, 0.22f * dist};
      const int march = static_cast<int>(std::floor(8 * t));
      for (int k = 0; k < 24; ++k) {
        // Every third of the 24 pieces is a gap. march grows by 8 per second, which moves the gaps
        // towards the selected pin.
        if ((k + march) % 3 == 2) continue;
        auto q = [&](float u) { return p0 * ((1 - u) * (1 - u)) + p1 * (2 * u * (1 - u)) + p2 * (u * u); };
        c.draw_line(q(static_cast<float>(k) / 24.0f), q(static_cast<float>(k + 1) / 24.0f), with(GOLD, 0.85f * a), 2.5f);
      }
    }
  }
  // Pins and their labels.
  const eng::Rect2 inner = MAP_RECT.grown(-8);
  auto label = [&](eng::Vec2 p, const std::string& s) {
    const float w = text_width(s, Face::BOLD, 17, 1) + 30;
    float x = p.x + 14;
    // A tag that would cross the right edge is placed on the left of its pin.
    if (x + w > MAP_RECT.right() - 6) x = p.x - 14 - w;
    const eng::Rect2 tag{x, p.y - 46, w, 30};
    c.draw_style_box(tag, {with(CREAM, 0.95f * a), {}, 0, 6, 0});
    const eng::Vec2 tip[] = {{p.x, p.y - 10}, {std::clamp(p.x - 6, x + 6, x + w - 18), p.y - 16},
                             {std::clamp(p.x + 6, x + 18, x + w - 6), p.y - 16}};
    c.draw_polygon(tip, with(CREAM, 0.95f * a));
    text(c, {x + 15, p.y - 25}, s, Face::BOLD, 17, with(NIGHT, a), eng::HAlign::LEFT, 1);
  };
  // Remembered and drawn after the loop, so that no later pin covers the label.
  int labelled = -1;
  for (int k = 0; k < static_cast<int>(chars_.size()); ++k) {
    if (!shown_by_filter(k)) continue;
    const eng::Vec2 p = map_to_screen(chars_[static_cast<std::size_t>(k)].pin);
    if (!inner.has_point(p)) continue;
    // Pins pop in one after another, 0.04 s apart: entry 10 starts at 0.9 s. The delay uses the
    // entry index, so changing the filter does not alter it.
    const float start = 0.5f + 0.04f * static_cast<float>(k);
    if (t < start) continue;
    const float pop = ease((t - start) / 0.4f);
    const float pulse = 0.5f + 0.5f * std::sin(3 * t + static_cast<float>(k));
    if (k == sel) {
      glow(c, p, (70 + 8 * pulse) * pop, with(GOLD, 0.35f * a));
      c.draw_arc(p, (16 + 6 * pulse) * pop, 0, TWO_PI, 40, with(GOLD, 0.7f * a), 2);
      c.draw_circle(p, 9 * pop, with(GOLD, a));
      c.draw_circle(p, 4 * pop, with(GOLD_HI, a));
      if (burst_t_ >= 0) {
        // The selection ring grows from 20 to 140 units while fading out.
        const float kb = burst_t_ / 1.3f;
        c.draw_arc(p, 20 + 120 * kb, 0, TWO_PI, 64, with(GOLD, 0.7f * (1 - kb) * a), 2.5f);
      }
    } else {
      glow(c, p, 26 * pop, with(CYAN, 0.3f * a));
      c.draw_arc(p, 12 * pop, 0, TWO_PI, 32, with(CYAN, 0.5f * a), 1.5f);
      c.draw_circle(p, (k == hover_pin_ ? 10.0f : 7.0f) * pop, with(CYAN, a));
    }
    if (k == hover_pin_ && k != sel) labelled = k;
  }
  if (sel >= 0) {
    const eng::Vec2 p = map_to_screen(chars_[static_cast<std::size_t>(sel)].pin);
    // Repeats the conditions of the pin itself, so the tag does not appear before it or outside
    // the map.
    if (inner.has_point(p) && t >= 0.5f + 0.04f * static_cast<float>(sel)) label(p, upper(chars_[static_cast<std::size_t>(sel)].entry->place));
  }
  if (labelled >= 0) label(map_to_screen(chars_[static_cast<std::size_t>(labelled)].pin), chars_[static_cast<std::size_t>(labelled)].entry->name);

  // Header.
  {
    const float dy = -40 * (1 - i);
    const float ha = a * i;
    // The rectangle is at the final position and ignores the header's slide, so the button can be
    // pressed during the entrance.
    const eng::Rect2 back_r{78, 80, 140, 36};
    const bool hb = hovered(back_r) && page_ == 0;
    chevron(c, {88, 98 + dy}, -7, with(hb ? GOLD_HI : GOLD, ha), 2.5f);
    text(c, {104, 105 + dy}, "RETOUR", Face::REGULAR, 18, with(hb ? GOLD_HI : CREAM, ha), eng::HAlign::LEFT, 3);
    add_hit(back_r, "back", 0, 0);
    text(c, {357, 58 + dy}, "ATLAS DES LÉGENDES", Face::BOLD, 56, with(GOLD, ha));
    for (int f = 0; f < static_cast<int>(FILTERS.size()); ++f) {
      const Filter& fl = FILTERS[static_cast<std::size_t>(f)];
      // Measured in bold even when drawn regular, so the clickable area does not change with the
      // active filter.
      const float w = text_width(fl.label, Face::BOLD, 22, 2);
      const eng::Rect2 r{fl.x - w / 2 - 16, 74, w + 32, 48};
      const bool active = f == filter_;
      const bool hov = hovered(r) && page_ == 0;
      text(c, {fl.x, 106 + dy}, fl.label, active ? Face::BOLD : Face::REGULAR, 22,
           with(active || hov ? GOLD_HI : MUTED, ha), eng::HAlign::CENTER, 2);
      if (active) c.draw_rect({fl.x - w / 2, 114 + dy, w, 2.5f}, with(GOLD, ha));
      add_hit(r, "filter", f, 0);
    }
    // The way to the vector screen, with its timeline and guided tour.
    {
      const char* vector_label = VECTOR_LABEL;
      const float w = text_width(vector_label, Face::REGULAR, 18, 3);
      const eng::Rect2 r{1636 - w - 24, 80, w + 24, 36};
      const bool hov = hovered(r) && page_ == 0;
      text(c, {1636 - 18, 105 + dy}, vector_label, Face::REGULAR, 18, with(hov ? GOLD_HI : CREAM, ha), eng::HAlign::RIGHT, 3);
      chevron(c, {1630, 98 + dy}, 7, with(hov ? GOLD_HI : GOLD, ha), 2.5f);
      add_hit(r, "vector", 0, 0);
    }
  }
  // Zoom buttons.
  for (int z = 0; z < 2; ++z) {
    const eng::Rect2 r{42, z == 0 ? 765.0f : 819.0f, 50, 53};
    const bool hov = hovered(r) && page_ == 0;
    c.draw_style_box(r, {with(NIGHT, 0.75f * a), with(GOLD, (hov ? 0.9f : 0.5f) * a), 1.5f, 8, 0});
    text(c, {67, z == 0 ? 805.0f : 859.0f}, z == 0 ? "+" : "−", Face::BOLD, 36, with(hov ? GOLD_HI : GOLD, a),
         eng::HAlign::CENTER);
    add_hit(r, "zoom", z == 0 ? 1 : -1, 0);
  }
  // The right panel, sliding in.
  const float slide = 70 * (1 - ease((t - 0.1f) / 0.8f));
  const float pa = a * ease((t - 0.1f) / 0.6f);
  c.push_transform(eng::Transform2D::translation({slide, 0}));
  // Hit rectangles do not pass through the canvas transform, so the panel's offset is added by
  // hand to match what is drawn.
  auto shifted = [&](eng::Rect2 r) { return eng::Rect2{r.x + slide, r.y, r.w, r.h}; };
  text(c, {1368, 176}, "LES VOIX DU CONTINENT", Face::BOLD, 38, with(GOLD, pa), eng::HAlign::CENTER);
  text(c, {1368, 210}, "Explore leurs histoires", Face::ITALIC, 22, with(MUTED, pa), eng::HAlign::CENTER);
  c.draw_style_box({1066, 246, 590, 392}, {with(NIGHT, 0.6f * pa), with(GOLD, 0.15f * pa), 1, 10, 0});
  const std::string counter = counter_text();
  if (!counter.empty()) text(c, {1636, 240}, counter, Face::REGULAR, 14, with(MUTED, pa), eng::HAlign::RIGHT, 2);
  if (list_.empty())
    text(c, {1368, 420}, "Aucune voix dans cette catégorie.", Face::ITALIC, 24, with(MUTED, pa), eng::HAlign::CENTER);
  // Rows.
  c.push_clip({1066, 246, 590, 392});
  for (int k = 0; k < static_cast<int>(list_.size()); ++k) {
    const float rel = static_cast<float>(k) - scroll_;
    // Opaque for offsets 0 to 2, the three visible places, and fading over one row beyond: -0.5 or
    // 2.5 gives half, -1 or 3 gives nothing.
    const float ra = pa * (1 - std::clamp(std::max(-rel, rel - 2), 0.0f, 1.0f));
    if (ra <= 0.01f) continue;
    const eng::Rect2 r{ROW_X, ROW_Y + rel * ROW_PITCH, ROW_W, ROW_H};
    const int entry = list_[static_cast<std::size_t>(k)];
    const LoreEntry& e = *chars_[static_cast<std::size_t>(entry)].entry;
    const bool is_sel = k == sel_i_;
    const bool hov = hovered(shifted(r)) && page_ == 0;
    if (is_sel) glow(c, r.center(), 330, with(GOLD, 0.12f * ra));
    c.draw_style_box(r, {with(is_sel ? eng::Color{0.12f, 0.1f, 0.08f} : eng::Color{0.06f, 0.06f, 0.1f}, 0.9f * ra),
                         with(GOLD, (is_sel ? 0.95f : hov ? 0.5f : 0.2f) * ra), is_sel ? 2.5f : 1.0f, 8, 0});
    if (eng::TexturePtr card = picture(cards_, CARD_DIR, e.id)) {
      // Cover-crop the wide card into the row's left 264 x 112, fading over its right 90.
      const eng::Rect2 dst{r.x + 3, r.y + 3, 264, 112};
      const float cw = static_cast<float>(card->width()), ch = static_cast<float>(card->height());
      // The larger ratio covers the target and crops the excess. A card of 1056 by 224 gives 0.5,
      // so 528 by 224 is taken starting at x 264.
      const float k_src = std::max(dst.w / cw, dst.h / ch);
      const eng::Vec2 src_size{dst.w / k_src, dst.h / k_src};
      const eng::Vec2 src0{(cw - src_size.x) / 2, (ch - src_size.y) / 2};
      const float ca = (is_sel || hov ? 1.0f : 0.72f) * ra;
      const float solid = dst.w - 90;
      // Two quads make the fade: the first 174 units keep a constant alpha, the remaining 90 drop
      // to zero. They share position, texture coordinate and alpha along the joint, so no seam
      // shows.
      const eng::Vec2 quad[] = {{dst.x, dst.y}, {dst.x + solid, dst.y}, {dst.x + solid, dst.bottom()}, {dst.x, dst.bottom()}};
      const eng::Vec2 quv[] = {{src0.x / cw, src0.y / ch},
                               {(src0.x + src_size.x * solid / dst.w) / cw, src0.y / ch},
                               {(src0.x + src_size.x * solid / dst.w) / cw, (src0.y + src_size.y) / ch},
                               {src0.x / cw, (src0.y + src_size.y) / ch}};
      const eng::Color qc[] = {{1, 1, 1, ca}, {1, 1, 1, ca}, {1, 1, 1, ca}, {1, 1, 1, ca}};
      c.draw_textured_polygon(quad, quv, qc, card);
      const eng::Vec2 fade[] = {{dst.x + solid, dst.y}, {dst.right(), dst.y}, {dst.right(), dst.bottom()}, {dst.x + solid, dst.bottom()}};
      const eng::Vec2 fuv[] = {{(src0.x + src_size.x * solid / dst.w) / cw, src0.y / ch},
                               {(src0.x + src_size.x) / cw, src0.y / ch},
                               {(src0.x + src_size.x) / cw, (src0.y + src_size.y) / ch},
                               {(src0.x + src_size.x * solid / dst.w) / cw, (src0.y + src_size.y) / ch}};
      const eng::Color fc[] = {{1, 1, 1, ca}, {1, 1, 1, 0}, {1, 1, 1, 0}, {1, 1, 1, ca}};
      c.draw_textured_polygon(fade, fuv, fc, card);
    }
    const float name_size = text_width(e.name, Face::BOLD, 28) >= 215 ? 22.0f : 28.0f;
    text(c, {r.x + 282, r.y + 52}, e.name, Face::BOLD, name_size, with(is_sel ? GOLD_HI : CREAM, ra));
    const std::string sub = std::string(e.country) + " · " + lore_extra::kind_label(e.kind);
    text(c, {r.x + 282, r.y + 84}, sub, Face::REGULAR, 20, with(MUTED, ra));
    diamond(c, {r.right() - 26, r.y + r.h / 2}, 8, with(is_sel ? GOLD : MUTED, ra), true, 1.8f);
    // Rows that are more than half faded cannot be pressed.
    if (ra > 0.5f) add_hit(shifted(r), "row", k, 0);
  }
  c.pop_clip();
  // Summary of the selected entry.
  if (sel >= 0) {
    const CharRec& rec = chars_[static_cast<std::size_t>(sel)];
    // info_t_ is reset by changed(), so the summary fades in and rises 10 units at each new
    // selection.
    const float f = ease(info_t_ / 0.35f);
    const float sa = pa * f, dy = 10 * (1 - f);
    // The serif found may be wider than the one the sizes were chosen for: a line that would
    // pass the panel's edges is made smaller rather than cut.
    auto fit = [&](const std::string& s, Face face, float size) {
      const float w = text_width(s, face, size);
      return w > 580 ? std::max(size * 580 / w, size * 0.7f) : size;
    };
    const std::string epithet = upper(rec.extra.epithet);
    text(c, {1368, 706 + dy}, epithet, Face::BOLD, fit(epithet, Face::BOLD, 40), with(GOLD, sa), eng::HAlign::CENTER);
    text(c, {1368, 736 + dy}, rec.extra.pitch, Face::ITALIC, fit(rec.extra.pitch, Face::ITALIC, 21), with(CREAM, sa),
         eng::HAlign::CENTER);
    const eng::Rect2 br{1185, 783, 365, 54};
    const bool hov = hovered(shifted(br)) && page_ == 0;
    glow(c, br.center(), 230 + 14 * std::sin(3 * t), with(GOLD, 0.18f * pa));
    c.draw_style_box(br, {with(hov ? GOLD_HI : GOLD, pa), {}, 0, 10, 0});
    const char* open_label = "DÉCOUVRIR SON HISTOIRE";
    const float w = text_width(open_label, Face::BOLD, 18, 1);
    // Centres the label and its chevron as one group, 26 units wider than the text.
    const float x0 = br.center().x - (w + 26) / 2;
    text(c, {x0, 816}, open_label, Face::BOLD, 18, with(NIGHT, pa), eng::HAlign::LEFT, 1);
    chevron(c, {x0 + w + 20, 810}, 6, with(NIGHT, pa), 2.5f);
    add_hit(shifted(br), "open", 0, 0);
  }
  // Foot line.
  text(c, {1368, 899}, "HISTOIRES  ·  ROYAUMES  ·  HÉRITAGES", Face::REGULAR, 14, with(MUTED, pa), eng::HAlign::CENTER, 3);
  // Ends the panel's offset before the veil, which must cover the whole screen without being
  // shifted.
  c.pop_transform();
  // The veil while the page fades out.
  if (a < 1) c.draw_rect({0, 0, DESIGN_W, DESIGN_H}, with(NIGHT, 1 - a));
}

// Drawn after both pages, so the message stays visible through the cross-fade. It is opaque until
// 0.4 s remain, and its box follows the width of the text.
void LoreAtlas::draw_toast(eng::Canvas& c) {
  if (toast_t_ <= 0) return;
  const float a = std::min(1.0f, toast_t_ / 0.4f);
  const float w = text_width(toast_, Face::BOLD, 26) + 60;
  c.draw_style_box({836 - w / 2, 868, w, 50}, {with(NIGHT, 0.92f * a), with(GOLD, a), 2, 10, 0});
  text(c, {836, 902}, toast_, Face::BOLD, 26, with(CREAM, a), eng::HAlign::CENTER);
}

}  // namespace game
