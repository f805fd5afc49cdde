/*
 * Turns the x position into a stereo pan, calling refresh_pan() after a move, a strength change
 * and each processed frame.
 */
#include "engine/audio/audio_player_2d.h"

#include <algorithm>
#include <cmath>

namespace eng {

void AudioPlayer2D::set_position(float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  x_ = x;
  y_ = y;
  refresh_pan();
}

void AudioPlayer2D::set_panning_strength(float strength) {
  if (!std::isfinite(strength)) return;
  strength_ = std::clamp(strength, 0.0f, 1.0f);
  refresh_pan();
}

float AudioPlayer2D::current_pan() const {
  const Audio* a = Audio::current();
  const float centre = a ? a->listener_x() : 960.0f;
  const float half = a ? a->listener_half_width() : 960.0f;
  // With centre and half both 960, x = 1440 gives 0.5; beyond the edge it stays at full strength.
  return std::clamp((x_ - centre) / half, -1.0f, 1.0f) * strength_;
}

void AudioPlayer2D::process(double delta) {
  AudioPlayer::process(delta);
  refresh_pan();  // the view may have moved
}

}  // namespace eng
