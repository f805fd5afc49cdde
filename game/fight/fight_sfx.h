#pragma once
// Every sound of a fight: named effects with numbered variants, the fighters' voice lines, the
// looping sounds of long moves and the announcer. The referee's `sound`, `voice` and
// `loop_sound` signals feed play, play_voice and loop; variant and voice-chance draws use a
// seeded generator of their own, outside the fight tick.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/node.h"
#include "game/combat/content_types.h"

namespace game {
struct FighterDef;
}

namespace eng {
class AudioPlayer;
class AudioPlayer2D;
class AudioStream;
}  // namespace eng

namespace game::fight {

struct FightSound {
  const char* name;
  float volume_db;
};

struct FixedSound {
  const char* name;
  const char* path;
  float volume_db;
};

class FightSfx : public eng::Node {
 public:
  static const std::array<FightSound, 23> SFX;
  static const std::array<FixedSound, 7> VOICES;
  static const std::array<const char*, 5> FIGHTER_PREFIXES;
  static const std::array<const char*, 7> FIGHTER_LINES;
  static const std::array<const char*, 15> ANNOUNCER;
  static constexpr float VOICE_DB = 0.0f;
  static constexpr float ANNOUNCER_DB = 1.0f;
  static constexpr int CHANNELS = 12;
  static constexpr float PANNING = 0.55f;
  static constexpr double PITCH_JITTER = 0.03;
  static constexpr const char* SFX_DIR = "assets/audio/sfx/";
  static constexpr const char* VOICE_DIR = "assets/audio/voice/";
  // Chance that a line is spoken; every line not listed always is.
  static double voice_chance(std::string_view line);

  explicit FightSfx(std::uint32_t seed = 20261016u);
  ~FightSfx() override;

  // Loads the tables and makes the players; done once, when the node enters the scene.
  void load();
  struct Entry {
    std::vector<std::shared_ptr<const eng::AudioStream>> variants;
    float volume_db = 0.0f;
    int last = -1;
    bool fixed = false;
  };
  using Table = std::unordered_map<std::string, Entry>;
  // One fighter of a match, by what its sounds are named after: its character key (the winner
  // call), its voice prefix (its lines and own sound set) and its intro line.
  struct CastMember {
    std::string key;
    std::string voice_prefix;
    std::string intro_voice;
  };
  using Cast = std::array<CastMember, 2>;
  static CastMember cast_member(std::string key, const FighterDef& def);
  // Every sound the tables name, loaded (any thread, so a splash can prepare it).
  static Table load_table();
  // Only what a match of these two fighters can play: the shared effects, the horse, the
  // announcer's calls but the other characters' winner calls, and the two fighters' own lines,
  // intros and sound sets. The first character's winner call stays: it is the fallback.
  static Table load_table(const Cast& cast);
  // The match's two fighters, set before the node enters the scene: load() then loads only
  // their sounds. Without it, load() loads every sound.
  void set_cast(Cast cast) { cast_ = std::move(cast); }
  // A table loaded ahead, taken by load() instead of loading its own.
  void use_table(Table table);
  // The table as loaded (tests, the benchmarks' memory figures).
  const Table& table() const { return sounds_; }
  void enter_tree() override;
  // One rendered frame has passed: the per-frame de-duplication starts afresh.
  void process(double delta) override;
  void next_frame() { ++frame_; }

  void play(std::string_view name, Point at = {});
  // `speaker` is a stable id of who speaks (the fighter's side), never an address.
  void play_voice(std::string_view name, Point at, int speaker);
  void loop(std::string_view name, bool on);
  // Holds every sound of the fight where it is while the game is paused, and lets them go on.
  void set_paused(bool paused);
  bool paused() const { return paused_; }
  void announce(std::string_view name);

  // The draw in [0, 1) that decides whether a line is spoken (tests give their own).
  std::function<double()> chance_draw;
  // Whether the announcer speaks; the "announcer" setting unless replaced.
  std::function<bool()> announcer_on;

  // What the tests and the developer readout look at.
  int variant_count(std::string_view name) const;
  int last_variant(std::string_view name) const;
  float volume_of(std::string_view name) const;
  eng::AudioPlayer2D* channel(int i) const { return channels_[static_cast<std::size_t>(i)]; }
  int next_channel() const { return next_channel_; }
  eng::AudioPlayer2D* speaker_player(int speaker) const;
  eng::AudioPlayer* loop_player(std::string_view name) const;
  eng::AudioPlayer* announcer_player() const { return announcer_; }
  // The stream of variant i of a name, to tell which one a player holds.
  std::shared_ptr<const eng::AudioStream> variant(std::string_view name, int i) const;

 private:
  Entry* find(std::string_view name);
  const Entry* find(std::string_view name) const;
  // The tables in loading order, of a match of `cast` (null: every fighter):
  // numbered(name, dir, volume_db, warn_if_missing), fixed(sound).
  static void visit_tables(const Cast* cast,
                           const std::function<void(const std::string&, const std::string&, float, bool)>& numbered,
                           const std::function<void(const FixedSound&)>& fixed);
  static Table load_cast_table(const Cast* cast);
  int pick(Entry& e);

  Table sounds_;
  std::optional<Table> prepared_;
  std::optional<Cast> cast_;
  std::array<eng::AudioPlayer2D*, CHANNELS> channels_{};
  int next_channel_ = 0;
  std::map<int, eng::AudioPlayer2D*> speakers_;
  std::map<std::string, eng::AudioPlayer*, std::less<>> loops_;
  eng::AudioPlayer* announcer_ = nullptr;
  std::uint64_t frame_ = 0;
  std::uint64_t dedup_frame_ = 0;
  std::set<std::string, std::less<>> started_;
  std::mt19937 rng_;
  bool loaded_ = false;
  bool paused_ = false;
};

}  // namespace game::fight
