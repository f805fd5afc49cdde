#pragma once
// A player placed in the 2D world: its stereo place follows its x against the listener's view
// centre (Audio::set_listener_2d), scaled by the panning strength. Loudness does not fall with
// distance.
#include "engine/audio/audio_player.h"

namespace eng {

class AudioPlayer2D : public AudioPlayer {
 public:
  explicit AudioPlayer2D(std::string name = "AudioPlayer2D") : AudioPlayer(std::move(name)) {}

  void set_position(float x, float y);
  float x() const { return x_; }
  float y() const { return y_; }
  // 0 keeps the sound centred, 1 pans fully at the edge of the view.
  void set_panning_strength(float strength);
  float panning_strength() const { return strength_; }
  float pan() const { return current_pan(); }

  void process(double delta) override;

 protected:
  float current_pan() const override;

 private:
  float x_ = 0.0f, y_ = 0.0f;
  float strength_ = 1.0f;
};

}  // namespace eng
