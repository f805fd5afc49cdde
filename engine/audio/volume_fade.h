#pragma once
// A volume change linear in dB over a number of seconds, advanced by the caller's clock.
#include <algorithm>

namespace eng {

struct VolumeFade {
  float from_db = 0.0f;
  float to_db = 0.0f;
  double duration = 0.0;
  double elapsed = 0.0;
  bool real_time = true;  // real seconds, not the scaled game time
  bool active = false;

  void start(float from, float to, double seconds, bool real) {
    from_db = from;
    to_db = to;
    duration = seconds > 0.0 ? seconds : 0.0;
    elapsed = 0.0;
    real_time = real;
    active = true;
  }
  // The volume after `dt` more seconds; the fade ends on its target.
  float step(double dt) {
    if (!active) return to_db;
    elapsed += dt > 0.0 ? dt : 0.0;
    if (elapsed >= duration - 1e-9) {  // frame times rarely add up exactly
      active = false;
      return to_db;
    }
    const double t = std::clamp(elapsed / duration, 0.0, 1.0);
    return static_cast<float>(from_db + (to_db - from_db) * t);
  }
};

}  // namespace eng
