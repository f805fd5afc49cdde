#pragma once
// The settings singleton "Settings": the values of the 22 keys, settings.cfg, the rules that
// apply a value to the platform (bus volumes, window mode, vertical sync, frame cap, the FPS
// counter), the mute on focus loss and the vibration call. Everything else reaches it through
// Pref. Every change takes the same way: converted, stored, applied, announced; only when it
// reaches the file differs (at once, or after a run of edits has come to rest).
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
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
  // How long a run of edits must rest before it is written.
  static constexpr std::int64_t QUIET_MS = 600;
  // The setting keys of the mixer's buses, and the buses' names.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> BUS_KEYS = {{
      {"master", "Master"},
      {"music", "Music"},
      {"sfx", "SFX"},
      {"voice", "Voice"},
  }};
  // The mixer bus a key sets the volume of, "" for a key that is not a volume.
  static std::string_view bus_of(std::string_view key);

  // path: the settings file; empty means settings.cfg in the user data folder.
  explicit Settings(std::string path = {});
  ~Settings() override;

  PrefValue get_value(std::string_view key) const;
  // False when the change could not be written to the file (a full disk): it then lasts only
  // until the game ends. Unknown keys and unchanged values write nothing and give true.
  bool set_value(std::string_view key, const PrefValue& value);
  bool reset(const std::vector<std::string>& keys);
  // A change that takes effect at once and reaches the file later: when flush() is called (the
  // screen that edits closes) or once no edit has come for QUIET_MS. For a slider dragged a
  // step at a time, which would otherwise rewrite the file at every step.
  void edit(std::string_view key, const PrefValue& value);
  // Writes the edits not written yet. False when the file could not be written; true when
  // there was nothing to write.
  bool flush();
  bool has_unwritten() const { return unwritten_; }
  // Times the file has been written by this store (tests).
  int writes() const { return writes_; }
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
  void process(double delta) override;

 private:
  void load_file();
  bool write_file();
  // Converts, stores, applies and announces a value; false when the key is unknown, the value
  // cannot be taken or it is the current one.
  bool store(std::string_view key, const PrefValue& value);
  void apply(std::size_t index);
  void ensure_buses();

  std::string path_;
  std::array<PrefValue, Pref::COUNT> values_;
  bool has_display() const;

  eng::FpsCounter* fps_ = nullptr;
  eng::Window* window_ = nullptr;
  eng::SceneTree* entered_ = nullptr;
  eng::Connection focus_conn_ = 0;
  bool unwritten_ = false;
  std::int64_t last_edit_ms_ = 0;
  int writes_ = 0;
};

}  // namespace game
