#pragma once
// The boot screen, the game's first scene: the maker's splash, the packs already on the device
// mounted, then the guest login, the catalogue check or the download screen (story slides, a
// progress bar and a status line) as the content requires, and finally the first real screen.
// A new game patch ends on the restart notice.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/task.h"
#include "engine/gui/control.h"
#include "engine/gui/gui_painter.h"
#include "engine/render/color.h"
#include "game/core/palette.h"
#include "game/core/scene_paths.h"
#include "game/packs/pack_manager.h"

namespace eng {
class Button;
class ColorRect;
class Label;
class TextureRect;
}  // namespace eng

namespace game {

struct StorySlide {
  std::string image;
  std::string name;
  std::string text;
};

class BootFlow : public eng::Control {
 public:
  static constexpr const char* PATH = scene_path::BOOT_FLOW;
  static constexpr const char* MENU_SCENE = scene_path::MAIN_MENU;
  static constexpr const char* LOGO = "assets/ui/logo/brenquil";
  static constexpr const char* STORIES = "assets/ui/story/stories.json";
  static constexpr const char* STORY_DIR = "assets/ui/story/";
  static constexpr const char* NIGHT_ART = "assets/ui/menu/art_night";
  static constexpr double SPLASH_IN = 0.5, SPLASH_HOLD = 1.0, SPLASH_OUT = 0.5;
  static constexpr double STORY_HOLD = 9.0;
  static constexpr double STORY_FADE = 1.2;
  static constexpr double DONE_PAUSE = 0.6;
  static constexpr double CHECK_TIMEOUT = 4.0;
  static constexpr eng::Color NIGHT = game::palette::NIGHT;
  static constexpr eng::Color GOLD = game::palette::GOLD;
  static constexpr eng::Color GOLD_HI = game::palette::GOLD_HI;
  static constexpr const char* CHECKING = "Vérification de ton accès…";
  static constexpr const char* CONNECTING = "Connexion…";
  static constexpr const char* RETRY = "RÉESSAYER";

  // Where the account routing leads once the content is in place (the main menu unless the
  // account screens say otherwise).
  static inline std::function<std::string()> account_route;
  // Makes the screen's pack manager; tests point it at their stand-in.
  static inline std::function<std::unique_ptr<PackManager>()> make_manager;

  enum class Step { SPLASH, LOGIN, CHECK, DOWNLOAD, ROUTING, RESTART, REFUSED };

  BootFlow();
  ~BootFlow() override;
  static void register_scene();

  void ready() override;
  void process(double delta) override;

  // The stories file read into slides: entries missing a field are left out.
  static std::vector<StorySlide> read_stories(const std::string& res_path);

  Step step() const { return step_; }
  PackManager* packs() const { return packs_.get(); }
  float splash_alpha() const { return splash_alpha_; }
  bool downloading() const { return _downloading; }
  const std::vector<StorySlide>& slides() const { return slides_; }
  int story_index() const { return story_index_; }
  double story_time() const { return story_time_; }
  // Opacities of the two picture layers.
  float layer_alpha(int i) const { return layer_alpha_[i]; }
  int fades_started() const { return fades_; }
  std::string status_text() const;
  std::string login_text() const;
  std::string title_text() const;
  std::string slide_text() const;
  int bar_value() const { return bar_; }
  eng::Button* retry_button() const { return retry_; }
  eng::Button* login_retry_button() const { return login_retry_; }
  eng::Button* quit_button() const { return quit_; }
  eng::Button* refused_button() const { return refused_retry_; }

  // Download progress: done and total bytes, and the pack being fetched.
  void _on_progress(std::int64_t done, std::int64_t total, const std::string& id);
  // Replaces the slide list (tests) and shows the first at once.
  void set_slides(std::vector<StorySlide> slides);

 private:
  eng::Task<void> _run();
  eng::Task<void> _quick_check();
  eng::Task<void> _auto_login();
  eng::Task<void> _login_attempt();
  eng::Task<void> _start_download();
  eng::Task<void> _go_menu();
  eng::Task<void> _refused();
  void _show_restart();
  void _show_story(int i, bool at_once);
  void build_download_screen();
  void remove_waiting_panel();
  eng::Control* waiting_panel(const std::string& text, int size, eng::Label** label);
  eng::GuiImage story_image(const std::string& stem);

  std::unique_ptr<PackManager> packs_;
  Step step_ = Step::SPLASH;
  double splash_t_ = 0;
  float splash_alpha_ = 0;
  eng::ColorRect* splash_back_ = nullptr;
  eng::TextureRect* splash_logo_ = nullptr;

  eng::Control* waiting_ = nullptr;
  eng::Label* login_label_ = nullptr;
  eng::Button* login_retry_ = nullptr;
  bool login_busy_ = false;

  bool _downloading = false;
  eng::Control* screen_ = nullptr;
  eng::TextureRect* layers_[2] = {nullptr, nullptr};
  float layer_alpha_[2] = {1.0f, 0.0f};
  std::string layer_image_[2];
  double fade_t_ = -1;  // < 0: no cross-fade running
  int fade_to_ = 1;
  int fades_ = 0;
  eng::Label* title_ = nullptr;
  eng::Label* text_ = nullptr;
  eng::ColorRect* bar_fill_ = nullptr;
  int bar_ = 0;
  eng::Label* status_ = nullptr;
  eng::Button* retry_ = nullptr;
  std::vector<StorySlide> slides_;
  int story_index_ = 0;
  double story_time_ = 0;
  std::map<std::string, eng::GuiImage> pictures_;

  eng::Button* quit_ = nullptr;
  eng::Button* refused_retry_ = nullptr;
};

}  // namespace game
