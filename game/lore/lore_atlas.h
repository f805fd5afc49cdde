#pragma once
// The lore atlas screen ("scenes/lore_atlas"): a painted map of Africa with one pin per lore
// figure, kind filters, a list and a summary (the atlas page), and the dossier page of the
// selected figure, from which a playable figure starts an arcade run. One node draws it all in
// a 1672 x 941 design space, keeps a hit list of what each draw made clickable, and takes the
// pointer and the interface actions itself.
#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/rng.h"
#include "engine/gui/ui_actions.h"
#include "engine/input/keys.h"
#include "engine/render/node2d.h"
#include "engine/render/texture.h"
#include "game/core/scene_paths.h"
#include "game/lore/lore_data.h"
#include "game/lore/lore_hit.h"
#include "game/lore/lore_extra.h"

namespace eng {
class AudioPlayer;
}

namespace game {

class LoreAtlas : public eng::Node2D {
 public:
  static constexpr const char* PATH = scene_path::LORE_ATLAS;
  static constexpr const char* MENU_SCENE = scene_path::MAIN_MENU;
  // The way to the vector screen: its link in the header, the F key or the pad's Y.
  static constexpr const char* VECTOR_LABEL = "FRISE ET VOYAGE (F)";
  static constexpr int VECTOR_KEY = eng::key::F;
  static constexpr const char* SELECT_SCENE = scene_path::CHARACTER_SELECT;
  static constexpr const char* HUD = "assets/ui/lore/atlas_hud";
  static constexpr const char* CARD_DIR = "assets/ui/lore/card/";
  static constexpr const char* ART_DIR = "assets/ui/lore/art/";
  static constexpr const char* VOICE_DIR = "assets/audio/voice/";

  static constexpr float DESIGN_W = 1672, DESIGN_H = 941;
  static constexpr float S = 1920.0f / 1672.0f;
  static constexpr eng::Rect2 MAP_RECT{22, 128, 1028, 813};
  static constexpr float ZOOM_SEL = 2.1f;
  static constexpr float ROW_X = 1070, ROW_Y = 257, ROW_W = 582, ROW_H = 118, ROW_PITCH = 128.5f;

  struct Filter {
    const char* label;
    const char* kind;  // "" shows every kind
    float x;           // label centre
  };
  static constexpr std::array<Filter, 4> FILTERS = {{
      {"TOUS", "", 406}, {"HISTOIRE", "historique", 550}, {"LÉGENDES", "legende", 719}, {"DIVINITÉS", "divinite", 892}}};
  static constexpr std::array<const char*, 5> ORDER = {"marekoba", "samilore", "pelunari", "sabreur", "dulvaran"};
  static constexpr std::array<const char*, 3> TABS = {"RÉCIT", "HÉRITAGE", "LIENS"};

  using Hit = LoreHit;
  struct Related {
    int index;
    std::string caption;
  };
  // Name layout of the dossier: one or two lines and the one size they share.
  struct NameLines {
    std::vector<std::string> lines;
    float size = 96;
  };
  using Measure = std::function<float(std::string_view text, float size)>;

  LoreAtlas();
  ~LoreAtlas() override;
  static void register_scene();

  // The screen's pin of a place: the projection that fits the painted map.
  static eng::Vec2 geo(double lon, double lat);
  // Entries linked to `id`, then those of its country, then those of its kind; the first n.
  static std::vector<Related> related(std::string_view id, int n);
  static NameLines layout_name(const std::string& name, const Measure& width_at);
  // The camera clamped so the view at `zoom` stays inside MAP_RECT.
  static eng::Vec2 clamp_cam(eng::Vec2 cam, float zoom);
  // How many pills fit after an epithet ending at `x`: the rest are dropped from the first
  // that would pass x 1625.
  static int pills_that_fit(float x, const std::array<float, 2>& pill_widths);

  void process(double delta) override;
  void input(eng::InputEvent& e) override;
  void draw(eng::Canvas& c) override;

