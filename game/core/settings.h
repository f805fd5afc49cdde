#pragma once
// The settings singleton "Settings": the values of the 22 keys, settings.cfg, the rules that
// apply a value to the platform (bus volumes, window mode, vertical sync, frame cap, the FPS
// counter), the mute on focus loss and the vibration call. Everything else reaches it through
// Pref.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/signal.h"
#include "game/core/pref.h"

namespace eng {
class SceneTree;
class Window;
class FpsCounter;
}  // namespace eng

namespace game {

class Settings : public eng::Node {
 public:
  static constexpr const char* FILE_NAME = "settings.cfg";
  static constexpr const char* SECTION = "settings";

  // path: the settings file; empty means settings.cfg in the user data folder.
  explicit Settings(std::string path = {});
  ~Settings() override;

  PrefValue get_value(std::string_view key) const;
  // False when the change could not be written to the file (a full disk): it then lasts only
  // until the game ends. Unknown keys and unchanged values write nothing and give true.
  bool set_value(std::string_view key, const PrefValue& value);
  bool reset(const std::vector<std::string>& keys);
  void buzz(int ms = 30);

  // A key changed through set_value or reset.
  eng::Signal<const std::string&> changed;

  const std::string& file_path() const { return path_; }
  // Focus of the application window (desktop builds).
  void focus_changed(bool focused);
  // The application's window: the display keys apply to it from now on, and its focus
  // changes reach focus_changed. nullptr detaches.
  void attach_window(eng::Window* window);
  eng::FpsCounter* fps_counter() const { return fps_; }

  // The handheld vibration; nothing on the desktop build. Tests watch it.
  static inline std::function<void(int ms)> vibrate_device;

  // Bus volume in decibels for a linear setting (0 gives -80 dB), and whether it mutes the bus
  // (never the master bus, whose mute belongs to focus handling).
  static double volume_db(double linear);
  static bool bus_muted_by_volume(std::string_view bus, double linear);

  void enter_tree() override;
  void exit_tree() override;

 private:
  void load_file();
  bool write_file() const;
  void apply(std::size_t index);
  void ensure_buses();

  std::string path_;
  std::array<PrefValue, Pref::COUNT> values_;
  bool has_display() const;

  eng::FpsCounter* fps_ = nullptr;
  eng::Window* window_ = nullptr;
  eng::SceneTree* entered_ = nullptr;
  eng::Connection focus_conn_ = 0;
};

}  // namespace game
