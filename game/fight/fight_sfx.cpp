/*
 * Turns named sound requests from a fight into playing streams. A table maps each name to its
 * loaded variants, volume and last draw; load() takes a ready-made one or builds it, then creates
 * the announcer player and a ring of positional channels, so it has to run before a request can be
 * heard. Effects move round that ring, while a speaker id, a loop name and the announcer each keep
 * one player of their own. Variant, pitch and default chance draws share one seeded generator, so
 * the order of requests decides the results.
 */
#include "game/fight/fight_sfx.h"

#include "engine/audio/audio_player.h"
#include "engine/audio/audio_player_2d.h"
#include "engine/audio/audio_stream.h"
#include "engine/core/log.h"
#include "engine/io/resources.h"
#include "game/combat/fighter_def.h"
#include "game/core/game_settings.h"
#include "game/core/pref.h"
#include "game/fight/sim/fight_match.h"

namespace game::fight {

const std::array<FightSound, 23> FightSfx::SFX = {{
    {"hit_light", 1.5f},    {"hit_medium", 2.5f},   {"hit_heavy", 3.5f},     {"sword_hit", 2.0f},
    {"sword_hit_heavy", 3.5f}, {"impact_thump", -1.0f}, {"impact_boom", 0.0f}, {"block", 0.0f},
    {"block_blade", 0.0f},  {"whoosh_light", 0.0f}, {"whoosh_heavy", 0.0f},  {"whoosh_blade", 0.0f},
    {"body_fall", 0.0f},    {"fireball_cast", 0.0f}, {"fireball_hit", 0.0f}, {"super_slam", 0.0f},
    {"ko_hit", 0.0f},       {"lion_guard", 0.0f},   {"lion_counter", 0.0f},  {"footstep", -10.0f},
    {"run_step", -7.0f},    {"jump", -6.0f},        {"land", -4.0f},
}};

const std::array<FixedSound, 7> FightSfx::VOICES = {{
    {"intro_sabreur", "assets/audio/voice/sabreur_intro.mp3", 0.0f},
    {"intro_pelunari", "assets/audio/voice/pelunari_intro.mp3", 0.0f},
    {"intro_dulvaran", "assets/audio/voice/dulvaran_intro.mp3", 0.0f},
    {"intro_samilore", "assets/audio/voice/samilore_intro.mp3", 0.0f},
    {"intro_marekoba", "assets/audio/voice/marekoba_intro.mp3", 0.0f},
    {"horse_neigh", "assets/audio/sfx/horse_neigh.mp3", 0.0f},
    {"horse_gallop", "assets/audio/sfx/horse_gallop.mp3", -2.0f},
}};

// Crossed with FIGHTER_LINES to form names such as sabreur_atk_light: 5 prefixes and 7 lines give
// 35 table keys when no cast narrows them.
const std::array<const char*, 5> FightSfx::FIGHTER_PREFIXES = {"sabreur", "pelunari", "dulvaran", "samilore",
                                                              "marekoba"};
const std::array<const char*, 7> FightSfx::FIGHTER_LINES = {"atk_light",  "atk_heavy",  "special", "super",
                                                           "hurt_light", "hurt_heavy", "ko"};
const std::array<const char*, 15> FightSfx::ANNOUNCER = {
    "ann_round1", "ann_round2", "ann_round3", "ann_final", "ann_fight",
    "ann_ko",     "ann_time",   "ann_draw",   "ann_win",   "ann_lose",
    "ann_wins_korbelam", "ann_wins_pelunari", "ann_wins_dulvaran", "ann_wins_samilore", "ann_wins_marekoba"};

namespace {
constexpr const char* TAG = "sfx";

// The underscore is part of the match: sabreur_atk_light ends with atk_light, a bare atk_light
// does not. The strict size test comes first because it keeps the underscore's index from falling
// below zero.
bool ends_with_line(std::string_view name, std::string_view line) {
  return name.size() > line.size() && name.compare(name.size() - line.size(), line.size(), line) == 0 &&
         name[name.size() - line.size() - 1] == '_';
}
}  // namespace

double FightSfx::voice_chance(std::string_view line) {
  if (line == "atk_light") return 0.35;
  if (line == "atk_heavy") return 0.7;
  if (line == "hurt_light") return 0.6;
  return 1.0;
}

FightSfx::FightSfx(std::uint32_t seed) : eng::Node("FightSfx"), rng_(seed) {
  // Uses the same generator as the variant and pitch draws, so replacing this function also
  // changes which variants follow for a given seed.
  chance_draw = [this] { return std::uniform_real_distribution<double>(0.0, 1.0)(rng_); };
  announcer_on = [] { return Pref::get_bool("announcer"); };
}

FightSfx::~FightSfx() = default;

void FightSfx::enter_tree() { load(); }

void FightSfx::process(double) { next_frame(); }

namespace {

// The numbered variants of a name, in order, while their files exist.
std::vector<std::string> numbered_paths(const std::string& name, const std::string& dir) {
  std::vector<std::string> out;
  for (int n = 1;; ++n) {
    std::string path = dir + name + "_" + std::to_string(n) + ".wav";
    // The first gap ends the search: with files _1, _2 and _4 present, _4 is not found.
    if (!eng::res::exists(path)) break;
    out.push_back(std::move(path));
  }
  return out;
}

}  // namespace

FightSfx::CastMember FightSfx::cast_member(std::string key, const FighterDef& def) {
  return {std::move(key), def.voice_prefix, def.intro_voice};
}

void FightSfx::visit_tables(const Cast* cast,
                            const std::function<void(const std::string&, const std::string&, float, bool)>& numbered,
                            const std::function<void(const FixedSound&)>& fixed) {
  // With a cast, what belongs to one character is kept for the two who fight.
  auto in_cast = [cast](std::string CastMember::*field, std::string_view value) {
    // A null cast lets every value through. With a cast, one match of the two is enough, and two
    // fighters with the same prefix still get each name visited once, because the loops run over
    // the tables and not over the cast.
    return !cast || (*cast)[0].*field == value || (*cast)[1].*field == value;
  };
  constexpr std::string_view INTRO = "intro_";
  constexpr std::string_view WINS = "ann_wins_";
  // Effects, then the own sets at their base sound's volume.
  for (const FightSound& s : SFX) numbered(s.name, SFX_DIR, s.volume_db, true);
  for (const OwnSoundSet& set : own_sfx()) {
    if (!in_cast(&CastMember::voice_prefix, set.prefix)) continue;
    for (std::string_view base : set.bases) {
      // Stays at 0 dB when the base is not in SFX; a base of sword_hit under the prefix sabreur
      // gives sabreur_sword_hit at 2 dB.
      float db = 0.0f;
      for (const FightSound& s : SFX)
        if (base == s.name) db = s.volume_db;
      numbered(std::string(set.prefix) + "_" + std::string(base), SFX_DIR, db, true);
    }
  }
  // Fixed files: one variant each; the horse whoever fights (the default ultimate rides it).
  for (const FixedSound& f : VOICES) {
    const std::string_view name = f.name;
    // The whole name is compared, "intro_" included, so a fighter's intro_voice has to be spelled
    // exactly as in VOICES.
    if (name.starts_with(INTRO) && !in_cast(&CastMember::intro_voice, name)) continue;
    fixed(f);
  }
  // Announcer calls (a winner call is named by character key; the default character's is what
  // an unnamed winner gets), then the fighters' lines.
  for (const char* a : ANNOUNCER) {
    const std::string_view name = a;
    if (name.starts_with(WINS)) {
      // This compares character keys, which need not equal voice prefixes: the winner calls have
      // korbelam where FIGHTER_PREFIXES has sabreur.
      const std::string_view key = name.substr(WINS.size());
      if (key != GameSettings::DEFAULT_CHAR && !in_cast(&CastMember::key, key)) continue;
    }
    numbered(a, VOICE_DIR, ANNOUNCER_DB, false);
  }
  for (const char* p : FIGHTER_PREFIXES) {
    if (!in_cast(&CastMember::voice_prefix, p)) continue;
    for (const char* l : FIGHTER_LINES) numbered(std::string(p) + "_" + l, VOICE_DIR, VOICE_DB, false);
  }
}

namespace {

void add_numbered(FightSfx::Table& table, const std::string& name, const std::string& dir, float db, bool warn) {
  FightSfx::Entry e;
  e.volume_db = db;
  for (const std::string& path : numbered_paths(name, dir)) {
    auto s = eng::AudioStream::load(path);
    // Stopping here instead of skipping keeps the numbering whole: index i in variants is always
    // file number i + 1.
    if (!s) break;
    e.variants.push_back(std::move(s));
  }
  // The entry is stored even when it is empty, so the name exists with no variants. Voice and
  // announcer names come with warn off, and their absence is not logged at load time.
  if (e.variants.empty() && warn) eng::log_line(TAG, "Son sans fichier : " + name);
  table[name] = std::move(e);
}

}  // namespace

FightSfx::Table FightSfx::load_table() { return load_cast_table(nullptr); }

FightSfx::Table FightSfx::load_table(const Cast& cast) { return load_cast_table(&cast); }

FightSfx::Table FightSfx::load_cast_table(const Cast* cast) {
  Table table;
  // Both callbacks run before visit_tables() returns, which is what lets them hold the local table
  // by reference.
  visit_tables(cast, [&table](const std::string& name, const std::string& dir, float db,
                        bool warn) { add_numbered(table, name, dir, db, warn); },
               [&table](const FixedSound& f) {
                 // A missing file leaves the name without variants.
                 Entry e;
                 e.volume_db = f.volume_db;
                 // Makes play() keep the recorded pitch instead of shifting it at random.
                 e.fixed = true;
                 if (eng::res::exists(f.path))
                   if (auto s = eng::AudioStream::load(f.path)) e.variants.push_back(std::move(s));
                 table[f.name] = std::move(e);
               });
  return table;
}

// Has to come before load(), which looks at the prepared table only on its first run.
void FightSfx::use_table(Table table) { prepared_ = std::move(table); }

void FightSfx::load() {
  if (loaded_) return;
  // Set before anything is made, so entering the tree again cannot add a second set of players.
  loaded_ = true;
  // A prepared table wins over the cast, and the cast over the full set; set_cast() therefore does
  // not narrow a table handed over ahead.
  if (prepared_) sounds_ = std::move(*prepared_);
  else sounds_ = cast_ ? load_table(*cast_) : load_table();
  prepared_.reset();
  announcer_ = add<eng::AudioPlayer>("Announcer");
  announcer_->set_bus("Voice");
  for (int i = 0; i < CHANNELS; ++i) {
    auto* c = add<eng::AudioPlayer2D>("Channel" + std::to_string(i));
    c->set_bus("SFX");
    c->set_panning_strength(PANNING);
    channels_[static_cast<std::size_t>(i)] = c;
  }
}

namespace {
// Walks the whole subtree, so players made on demand, such as loops, are reached without a list of
// their own.
void pause_players(eng::Node& n, bool paused) {
  if (auto* p = dynamic_cast<eng::AudioPlayer*>(&n)) p->set_stream_paused(paused);
  for (std::size_t i = 0; i < n.child_count(); ++i) pause_players(*n.child(i), paused);
}
}  // namespace

void FightSfx::set_paused(bool paused) {
  paused_ = paused;
  pause_players(*this, paused);
}

// The temporary string is needed because Table has no transparent hash. The pointer returned is
// good only until sounds_ is replaced.
FightSfx::Entry* FightSfx::find(std::string_view name) {
  auto it = sounds_.find(std::string(name));
  return it == sounds_.end() ? nullptr : &it->second;
}

const FightSfx::Entry* FightSfx::find(std::string_view name) const {
  auto it = sounds_.find(std::string(name));
  return it == sounds_.end() ? nullptr : &it->second;
}

// Gives -1 for an entry without variants, which callers must test before indexing. With two or
// more variants, the same one is not drawn twice running.
int FightSfx::pick(Entry& e) {
  int k = static_cast<int>(e.variants.size());
  if (k == 0) return -1;
  int i = std::uniform_int_distribution<int>(0, k - 1)(rng_);
  if (k >= 2 && i == e.last) {
    // Moves a repeat on by 1 to k - 1 places, so it cannot land on itself: with k = 3, i = 2 and r
    // = 1, the result is (2 + 1 + 1) % 3 = 1. With k = 2, r can only be 0 and the two variants
    // alternate.
    int r = std::uniform_int_distribution<int>(0, k - 2)(rng_);
    i = (i + 1 + r) % k;
  }
  e.last = i;
  return i;
}

void FightSfx::play(std::string_view name, Point at) {
  Entry* e = find(name);
  if (!e || e->variants.empty()) {
    eng::log_line(TAG, "Son inconnu : " + std::string(name));
    return;
  }
  // The set is emptied at the first sound of a new frame and not in next_frame(), which only has
  // to count.
  if (frame_ != dedup_frame_) {
    dedup_frame_ = frame_;
    started_.clear();
  }
  // A name asked for twice in one frame sounds once, at the position of the first request.
  if (started_.count(name)) return;
  started_.emplace(name);
  if (!loaded_ || !channels_[0]) return;
  eng::AudioPlayer2D* c = channels_[static_cast<std::size_t>(next_channel_)];
  // With 12 channels, the 13th sound takes over the player of the first, whether or not that one
  // has finished.
  next_channel_ = (next_channel_ + 1) % CHANNELS;
  int v = pick(*e);
  c->set_stream(e->variants[static_cast<std::size_t>(v)]);
  c->set_volume_db(e->volume_db);
  c->set_position(static_cast<float>(at.x), static_cast<float>(at.y));
  // Gives 0.97 to 1.03 for numbered effects; a fixed sound takes no draw from the generator.
  double pitch = e->fixed ? 1.0 : 1.0 + std::uniform_real_distribution<double>(-PITCH_JITTER, PITCH_JITTER)(rng_);
  c->set_pitch_scale(static_cast<float>(pitch));
  c->play();
}

void FightSfx::play_voice(std::string_view name, Point at, int speaker) {
  // The chance comes before the lookup, so one of these lines uses up a draw even when its name
  // turns out to be unknown. Other lines take no chance draw.
  for (const char* line : {"atk_light", "atk_heavy", "hurt_light"})
    if (ends_with_line(name, line) && chance_draw() >= voice_chance(line)) return;
  Entry* e = find(name);
  if (!e) return;
  int v = pick(*e);
  if (v < 0) return;
  // The index operator adds a null pointer for a new id, and the player is made on that first use.
  // Later lines of the same speaker go to the same player, so one speaker does not talk over
  // itself.
  eng::AudioPlayer2D*& p = speakers_[speaker];
  if (!p) {
    p = add<eng::AudioPlayer2D>("Speaker" + std::to_string(speaker));
    p->set_bus("Voice");
    p->set_panning_strength(PANNING);
  }
  p->set_stream(e->variants[static_cast<std::size_t>(v)]);
  p->set_volume_db(e->volume_db);
  p->set_position(static_cast<float>(at.x), static_cast<float>(at.y));
  p->play();
}

void FightSfx::loop(std::string_view name, bool on) {
  auto it = loops_.find(name);
  if (!on) {
    // The player stays in loops_ after a stop, so the next start reuses it along with the variant
    // drawn the first time.
    if (it != loops_.end()) it->second->stop();
    return;
  }
  if (it == loops_.end()) {
    Entry* e = find(name);
    int v = e ? pick(*e) : -1;
    if (v < 0) {
      eng::log_line(TAG, "Son inconnu : " + std::string(name));
      return;
    }
    // Streams in the table are shared, so looping is set on a copy; otherwise a plain play() of
    // the same name would loop too.
    auto s = e->variants[static_cast<std::size_t>(v)]->copy();
    s->set_loop(true);
    auto* p = add<eng::AudioPlayer>("Loop_" + std::string(name));
    p->set_bus("SFX");
    p->set_stream(std::move(s));
    p->set_volume_db(e->volume_db);
    it = loops_.emplace(std::string(name), p).first;
  }
  // Asking again for a loop that is already running leaves it alone.
  if (!it->second->is_playing()) it->second->play();
}

void FightSfx::announce(std::string_view name) {
  // An empty function counts as on. When the announcer is off, unknown names are not logged
  // either.
  if (announcer_on && !announcer_on()) return;
  Entry* e = find(name);
  int v = e ? pick(*e) : -1;
  if (v < 0) {
    eng::log_line(TAG, "Annonce inconnue : " + std::string(name));
    return;
  }
  if (!announcer_) return;
  announcer_->set_stream(e->variants[static_cast<std::size_t>(v)]);
  announcer_->set_volume_db(e->volume_db);
  announcer_->play();
}

int FightSfx::variant_count(std::string_view name) const {
  const Entry* e = find(name);
  return e ? static_cast<int>(e->variants.size()) : 0;
}

// -1 means either an unknown name or one that has not been drawn yet.
int FightSfx::last_variant(std::string_view name) const {
  const Entry* e = find(name);
  return e ? e->last : -1;
}

float FightSfx::volume_of(std::string_view name) const {
  const Entry* e = find(name);
  return e ? e->volume_db : 0.0f;
}

// Looks up with find() because the index operator would add a null entry for an id that has never
// spoken.
eng::AudioPlayer2D* FightSfx::speaker_player(int speaker) const {
  auto it = speakers_.find(speaker);
  return it == speakers_.end() ? nullptr : it->second;
}

eng::AudioPlayer* FightSfx::loop_player(std::string_view name) const {
  auto it = loops_.find(name);
  return it == loops_.end() ? nullptr : it->second;
}

std::shared_ptr<const eng::AudioStream> FightSfx::variant(std::string_view name, int i) const {
  const Entry* e = find(name);
  if (!e || i < 0 || i >= static_cast<int>(e->variants.size())) return nullptr;
  return e->variants[static_cast<std::size_t>(i)];
}

}  // namespace game::fight