  // State, for the tests and the developer tools.
  const std::vector<int>& list() const { return list_; }
  int filter() const { return filter_; }
  int sel_pos() const { return sel_i_; }
  int selected() const;  // entry index, -1 without selection
  int page() const { return page_; }
  int tab() const { return tab_; }
  float zoom() const { return zoom_; }
  float zoom_target() const { return zoom_t_; }
  eng::Vec2 cam_target() const { return cam_t_; }
  eng::Vec2 cam() const { return cam_; }
  float scroll() const { return scroll_; }
  int hover_pin() const { return hover_pin_; }
  const std::string& toast() const { return toast_t_ > 0 ? toast_ : empty_; }
  const std::vector<Hit>& hits() const { return hits_; }
  const std::string& last_sound() const { return last_sound_; }
  // The counter text, "" when the list holds three entries or fewer.
  std::string counter_text() const;
  bool voice_playing() const;

 private:
  struct CharRec {
    const LoreEntry* entry;
    DossierText extra;
    eng::Vec2 pin;
  };
  struct Mote {
    eng::Vec2 pos;
    float speed, radius, phase;
  };
  struct Faces {
    eng::FontPtr regular, bold, italic;
  };
  enum class Face { REGULAR, BOLD, ITALIC };

  // Selection and list.
  void apply_filter(bool silent);
  void changed(bool silent = false);
  void move_sel(int step);
  void set_filter(int f);
  void back();
  void open_vector();
  void open_dossier();
  void zoom_by(float f);
  void clamp_cams();
  void update_hover();
  void click_map();
  void run_hit(const Hit& h);
  void toast_msg(std::string text);
  void sfx(const char* name);
  // Dossier page.
  void set_tab(int t);
  void goto_entry(int entry);
  void play_voice();
  void incarnate();
  void leave_for(const char* scene);

  // Drawing.
  void draw_atlas(eng::Canvas& c, float a);
  void draw_dossier(eng::Canvas& c);
  void draw_tab(eng::Canvas& c, int tab, float a, float dy);
  void draw_toast(eng::Canvas& c);
  void draw_name(eng::Canvas& c, const std::string& name, float a);
  void round_face(eng::Canvas& c, eng::Vec2 center, float radius, int entry, float a);
  void glow(eng::Canvas& c, eng::Vec2 center, float radius, eng::Color color);
  void diamond(eng::Canvas& c, eng::Vec2 center, float r, eng::Color color, bool hollow, float width = 2);
  void chevron(eng::Canvas& c, eng::Vec2 center, float size, eng::Color color, float width = 2.5f);
  float text(eng::Canvas& c, eng::Vec2 pos, std::string_view s, Face face, float size, eng::Color color,
             eng::HAlign align = eng::HAlign::LEFT, float tracking = 0);
  float text_width(std::string_view s, Face face, float size, float tracking = 0);
  // Greedy wrap at single spaces; returns the lines.
  std::vector<std::string> wrap(std::string_view s, Face face, float size, float width);
  void add_hit(const eng::Rect2& r, const char* action, int payload, int page);
  bool hovered(const eng::Rect2& r) const { return r.has_point(mouse_); }
  eng::TexturePtr picture(std::map<std::string, eng::TexturePtr>& cache, const std::string& dir, const std::string& id);
  eng::Vec2 map_to_screen(eng::Vec2 p) const;
  bool shown_by_filter(int entry) const;

  Faces faces_;
  eng::AudioPlayer* voice_ = nullptr;
  eng::TexturePtr hud_, glow_tex_;
  bool hud_looked_ = false;
  std::map<std::string, eng::TexturePtr> cards_, arts_;
  eng::Rng rng_{5};
  std::vector<Mote> motes_;

  std::vector<CharRec> chars_;
  std::vector<int> list_;
  int filter_ = 0;
  int sel_i_ = 0;
  float scroll_ = 0;
  int page_ = 0;
  float page_t_ = 0;
  float zoom_ = 1.12f, zoom_t_ = 1.0f;
  eng::Vec2 cam_{536, 534.5f}, cam_t_{536, 534.5f};
  double t_ = 0;
  float info_t_ = 0;
  float burst_t_ = -1;
  int hover_pin_ = -1;
  eng::Vec2 mouse_{-1000, -1000};
  bool drag_ = false, drag_moved_ = false;
  int drag_id_ = -1;  // the pointer that holds the drag (-1 the mouse, else a finger)
  eng::Vec2 drag_from_, drag_cam_;
  std::string toast_;
  float toast_t_ = 0;
  std::vector<Hit> hits_;
  float dos_t_ = 0;
  int tab_ = 0, tab_prev_ = 0;
  float tab_t_ = 1.0f;
  eng::UiActionEdges edges_;  // pad sticks count once per push
  std::string last_sound_;
  std::string empty_;
};

}  // namespace game
