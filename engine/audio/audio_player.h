#pragma once
// A node that plays one stream at a time on a bus of the process's mixer (Audio::current()).
// Playing again cuts the previous sound with a short fade. `finished` is emitted when the sound
// reaches its end (never for a loop, nor after stop()). Leaving the tree stops the sound.
#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/audio/volume_fade.h"
#include "engine/core/node.h"
#include "engine/core/signal.h"

namespace eng {

class AudioPlayer : public Node {
 public:
  explicit AudioPlayer(std::string name = "AudioPlayer");
  ~AudioPlayer() override;

  void set_stream(std::shared_ptr<const AudioStream> stream);  // stops what plays
  const std::shared_ptr<const AudioStream>& stream() const { return stream_; }
  // A bus that does not exist plays on "Master".
  void set_bus(std::string bus);
  const std::string& bus() const { return bus_; }
  void set_volume_db(float db);
  float volume_db() const { return volume_db_; }
  // Speeds the sound up (and raises it) by resampling: 2 plays an octave higher in half the time.
  void set_pitch_scale(float pitch);
  float pitch_scale() const { return pitch_; }
  // Loops even when the stream itself does not.
  void set_loop(bool loop) { loop_ = loop; }
  bool loop() const { return loop_ || (stream_ && stream_->loop()); }

  void play(double from_seconds = 0.0);
  void stop();
  bool is_playing() const;
  // Holds the sound where it is (the game's pause) and lets it go on; a new play starts unpaused.
  void set_stream_paused(bool paused);
  bool stream_paused() const;
  double playback_position() const;  // seconds into the stream
  Signal<> finished;

  // Volume glides linearly in dB from where it stands to `to_db`, over real or scaled time.
  // A new fade or stop_fade() leaves the volume where the old one had it.
  void fade_volume(float to_db, double seconds, bool real_time = true);
  void stop_fade();
  bool is_fading() const { return fade_.active; }
  Signal<> fade_finished;
  // Moves the fade on; process() calls it with the tree's frame times.
  void advance(double real_delta, double scaled_delta);

  void process(double delta) override;
  void exit_tree() override;

 protected:
  virtual float current_pan() const { return 0.0f; }
  void refresh_pan();

 private:
  Audio* live_audio() const;

  std::shared_ptr<const AudioStream> stream_;
  std::string bus_ = "Master";
  float volume_db_ = 0.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  VolumeFade fade_;
  Audio::VoiceId voice_ = 0;
  Audio* audio_ = nullptr;  // the mixer the voice and the connection belong to
  std::weak_ptr<TrackState> audio_token_;
  Connection finished_conn_ = 0;
};

}  // namespace eng
