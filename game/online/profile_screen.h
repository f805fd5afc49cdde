#pragma once
// The profile screen: edits the online identity the game server keeps for this device (pseudo,
// one of the 20 avatars, country, favourite fighter), shows the online record and links a
// Google account. It stores nothing itself: a working copy is loaded from the account client's
// profile and saved through its profile update.
//
// First-run mode (opened before the player has a profile) asks for a pseudo before the main
// menu; normal mode edits the profile and goes back to return_scene. Built from interface
// controls; buttons answer the pointer and touch only, the name field takes the keys.
#include <array>
#include <string>
#include <utility>

#include "engine/core/task.h"
#include "engine/gui/button.h"
#include "engine/gui/modal_overlay.h"
#include "game/core/scene_paths.h"
#include "protocol/protocol.h"

namespace eng {
class Label;
class LineEdit;
}  // namespace eng

namespace game {

class OnlineAccount;

// One avatar, drawn round and centred (radius: half the smaller side - 10).
class AvatarView : public eng::Control {
 public:
  explicit AvatarView(std::string name = "AvatarView") : eng::Control(std::move(name)) {}
  int index = 0;

 protected:
  void paint(eng::GuiPainter& painter) override;
};

// A button that draws its own content: an optional flag, the caption cut to fit, and a "▼".
class PickButton : public eng::Button {
 public:
  explicit PickButton(std::string name = "PickButton") : eng::Button({}, std::move(name)) {}
  std::string caption;
  std::string flag_code;
  bool show_flag = false;
  bool arrow = true;

 protected:
  void paint(eng::GuiPainter& painter) override;
};

class ProfileScreen : public eng::ModalOverlay {
 public:
  static constexpr const char* PATH = scene_path::PROFILE;
  static constexpr const char* MAIN_MENU = scene_path::MAIN_MENU;
  static constexpr const char* ART = "assets/ui/menu/art_night";
  // The pseudo's limits in characters (the system headers own the name NAME_MAX).
  static constexpr int NAME_MIN_CHARS = protocol::NAME_MIN_CHARS;
  static constexpr int NAME_MAX_CHARS = protocol::NAME_MAX_CHARS;
  static const std::array<std::pair<const char*, const char*>, 5> FAVORITES;

  static constexpr const char* CONNECTING = "Connexion au serveur…";
  static constexpr const char* FIRST_RUN_HINT = "Choisis ton pseudo : c'est le nom que verront les autres joueurs.";
  static constexpr const char* TOO_SHORT = "Pseudo trop court (%d lettres au moins)";
  static constexpr const char* NO_FIGHTS = "Aucun combat en ligne pour l'instant";
  static constexpr const char* OPENING = "Ouverture de Google…";
  static constexpr const char* IMPOSSIBLE = "Connexion Google impossible.";
  static constexpr const char* IN_BROWSER = "Connecte-toi à Google dans le navigateur, puis reviens ici…";
  static constexpr const char* REFUSED = "Connexion Google annulée ou refusée.";
  static constexpr const char* GOOGLE_SIGN_IN = "SE CONNECTER AVEC GOOGLE";
  static constexpr const char* GOOGLE_LINKED = "✓  COMPTE GOOGLE LIÉ : ";

  // Set by the caller just before opening the screen; every way out puts them back.
  static inline bool first_run = false;
  static inline std::string return_scene = MAIN_MENU;

  ProfileScreen();
  ~ProfileScreen() override;
  static void register_scene();

  // The working copy.
  std::string p_country;
  int p_avatar = 0;
  std::string p_char;
  bool _touched = false;
  bool _saving = false;
  bool _google_busy = false;
  std::string _status;

  // "" for a key that is not a favourite's.
  static std::string favorite_label(const std::string& key);
  // Letters, numbers, "_", "-" and spaces kept; the number of characters removed.
  static std::pair<std::string, int> filter_name(const std::string& text);
  // "%d combat%s en ligne · %d victoire%s", or NO_FIGHTS.
  static std::string stats_text(long long matches, long long wins);

  void load_working_copy();
  void refresh();
  void step_avatar(int by);
  void open_picker(bool countries);
  void close_picker();
  void save();
  void google_link();
  void leave();
  bool picker_open() const { return picker_ != nullptr; }
  // Opened in first-run mode (fixed at entry).
  bool first_run_mode() const { return first_; }
  // Whether "PLUS TARD" is shown.
  bool later_visible() const;

  // Controls, for the tests and the pointer.
  eng::Button* back_button() const { return back_; }
  eng::LineEdit* name_field() const { return name_; }
  PickButton* country_button() const { return country_; }
  PickButton* favorite_button() const { return favorite_; }
  eng::Button* main_button() const { return main_; }
  eng::Button* google_button() const { return google_; }
  eng::Button* later_button() const { return later_; }
  eng::Button* prev_button() const { return prev_; }
  eng::Button* next_button() const { return next_; }
  eng::Label* status_label() const { return status_label_; }
  eng::Label* stats_label() const { return stats_; }
  eng::Label* title_label() const { return title_; }
  eng::Control* picker() const { return picker_; }

  void enter_tree() override;
  void exit_tree() override;
  void input(eng::InputEvent& e) override;

 private:
  void build();
  void on_name_changed(const std::string& text);
  void sign_in();
  eng::Task<void> run_sign_in();
  eng::Task<void> run_save(std::string name);
  eng::Task<void> run_google();
  void sound(const char* name) const;

  bool built_ = false;
  bool left_ = false;
  bool first_ = false;  // first-run mode, fixed at entry
  bool filtering_ = false;
  bool expanded_ = false;
  eng::Label* title_ = nullptr;
  eng::Button* back_ = nullptr;
  eng::Button* prev_ = nullptr;
  eng::Button* next_ = nullptr;
  AvatarView* avatar_ = nullptr;
  eng::Label* avatar_label_ = nullptr;
  eng::Label* stats_ = nullptr;
  eng::LineEdit* name_ = nullptr;
  PickButton* country_ = nullptr;
  PickButton* favorite_ = nullptr;
  eng::Button* main_ = nullptr;
  eng::Button* google_ = nullptr;
  eng::Label* status_label_ = nullptr;
  eng::Button* later_ = nullptr;
  eng::Control* picker_ = nullptr;
};

}  // namespace game
