#pragma once
// The vector lore screen ("scenes/lore_menu"): the countries drawn as vectors on a night
// backdrop, the eighteen figures as portrait medallions on an ellipse around the map, each tied
// by a thread to its place; a selection flies the camera there and slides in a dossier panel.
// The timeline strip and the guided tour live in the same state (lore_menu_time.cpp). One node
// draws everything in the 1920 x 1080 canvas, keeps a hit list of the buttons of each draw and
// takes the pointer, the interface actions and a few letter keys itself.
#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/rng.h"
#include "engine/gui/ui_actions.h"
#include "engine/render/node2d.h"
#include "engine/render/texture.h"
#include "game/core/palette.h"
#include "game/core/scene_paths.h"
#include "game/lore/lore_data.h"
#include "game/lore/lore_hit.h"

namespace eng {
class AudioPlayer;
}

namespace game {

struct MapCountry {
  std::string iso;
  std::string name;
  // Open rings (lon, lat) as the table gives them: outlines and the hover test use these.
  std::vector<std::vector<eng::Vec2>> rings;
  // Per ring: it is filled. The fill is cut from a copy without repeated consecutive points,
  // which ear clipping refuses; `solid` holds that copy and `tris` its triangles.
  std::vector<bool> fill;
  std::vector<std::vector<eng::Vec2>> solid;
  std::vector<std::vector<std::uint32_t>> tris;
  std::vector<int> chars;  // lore entries of the country, in table order
};

struct Medallion {
  const LoreEntry* d = nullptr;
  int idx = 0;
  eng::Vec2 slot;
  eng::Vec2 pos;
  float scale = 1;
  float alpha = 1;
  eng::TexturePtr tex;
};

class LoreMenu : public eng::Node2D {
 public:
  static constexpr const char* PATH = scene_path::LORE_MENU;
  // Reached from the lore atlas, so leaving goes back there.
  static constexpr const char* MENU_SCENE = scene_path::MAIN_MENU;
  static constexpr const char* SILHOUETTE = "assets/ui/select/silhouette";
  static constexpr const char* VOICE_DIR = "assets/audio/voice/";
  static constexpr eng::Color GOLD = game::palette::GOLD;
  static constexpr eng::Color GOLD_HI = game::palette::GOLD_HI;
  static constexpr eng::Color NIGHT{0.03f, 0.025f, 0.08f};
  static constexpr eng::Color DIM{0.8f, 0.8f, 0.88f};
  static constexpr float BASE = 9.3f;
  static constexpr eng::Vec2 MAP_CENTER{960, 548};
  static constexpr eng::Vec2 CAM0{17.5f, 1.0f};
  static constexpr eng::Vec2 RING{800, 392};
  static constexpr float MED_R = 48.0f;
  static constexpr float ZOOM_SEL = 2.7f;
  static constexpr eng::Rect2 PANEL_RECT{1255, 100, 625, 862};
  static constexpr eng::Rect2 TIME_RECT{250, 985, 1420, 56};
  static constexpr double STOP_SECONDS = 9.0;

  struct Filter {
    const char* label;
    const char* criterion;  // "" every entry, "playable", or a lore kind
  };
  static constexpr std::array<Filter, 5> FILTERS = {{{"TOUS", ""},
                                                     {"HISTORIQUES", "historique"},
                                                     {"LÉGENDES", "legende"},
                                                     {"DIVINITÉS", "divinite"},
                                                     {"JOUABLES", "playable"}}};
  static const char* kind_label(std::string_view kind);

  using Hit = LoreHit;
  // The panel's text for one entry, measured with the font: the name's size, the chips' boxes,
  // the story's and the facts' lines and where they stand. The story and the facts shrink
  // together, a little at a time, until every fact fits above the floor.
  struct PanelText {
    float name_size = 50;
    struct Chip {
      std::string text;
      eng::Rect2 box;
      bool gold = false;
    };
    std::vector<Chip> chips;
    float story_size = 23, story_step = 30, fact_size = 20, fact_step = 26;
    float story_y = 0;  // first baseline
    std::vector<std::string> story;
    float head_y = 0;  // the "À RETENIR" baseline
    struct Fact {
      float top = 0;
      std::vector<std::string> lines;
    };
    std::vector<Fact> facts;
    float floor = 0;
    bool fits = true;  // every fact above the floor
  };
  static PanelText panel_text(const LoreEntry& e, eng::Rect2 panel, bool linked, bool playable);
  static constexpr const char* HINT = "Touche un médaillon ou un pays · glisse pour explorer · molette pour zoomer";
  // Where the timeline's words stand, measured with the font, so that none meets another or
  // the panel: the event's caption (centred in the room left of the panel, shrunk to fit it),
  // the year above the cursor (kept left of the panel) and the hint (on the caption's line
  // when no event is near). `panel_left` is where the shown panel starts, or 1920 without one.
  struct TimeText {
    float caption_size = 28;
    eng::Vec2 caption_at;
    eng::Rect2 caption_box;
    eng::Vec2 year_at;
    eng::Rect2 year_box;
    bool hint = false;
    eng::Vec2 hint_at;
    eng::Rect2 hint_box;
  };
  static TimeText time_text(const std::string& caption, const std::string& year, float cursor_x, float panel_left,
                            bool hint);
  struct Slots {
    std::vector<eng::Vec2> slots;  // per entry, in the order of the places given
    int offset_step = 0;           // the s of the offset kept
    int passes = 0;                // swap passes run, the last one swapping nothing
  };

  LoreMenu();
  ~LoreMenu() override;
  static void register_scene();

