/*
 * Plays one stream as a scene node through a single mixer voice at a time. The node keeps its own
 * stream, bus name, volume and pitch, hands them over on play, and then forwards changes to the
 * voice it holds by id. An id of 0 means no voice, so setters then only store their value for the
 * next play. Fades advance from the node's per-frame processing.
 */
#include "engine/audio/audio_player.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_tree.h"

namespace eng {

AudioPlayer::AudioPlayer(std::string name) : Node(std::move(name)) {}

AudioPlayer::~AudioPlayer() {
  if (Audio* a = live_audio()) {
    if (voice_) a->stop(voice_);
    a->voice_finished.disconnect(finished_conn_);
  }
}

// The raw pointer may outlive the mixer, so it is used only while the token taken in play() is
// still alive.
Audio* AudioPlayer::live_audio() const { return audio_ && token_alive(audio_token_) ? audio_ : nullptr; }

void AudioPlayer::set_stream(std::shared_ptr<const AudioStream> stream) {
  stop();
  stream_ = std::move(stream);
}

void AudioPlayer::set_bus(std::string bus) {
  bus_ = std::move(bus);
  // An unknown name gives index -1, raised to 0, the Master bus; play() looks the name up again.
  if (Audio* a = live_audio(); a && voice_) a->set_bus(voice_, std::max(0, a->bus_index(bus_)));
}

void AudioPlayer::set_volume_db(float db) {
  if (!std::isfinite(db)) return;
  volume_db_ = db;
  if (Audio* a = live_audio(); a && voice_) a->set_volume_db(voice_, db);
}

void AudioPlayer::set_pitch_scale(float pitch) {
  if (!std::isfinite(pitch) || pitch <= 0.0f) return;
  pitch_ = pitch;
  if (Audio* a = live_audio(); a && voice_) a->set_pitch(voice_, pitch);
}

void AudioPlayer::play(double from_seconds) {
  Audio* a = Audio::current();
  if (!a || !stream_) return;
  if (Audio* old = live_audio()) {
    if (voice_) old->stop(voice_);
    if (old != a) old->voice_finished.disconnect(finished_conn_);
  }
  // Replaying on the same mixer keeps the existing connection, so one ending is not reported
  // twice.
  if (live_audio() != a) {
    audio_ = a;
    audio_token_ = a->track_token();
    finished_conn_ = a->voice_finished.connect(this, [this](Audio::VoiceId id) {
      if (id != 0 && id == voice_) {
        // Cleared before emitting, so a handler that calls play() keeps its new voice.
        voice_ = 0;
        finished.emit();
      }
    });
  }
  Audio::VoiceParams p;
  p.stream = stream_;
  p.bus = std::max(0, a->bus_index(bus_));
  p.volume_db = volume_db_;
  p.pitch = pitch_;
  p.pan = current_pan();
  p.from_seconds = from_seconds;
  p.loop = loop();
  // Stays 0 when the mixer refuses, and `finished` is then not emitted.
  voice_ = a->play(p);
}

void AudioPlayer::stop() {
  if (Audio* a = live_audio(); a && voice_) a->stop(voice_);
  voice_ = 0;
}

bool AudioPlayer::is_playing() const {
  Audio* a = live_audio();
  return a && voice_ && a->is_playing(voice_);
}

double AudioPlayer::playback_position() const {
  Audio* a = live_audio();
  return a && voice_ ? a->position(voice_) : 0.0;
}

void AudioPlayer::fade_volume(float to_db, double seconds, bool real_time) {
  if (!std::isfinite(to_db)) return;
  fade_.start(volume_db_, to_db, seconds, real_time);
  if (fade_.duration <= 0.0) advance(0.0, 0.0);
}

void AudioPlayer::stop_fade() { fade_.active = false; }

void AudioPlayer::advance(double real_delta, double scaled_delta) {
  if (!fade_.active) return;
  set_volume_db(fade_.step(fade_.real_time ? real_delta : scaled_delta));
  if (!fade_.active) fade_finished.emit();
}

void AudioPlayer::process(double delta) {
  const double real = tree() ? tree()->last_real_delta() : delta;
  advance(real, delta);
}

void AudioPlayer::exit_tree() { stop(); }

void AudioPlayer::refresh_pan() {
  if (Audio* a = live_audio(); a && voice_) a->set_pan(voice_, current_pan());
}

}  // namespace eng

namespace eng {

void AudioPlayer::set_stream_paused(bool paused) {
  // Reaches the current voice only; the next play() starts unpaused.
  if (Audio* a = live_audio(); a && voice_) a->set_paused(voice_, paused);
}

bool AudioPlayer::stream_paused() const {
  Audio* a = live_audio();
  return a && voice_ && a->is_paused(voice_);
}

}  // namespace eng
