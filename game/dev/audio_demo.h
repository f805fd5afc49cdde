#pragma once
// Developer scene that exercises the mixer: a looping MP3 on "Music" (faded in) and short WAV
// hits on "SFX" from positional players sweeping from the left of the view to the right and
// back. The track is the game's menu music when it exists, else a generated loop. Registered
// under PATH by register_scene().
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_player.h"
#include "engine/audio/audio_player_2d.h"
#include "engine/core/node.h"

namespace game {

class AudioDemo : public eng::Node {
 public:
  static constexpr const char* PATH = "scenes/dev/audio_demo";
  static constexpr float MUSIC_DB = -10.0f;
  static constexpr double HIT_EVERY = 0.4;  // seconds between two hits
  static constexpr int CHANNELS = 4;

  // `music_file`: an MP3 file to loop; "" takes the menu music of the resources.
  explicit AudioDemo(std::string music_file = "");
  static void register_scene();

  void ready() override;
  void process(double delta) override;

  eng::AudioPlayer* music() const { return music_; }
  const std::vector<eng::AudioPlayer2D*>& channels() const { return channels_; }
  int hits_played() const { return hits_; }

 private:
  std::string music_file_;
  eng::AudioPlayer* music_ = nullptr;
  std::vector<eng::AudioPlayer2D*> channels_;
  std::shared_ptr<eng::AudioStream> hit_;
  double clock_ = 0.0;
  double next_hit_ = 0.0;
  int hits_ = 0;
};

}  // namespace game