  // Screen point of (lon, lat) for a zoom and camera, and back.
  static eng::Vec2 project(eng::Vec2 lonlat, float zoom, eng::Vec2 cam);
  static eng::Vec2 unproject(eng::Vec2 p, float zoom, eng::Vec2 cam);
  static std::vector<MapCountry> build_countries();
  // Appends one ring of the table (closing point dropped) with its fill.
  static void add_ring(MapCountry& c, std::vector<eng::Vec2> ring);
  // Home points on the ellipse for places given as screen points at zoom 1 and CAM0.
  static Slots place_slots(std::span<const eng::Vec2> places);
  // Quadratic curve from a to b bent by beta, at u.
  static eng::Vec2 curve_point(eng::Vec2 a, eng::Vec2 b, float beta, float u);
  static bool playable(const LoreEntry& e);
  static bool passes(const LoreEntry& e, int filter);
  // The tour's stops under a filter: dated entries by their start, then the undated ones.
  static std::vector<int> tour_order_for(int filter);
  // Timeline: x of a year on the strip, and the year under an x.
  static float year_x(double year);
  static double year_at(float x);
  // The country's fill colour with `selected` the selected entry (-1 for none).
  static eng::Color country_color(const MapCountry& c, int selected, bool hovered);

  void ready() override;
  void process(double delta) override;
  void input(eng::InputEvent& e) override;
  void draw(eng::Canvas& c) override;

  // State, for the tests and the developer tools.
  int sel() const { return sel_; }
  int hover() const { return hover_; }
  int hover_country() const { return hover_country_; }
  int filter() const { return filter_; }
  bool links_on() const { return links_on_; }
  bool time_on() const { return time_on_; }
  double year() const { return year_; }
  bool tour() const { return tour_; }
  const std::vector<int>& tour_order() const { return tour_order_; }
  int tour_i() const { return tour_i_; }
  double tour_t() const { return tour_t_; }
  float zoom() const { return zoom_; }
  float zoom_target() const { return zoom_t_; }
  eng::Vec2 cam() const { return cam_; }
  eng::Vec2 cam_target() const { return cam_t_; }
  float panel() const { return panel_; }
  const std::vector<MapCountry>& countries() const { return countries_; }
  const std::vector<Medallion>& medallions() const { return meds_; }
  const std::vector<Hit>& hits() const { return hits_; }
  const std::string& last_sound() const { return last_sound_; }
  std::vector<int> visible() const;
  float alpha_target(int i) const;
  // The caption shown above the strip, "" when no event is near the year.
  std::string event_caption() const;
  // The tooltip's lines, empty while none shows.
  std::vector<std::string> tooltip_lines() const;
  bool voice_playing() const;

 private:
  struct Mote {
    eng::Vec2 pos;
    float speed, radius, phase;
  };

  // Selection and camera.
  void select(int i, bool by_tour = false);
  void deselect();
  void step_sel(int d);
  void set_filter(int f);
  void zoom_by(float f, eng::Vec2 about);
  void update_hover(eng::Vec2 p);
  void click_map(eng::Vec2 p);
  void run_hit(const Hit& h);
  void leave();
  void play_voice();
  void sfx(const char* name);
  bool handle_action(const eng::InputEvent& e);
  // Timeline and tour.
  void toggle_time();
  void toggle_tour();
  void start_tour();
  void advance_tour(float dt);
  void set_year_from_x(float x);

  // Drawing.
  void draw_backdrop(eng::Canvas& c);
  void draw_countries(eng::Canvas& c);
  void draw_links(eng::Canvas& c);
  void draw_threads(eng::Canvas& c);
  void draw_markers(eng::Canvas& c);
  void draw_burst(eng::Canvas& c);
  void draw_medallion(eng::Canvas& c, const Medallion& m);
  void draw_top_bar(eng::Canvas& c);
  void draw_panel(eng::Canvas& c);
  void draw_timeline(eng::Canvas& c);
  void draw_tooltip(eng::Canvas& c);
  void draw_tour(eng::Canvas& c);
  float text(eng::Canvas& c, eng::Vec2 pos, std::string_view s, float size, eng::Color color,
             eng::HAlign align = eng::HAlign::LEFT, float outline = 8);
  float text_width(std::string_view s, float size) const;
  // A button drawn and entered in the hit list; a disabled one is drawn dimmed and not entered.
  void button(eng::Canvas& c, const eng::Rect2& r, std::string_view label, float size, const char* id, int payload,
              bool active, bool enabled = true);
  eng::Vec2 place_point(int i) const;
  std::vector<int> linked(int entry) const;

  eng::AudioPlayer* voice_ = nullptr;
  eng::TexturePtr silhouette_;
  eng::Rng rng_{11};
  std::vector<Mote> dust_;
  std::vector<MapCountry> countries_;
  std::vector<Medallion> meds_;

  int sel_ = -1;
  int hover_ = -1;
  int hover_country_ = -1;
  int filter_ = 0;
  bool links_on_ = false;
  bool time_on_ = false;
  double year_ = 1400.0;
  bool tour_ = false;
  std::vector<int> tour_order_;
  int tour_i_ = 0;
  double tour_t_ = 0.0;
  float zoom_ = 1.0f, zoom_t_ = 1.0f;
  eng::Vec2 cam_ = CAM0, cam_t_ = CAM0;
  float panel_ = 0.0f;
  int panel_entry_ = -1;  // what the panel shows, kept while it slides out
  float burst_t_ = -1.0f;
  double clock_ = 0.0;
  eng::Vec2 pointer_{-1000, -1000};
  std::vector<Hit> hits_;
  bool map_drag_ = false, drag_moved_ = false, time_drag_ = false;
  int drag_id_ = -1;  // the pointer that holds a drag (-1 the mouse, else a finger)
  eng::Vec2 drag_from_, drag_cam_;
  eng::UiActionEdges edges_;  // pad sticks count once per push
  std::string last_sound_;
};

}  // namespace game
