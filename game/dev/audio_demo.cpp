/*
 * Plays looping music while knocks sweep from side to side, to let the mixer, decoders and panning
 * be heard. ready() picks a track and builds the players, and process() then triggers the knocks
 * by the clock. Both sounds can be generated in code, so the demo does not depend on audio files.
 */
#include "game/dev/audio_demo.h"

#include <cmath>
#include <cstdint>
#include <filesystem>

#include "engine/audio/audio.h"
#include "engine/audio/wav_writer.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/io/resources.h"

namespace game {
namespace {
constexpr float VIEW_W = 1920.0f;
constexpr const char* MENU_MUSIC = "assets/audio/music/menu";

// A short decaying knock as a 16-bit mono WAV file, so the demo goes through the WAV decoder.
std::string knock_wav() {
  constexpr int RATE = 44100;
  std::vector<std::int16_t> pcm(RATE / 8);
  for (std::size_t i = 0; i < pcm.size(); ++i) {
    const double t = static_cast<double>(i) / RATE;
    // The pitch falls as it fades: the phase (180 - 400t)t means a frequency of 180 - 800t, from
    // 180 Hz down to 80 Hz after an eighth of a second. The 0.6 peak keeps the samples inside 16
    // bits.
    const double v = 0.6 * std::exp(-t * 30.0) * std::sin(2 * M_PI * (180.0 - 400.0 * t) * t);
    pcm[i] = static_cast<std::int16_t>(v * 32767);
  }
  return eng::wav16_bytes(pcm, 1, RATE);
}

// Four seconds of a soft two-note drone that wraps on whole periods.
std::shared_ptr<eng::AudioStream> drone() {
  constexpr int RATE = 48000;
  std::vector<float> s(static_cast<std::size_t>(RATE) * 4);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / RATE;
    // Over four seconds the notes make 440 and 660 whole cycles, so the loop joins without a
    // click.
    s[i] = static_cast<float>(0.2 * std::sin(2 * M_PI * 110.0 * t) + 0.12 * std::sin(2 * M_PI * 165.0 * t));
  }
  return std::make_shared<eng::AudioStreamPcm>(std::move(s), 1, RATE);
}
}  // namespace

AudioDemo::AudioDemo(std::string music_file) : Node("AudioDemo"), music_file_(std::move(music_file)) {}

void AudioDemo::register_scene() {
  eng::SceneRegistry::add(PATH, [] { return std::make_unique<AudioDemo>(); });
}

void AudioDemo::ready() {
  if (eng::Audio* a = eng::Audio::current()) {
    a->add_bus("Music");
    a->add_bus("SFX");
    a->set_listener_2d(VIEW_W / 2, VIEW_W / 2);
  } else {
    eng::log_line("audio", "démo : aucun mixeur, rien ne sonnera");
  }
  std::shared_ptr<const eng::AudioStream> track;
  std::error_code ec;
  if (!music_file_.empty()) {
    // A named file that does not exist leads to the drone, not to the menu music. The error code
    // keeps the check from throwing.
    if (std::filesystem::is_regular_file(music_file_, ec)) track = eng::AudioStream::load_file(music_file_);
  } else if (eng::res::is_initialised() && eng::res::exists(MENU_MUSIC)) {
    track = eng::AudioStream::load(MENU_MUSIC);
  }
  if (!track) {
    eng::log_line("audio", "démo : musique absente, boucle générée à la place");
    track = drone();
  }
  // The loaded track is const, so looping is set on a copy.
  auto looped = track->copy();
  looped->set_loop(true);
  music_ = add<eng::AudioPlayer>("Music");
  music_->set_stream(looped);
  music_->set_bus("Music");
  music_->set_volume_db(-40.0f);
  music_->play();
  music_->fade_volume(MUSIC_DB, 1.5);

  hit_ = eng::AudioStream::from_bytes(knock_wav(), "knock.wav");
  // Knocks take turns on several players, so one can ring out while the next starts.
  for (int i = 0; i < CHANNELS; ++i) {
    auto* ch = add<eng::AudioPlayer2D>("Hit" + std::to_string(i));
    ch->set_stream(hit_);
    ch->set_bus("SFX");
    ch->set_panning_strength(0.55f);
    channels_.push_back(ch);
  }
  eng::log_line("audio", "démo : musique en boucle, coups de gauche à droite");
}

void AudioDemo::process(double delta) {
  clock_ += delta;
  if (clock_ < next_hit_ || channels_.empty()) return;
  // Advancing from the planned time rather than from clock_ keeps the rhythm from drifting on
  // uneven frames.
  next_hit_ += HIT_EVERY;
  // Sweep across the view and back: left edge, centre, right edge, centre...
  const double phase = std::fmod(hits_ * 0.125, 1.0);
  const float x = static_cast<float>(VIEW_W * (0.5 - 0.5 * std::cos(2 * M_PI * phase)));
  eng::AudioPlayer2D* ch = channels_[static_cast<std::size_t>(hits_) % channels_.size()];
  ch->set_position(x, 800.0f);
  ch->set_pitch_scale(1.0f + 0.03f * static_cast<float>((hits_ % 5) - 2) / 2.0f);
  ch->play();
  ++hits_;
}

}  // namespace game
