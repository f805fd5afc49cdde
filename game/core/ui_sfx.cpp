/*
 * Plays short interface sounds and fades the menu track in and out. The constructor makes one
 * player per entry of SOUNDS plus one for the music, and play() and menu_music() then drive these.
 * A missing audio file leaves its player without a stream, and requests for it stay silent.
 */
#include "game/core/ui_sfx.h"

#include "engine/audio/audio_player.h"
#include "engine/audio/audio_stream.h"
#include "engine/core/scene_tree.h"
#include "engine/io/resources.h"
#include "game/core/pref.h"

namespace game {

const std::array<UiSound, 4> UiSfx::SOUNDS = {{
    {"move", "assets/audio/ui/move.mp3", -8.0f},
    {"confirm", "assets/audio/ui/confirm.mp3", -4.0f},
    {"back", "assets/audio/ui/back.mp3", -6.0f},
    {"pick", "assets/audio/ui/pick.mp3", -2.0f},
}};

namespace {
std::shared_ptr<const eng::AudioStream> load_sound(const std::string& path) {
  return eng::res::exists(path) ? eng::AudioStream::load(path) : nullptr;
}
}  // namespace

UiSfx::UiSfx() : eng::Node("UiSfx") { make_players(); }

UiSfx::~UiSfx() = default;

UiSfx* UiSfx::find() { return dynamic_cast<UiSfx*>(Pref::node("UiSfx")); }

void UiSfx::make_players() {
  for (std::size_t i = 0; i < SOUNDS.size(); ++i) {
    auto* p = add<eng::AudioPlayer>(SOUNDS[i].name);
    p->set_bus("SFX");
    p->set_volume_db(SOUNDS[i].volume_db);
    if (auto s = load_sound(SOUNDS[i].path)) p->set_stream(s);
    // Slot i belongs to SOUNDS[i]; sound_player relies on this matching order.
    players_[i] = p;
  }
  music_ = add<eng::AudioPlayer>("Music");
  music_->set_bus("Music");
  if (auto s = load_sound(MUSIC_PATH)) {
    music_->set_stream(s);
    has_track_ = true;
  }
  // Starts again at each end, so the track loops while it plays.
  music_->set_loop(true);
  music_->fade_finished.connect(this, [this] {
    // A finished fade-in arrives here too, and the flag tells it from a fade-out so that the music
    // is not stopped.
    if (!stop_after_fade_) return;
    stop_after_fade_ = false;
    music_->stop();
  });
}

void UiSfx::enter_tree() { set_process_mode(ProcessMode::ALWAYS); }

eng::AudioPlayer* UiSfx::sound_player(std::string_view sound) const {
  for (std::size_t i = 0; i < SOUNDS.size(); ++i)
    if (sound == SOUNDS[i].name) return players_[i];
  return nullptr;
}

void UiSfx::play(std::string_view sound) {
  played.emit(sound);
  eng::AudioPlayer* p = sound_player(sound);
  if (!p || !p->stream()) return;
  p->play();
}

bool UiSfx::music_playing() const { return music_ && music_->is_playing(); }

void UiSfx::menu_music(bool on) {
  // Cancels a pending fade-out before anything else. If the track is still sounding when the menu
  // returns, it rises from its present volume instead of restarting at MUSIC_START_DB.
  music_->stop_fade();
  stop_after_fade_ = false;
  if (on) {
    if (!has_track_) return;
    if (!music_->is_playing()) {
      music_->set_volume_db(MUSIC_START_DB);
      music_->play();
    }
    music_->fade_volume(MUSIC_DB, FADE_IN_SECONDS, true);
    return;
  }
  if (!music_->is_playing()) return;
  music_->fade_volume(MUSIC_OUT_DB, FADE_OUT_SECONDS, true);
  stop_after_fade_ = true;
}

}  // namespace game
