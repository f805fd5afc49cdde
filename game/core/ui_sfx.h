#pragma once
// The interface sound singleton "UiSfx": the four short menu sounds and the looping menu
// track that fades in and out as the player moves between screens. Callers look it up by name
// at each use and stay silent without it.
#include <array>
#include <string_view>

#include "engine/core/node.h"
#include "engine/core/signal.h"

namespace eng {
class AudioPlayer;
}

namespace game {

struct UiSound {
  const char* name;
  const char* path;
  float volume_db;
};

class UiSfx : public eng::Node {
 public:
  static const std::array<UiSound, 4> SOUNDS;
  static constexpr const char* MUSIC_PATH = "assets/audio/music/menu.mp3";
  static constexpr float MUSIC_DB = -10.0f;
  static constexpr float MUSIC_START_DB = -40.0f;
  static constexpr float MUSIC_OUT_DB = -50.0f;
  static constexpr double FADE_IN_SECONDS = 1.5;
  static constexpr double FADE_OUT_SECONDS = 1.2;

  UiSfx();
  ~UiSfx() override;

  void play(std::string_view sound);
  // Every sound asked for, also one without a stream (what the player would have heard).
  eng::Signal<std::string_view> played;
  void menu_music(bool on);

  // The singleton under the root of the tree Pref knows, or nullptr.
  static UiSfx* find();

  eng::AudioPlayer* sound_player(std::string_view sound) const;
  eng::AudioPlayer* music_player() const { return music_; }
  bool music_playing() const;

  void enter_tree() override;

 private:
  void make_players();

  std::array<eng::AudioPlayer*, 4> players_{};
  eng::AudioPlayer* music_ = nullptr;
  bool has_track_ = false;
  // The stop that ends the current fade-out; any later call cancels it with the fade.
  bool stop_after_fade_ = false;
};

}  // namespace game
