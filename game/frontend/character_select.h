#pragma once
// The character select screen: draws and plays what SelectModel decides. The grid of
// portraits, the countdown medal, both cursors, each side's name plate, flag and palette, the
// animated preview of each side's fighter before a hologram of its figure, the prompts,
// messages, buttons and help line, and the spoken fighter names; the stage behind it is
// SelectStageFx.
#include <functional>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/node2d.h"
#include "engine/render/texture.h"
#include "game/combat/sprite_anim.h"
#include "game/core/palette.h"
#include "game/core/scene_paths.h"
#include "game/frontend/select_model.h"

namespace eng {
class AudioPlayer;
}

namespace eng::net {
class PeerValue;
}
namespace game::online {
class NetLink;
}

namespace game {

class ContentLoader;
class SelectStageFx;

class CharacterSelect : public eng::Node2D {
 public:
  static constexpr const char* PATH = scene_path::CHARACTER_SELECT;
  static constexpr const char* CELL_ART = "assets/ui/select/v2/cell";
  static constexpr const char* CURSOR_ART = "assets/ui/select/v2/cursor";
  static constexpr const char* BAR_ART = "assets/ui/select/v2/bar";
  static constexpr const char* MEDAL_ART = "assets/ui/select/v2/medal";
  static constexpr const char* BACK_ART = "assets/ui/select/v2/retour";
  static constexpr const char* CONFIRM_ART = "assets/ui/select/v2/confirm";
  static constexpr const char* SILHOUETTE = "assets/ui/select/silhouette";
  static constexpr const char* CURSOR_SHADER = "assets/shaders/select_cursor_hue";
  static constexpr const char* HOLO_SHADER = "assets/shaders/hologram";

  static constexpr eng::Color GOLD = game::palette::GOLD;
  static constexpr eng::Color NAVY{0.04f, 0.07f, 0.25f};
  static constexpr std::array<eng::Color, 2> SIDE_COLORS = {eng::Color{0.4f, 0.88f, 1.0f},
                                                            eng::Color{1.0f, 0.55f, 0.3f}};
  static constexpr eng::Color ARROW_BLUE{0.35f, 0.65f, 1.0f};
  static constexpr std::array<eng::Vec2, 2> IDLE_FEET = {eng::Vec2{308, 752}, eng::Vec2{1617, 752}};
  static constexpr float IDLE_SCALE = 0.95f;
  static constexpr float HOLO_CENTER_Y = 470;
  static constexpr float HOLO_HEIGHT = 800;
  static constexpr float NAME_Y = 812;
  static constexpr float ANNOUNCER_DB = 1.0f;

  // The keyboard help line, naming the keys bound now ("Déplacer : flèches / ZQSD / croix ou
  // stick    Valider : U, Entrée ou A    Retour : I, Échap ou B" with the default keys on an
  // AZERTY keyboard).
  static std::string help_keys();
  static constexpr const char* HELP_TOUCH = "Touche un combattant, touche-le encore pour le choisir";
  static constexpr const char* HELP_TOUCH_COLOR = "Touche ◀ ▶ pour la couleur, touche le combattant pour valider";

  // The screen's art of one grid row, made when the table is built; animations on first use.
  struct RowArt {
    eng::TexturePtr face;
    eng::TexturePtr thumb;
    std::optional<AnimRef> idle, intro;  // empty: not looked at yet; a null ref: missing
  };

  struct SidePresentation {
    eng::Vec2 glide;
    int shown_cell = -1;
    double swap = 0;
    std::string holo_key;
    eng::TexturePtr holo;
    bool visible = false;   // preview shown this frame
    AnimRef anim;           // the animation the preview shows
    int sheet_cell = -1;    // its cell this frame
    bool recoloured = false;
  };

  // `seed` 0 seeds from the clock, as the screen does in play.
  explicit CharacterSelect(std::uint64_t seed = 0);
  ~CharacterSelect() override;
  static void register_scene();

  SelectModel& model() { return *model_; }
  SelectStageFx* backdrop() const { return fx_; }
  const SidePresentation& side(int i) const { return sides_[static_cast<std::size_t>(i)]; }
  eng::AudioPlayer* announcer() const { return voice_; }
  // The voice takes of an announce key: k = 1.. up to 9 while each file exists.
  static std::vector<std::string> voice_takes(const std::string& announce);
  // Size of a side's name text: 30 below 12 characters, else 24.
  static float name_size(const std::string& name);
  // The name's size on its plate: name_size, lowered until the name fits NAME_ROOM.
  static constexpr float NAME_ROOM = 240;
  static float fit_name(const std::string& name, const std::function<float(float)>& width_at);
  // The cell of an animation shown at a clock (idle loop) or an intro time; a negative entry
  // gives the idle's first cell.
  static int idle_cell(const SpriteAnim& idle, double clock);
  // The row art (loads the animations when first asked).
  const RowArt& row_art(int entry);

  // Pop-in of grid cell i at a clock, 0..1.
  static double cell_pop(int cell, double clock);
  // The flag drawer of this screen: 13 countries, a 2-px gold frame; others draw nothing.
  static bool draw_flag(eng::Canvas& c, const std::string& code, const eng::Rect2& r);

  void enter_tree() override;
  void process(double delta) override;
  void input(eng::InputEvent& e) override;

 private:
  void gather(SelectInput& in) const;
  void handle_events();
 public:
  static constexpr double RESEND = 0.5;
  static constexpr double LEAVE_AFTER = 1.2;
  static constexpr const char* TXT_PEER_GONE = "ADVERSAIRE DÉCONNECTÉ";

 private:
  void _announce(int entry);
  void update_sides(double dt);
  void draw_screen(eng::Canvas& c);
  void draw_cells(eng::Canvas& c);
  void draw_side(eng::Canvas& c, int i);
  void draw_preview(eng::Canvas& c, int i);
  void draw_cursor(eng::Canvas& c, int i);
  AnimRef load_anim(const std::string& path);
  eng::MaterialPtr palette(int p);

  std::unique_ptr<SelectModel> model_;
  std::unique_ptr<ContentLoader> loader_;
  std::vector<RowArt> rows_;
  std::array<SidePresentation, 2> sides_{};
  SelectStageFx* fx_ = nullptr;
  eng::Node2D* screen_ = nullptr;
  eng::AudioPlayer* voice_ = nullptr;
  eng::TexturePtr cell_, cursor_, bar_, medal_, back_, confirm_;
  std::array<eng::MaterialPtr, 2> cursor_mat_;
  eng::MaterialPtr holo_mat_;
  std::array<eng::MaterialPtr, 5> palettes_{};
  std::map<std::string, eng::TexturePtr> sheets_;  // kept for the visit
  std::vector<eng::Vec2> taps_;
  bool started_ = false;
  // Online play: the link of the visit, what was last sent and when it goes again.
  bool want_online_ = false;
  online::NetLink* link_ = nullptr;
  std::weak_ptr<eng::TrackState> link_alive_;
  std::string last_sent_;
  double resend_ = 0;
  double leave_in_ = -1;
  online::NetLink* link() const;
  void on_peer(const eng::net::PeerValue& m);
  void leave_online(const std::string& text);
  void send_state(double dt);
};

}  // namespace game
