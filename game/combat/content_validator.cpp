/*
 * Checks a character's content against the rules of the game and lists what breaks them. Faults
 * come from two places: loading leaves notes in the ContentLoader, and Checker walks the finished
 * FighterDef and adds its own issues. Checker also loads files itself, for images and the
 * ultimate, so the loader's notes are complete only after it has run. check_folder and check_key
 * join the two lists, notes first.
 */
#include "game/combat/content_validator.h"

#include <algorithm>
#include <set>

#include "engine/io/json_util.h"
#include "game/combat/content_loader.h"
#include "game/combat/content_path.h"
#include "game/combat/record_fields.h"
#include "game/combat/roster.h"

namespace game {
namespace {

// A field's key, as a message names it.
template <class M>
std::string key(M member) {
  return std::string(key_of(member));
}
template <class M>
std::string quoted(M member) {
  return in_quotes(key_of(member));
}

constexpr std::array<std::string_view, 6> BUTTONS = {"p1_lp", "p1_mp", "p1_hp", "p1_lk", "p1_mk", "p1_hk"};

// One pass over one fighter. It holds references to the definition, the loader and the output
// list, so all three must outlive it. Faults are appended and the walk goes on, so one run reports
// as much as it can.
class Checker {
 public:
  Checker(const FighterDef& def, ContentLoader& loader, std::vector<ValidationIssue>& out)
      : def_(def), loader_(loader), out_(out) {}

  void run() {
    check_props();
    for (std::string_view slot : FighterDef::anim_slot_names()) {
      const AnimRef& a = *def_.anim_slot(slot);
      if (a) check_anim(*a);
    }
    check_slot_rules();
    // Moves are told apart by record address, so one that sits in several lists is checked once,
    // under the rules of the first list that reaches it: normals, then specials, then the throw.
    std::set<const AttackData*> seen;
    auto each = [&](const MoveList& list, bool special) {
      for (const MoveRef& m : list) {
        if (m && seen.insert(m.get()).second) check_move(*m, special, true);
      }
    };
    each(def_.moves, false);
    each(def_.specials, true);
    // The throw is held to neither the motion rule nor the button rule, hence the two false flags.
    if (def_.throw_move && seen.insert(def_.throw_move.get()).second) check_move(*def_.throw_move, false, false);
    check_image("face", def_.face.path);
    check_image("cutin", def_.cutin.path);
    check_ultimate();
  }

 private:
  void add(std::string rule, std::string where, std::string message) {
    out_.push_back({std::move(rule), std::move(where), std::move(message)});
  }

  void check_props() {
    for (std::string_view slot : FighterDef::anim_slot_names()) {
      // The first star follows the pointer to the slot, and the negation then asks whether the
      // reference in it is empty. Each name in anim_slot_names must therefore be one that
      // anim_slot knows.
      if (!Roster::is_optional(slot) && !*def_.anim_slot(slot))
        add("props", std::string(slot), "emplacement d'animation obligatoire vide");
    }
    if (def_.moves.empty()) add("props", key(&FighterDef::moves), "aucun coup normal");
    if (def_.specials.empty()) add("props", key(&FighterDef::specials), "aucun coup spécial");
    if (!def_.throw_move) add("props", key(&FighterDef::throw_move), "aucune projection");
    if (def_.voice_prefix.empty()) add("props", key(&FighterDef::voice_prefix), "préfixe de voix vide");
    if (def_.intro_voice.empty()) add("props", key(&FighterDef::intro_voice), "voix d'introduction vide");
    if (def_.fighter_name.empty()) {
      add("display_name", key(&FighterDef::fighter_name), "nom du combattant vide");
    } else if (has_lower_case(def_.fighter_name)) {
      add("display_name", key(&FighterDef::fighter_name), "le nom du combattant doit être en capitales : " + def_.fighter_name);
    }
  }

  // Looks for lower case in UTF-8 text without a locale. ASCII letters are tested byte by byte,
  // and the listed accented letters as whole byte sequences, so "RENÉ" passes while "RENé" is
  // caught by the second loop.
  static bool has_lower_case(const std::string& text) {
    static const std::array<std::string_view, 16> LOWER_ACCENTED = {"à", "â", "ä", "ç", "é", "è", "ê", "ë",
                                                                    "î", "ï", "ô", "ö", "ù", "û", "ü", "ÿ"};
    for (char c : text)
      if (c >= 'a' && c <= 'z') return true;
    for (std::string_view l : LOWER_ACCENTED)
      if (text.find(l) != std::string::npos) return true;
    return false;
  }

  void check_anim(const SpriteAnim& a) {
    // Slots and moves can share an animation; remembering its address keeps its faults from being
    // listed once per use.
    if (!checked_anims_.insert(&a).second) return;
    if (a.texture.empty()) add("sheet", a.path, "aucune planche (" + quoted(&SpriteAnim::texture) + ")");
    // Missing durations are accepted here, since not every animation needs its own;
    // check_slot_rules asks for them where a slot depends on them.
    if (!a.pose_ticks.empty() && a.pose_ticks.size() != a.frames.size()) {
      add("pose_ticks", a.path,
          std::to_string(a.pose_ticks.size()) + " durées pour " + std::to_string(a.frames.size()) + " poses");
    }
  }

  // Rules that depend on the slot an animation fills rather than on the animation alone. Empty
  // slots are skipped, as check_props has already reported the required ones.
  void check_slot_rules() {
    if (const SpriteAnim* k = def_.knockdown_anim.get()) {
      if (k->pose_count() < 4)
        add("knockdown", k->path,
            "au moins 4 poses attendues (2 et 3 : la chute en l'air), " + std::to_string(k->pose_count()) + " trouvée(s)");
      if (k->pose_ticks.empty()) add("knockdown", k->path, quoted(&SpriteAnim::pose_ticks) + " manquant");
    }
    if (const SpriteAnim* h = def_.hurt_medium_anim.get()) {
      if (h->pose_count() < 2)
        add("hurt_medium", h->path, "au moins 2 poses attendues, " + std::to_string(h->pose_count()) + " trouvée(s)");
    }
    if (const SpriteAnim* i = def_.intro_anim.get()) {
      // The voice frame must fall strictly inside the intro: with intro_voice_frame at 60, an
      // intro of 60 ticks is reported and one of 61 passes.
      if (i->total_ticks() <= def_.intro_voice_frame)
        add("intro", i->path,
            "l'introduction doit durer plus de " + std::to_string(def_.intro_voice_frame) + " ticks (" +
                std::to_string(i->total_ticks()) + ")");
    }
    auto needs_ticks = [&](const AnimRef& a) {
      if (a && a->pose_ticks.empty()) add("lengths", a->path, quoted(&SpriteAnim::pose_ticks) + " manquant");
    };
    needs_ticks(def_.tech_anim);
    needs_ticks(def_.getup_anim);
    // Character select plays an intro only while its length is not reached: without
    // durations it would never show.
    needs_ticks(def_.intro_anim);
    // The animation must last exactly as long as the movement it shows: for a 40-tick jump, 39 and
    // 41 are both reported. Without durations there is no length worth comparing, so that case
    // gets its own message instead.
    auto needs_length = [&](const AnimRef& a, int length, const char* what) {
      if (!a) return;
      if (a->pose_ticks.empty()) {
        add("lengths", a->path, quoted(&SpriteAnim::pose_ticks) + " manquant (" + what + " de " + std::to_string(length) + " ticks)");
      } else if (a->total_ticks() != length) {
        add("lengths", a->path,
            std::string(what) + " de " + std::to_string(length) + " ticks attendu, " +
                std::to_string(a->total_ticks()) + " trouvé(s)");
      }
    };
    // The three jump directions share one duration, so changing what jump_total returns means
    // retiming all three animations.
    needs_length(def_.jump_anim, def_.jump_total(), "saut");
    needs_length(def_.jump_forward_anim, def_.jump_total(), "saut");
    needs_length(def_.jump_back_anim, def_.jump_total(), "saut");
    needs_length(def_.dash_anim, def_.dash_ticks, "dash");
    needs_length(def_.back_dash_anim, def_.back_dash_ticks, "dash arrière");
  }

  // Checks one move and the animations it refers to. The flags come from the list it was found in:
  // special demands a motion, needs_button demands one of the six names in BUTTONS.
  void check_move(const AttackData& m, bool special, bool needs_button) {
    if (m.display_name.empty()) add("display_name", m.path, "nom affiché vide");
    if (special && m.motion.empty()) add("motion", m.path, "coup spécial sans " + quoted(&AttackData::motion));
    if (needs_button && std::find(BUTTONS.begin(), BUTTONS.end(), m.input_action) == BUTTONS.end())
      add("input_action", m.path, "bouton inconnu " + in_quotes(m.input_action));
    if (!m.anim) {
      // With no animation there is no pose count to compare with, so the duration rule below
      // applies only when one is present.
      add("anim", m.path, "coup sans animation");
    } else if (m.pose_ticks.size() != m.anim->frames.size()) {
      // A move carries its own durations, one for each frame of its animation, whatever pose_ticks
      // the animation itself holds. Three durations for four frames are reported, and so are five.
      add("pose_ticks", m.path,
          std::to_string(m.pose_ticks.size()) + " durées pour les " + std::to_string(m.anim->frames.size()) +
              " poses de " + m.anim->path);
    }
    if (!m.pose_hitboxes.empty() && m.pose_ticks.empty())
      add("pose_hitboxes", m.path, quoted(&AttackData::pose_hitboxes) + " sans " + quoted(&AttackData::pose_ticks));
    // Equality fails too: with a startup of 5, air_end must be at least 6.
    if (m.carry && m.air_end <= m.startup)
      add("carry", m.path,
          "saisie : " + quoted(&AttackData::air_end) + " (" + std::to_string(m.air_end) + ") doit dépasser " +
              quoted(&AttackData::startup) + " (" + std::to_string(m.startup) + ")");
    // A counter_end of 0 or less means the rule does not apply. Otherwise the fail frame may equal
    // the end of the counter but not come before it: with an end of 20, 20 passes and 19 is
    // reported.
    if (m.counter_end > 0 && m.counter_fail_frame < m.counter_end)
      add("counter", m.path,
          "contre : " + quoted(&AttackData::counter_fail_frame) + " (" + std::to_string(m.counter_fail_frame) +
              ") inférieur à " + quoted(&AttackData::counter_end) + " (" + std::to_string(m.counter_end) + ")");
    // The list copies the references, not the records, so the addresses that check_anim remembers
    // stay the same. The empty ones are skipped.
    for (const AnimRef& a : {m.anim, m.whiff_anim, m.back_anim, m.attack_fx_anim, m.projectile_anim}) {
      if (a) check_anim(*a);
    }
  }

  // What the scripted four-bar ultimate of this voice prefix reads (only for a character that has
  // a cinematic special): a missing piece would make its steps empty at run time.
  void check_ultimate() {
    bool cinematic = false;
    for (const MoveRef& m : def_.specials) cinematic = cinematic || (m && m->cinematic);
    if (!cinematic) return;
    auto needs = [&](const std::string& where, const std::string& what) { add("ultimate", where, what); };
    // Succeeds on the first grounded normal that has the wanted button, stance and an animation. A
    // matching move without animation does not end the search, as a later one may still qualify.
    auto normal = [&](std::string_view action, bool crouching) {
      for (const MoveRef& m : def_.moves)
        if (m && !m->aerial && m->input_action == action && m->crouching == crouching && m->anim) return;
      needs(def_.voice_prefix, std::string("coup ") + (crouching ? "accroupi " : "debout ") + std::string(action) +
                                   " avec animation requis par l'ultime");
    };
    // An animation by path, with at least `poses` poses timed by pose_ticks when `timed`.
    auto anim = [&](const std::string& path, int poses, bool timed) {
      // Going through the loader reuses a record that is already loaded. When the file is absent,
      // the loader adds its own note the first time, beside the ultimate issue below.
      AnimRef a = loader_.anim(path, def_.voice_prefix);
      if (!a) {
        // When timed, each pose present needs a duration, not just the required number: with 10
        // poses wanted, 12 present and 10 durations, the test is 10 < 12 and the animation is
        // reported.
        needs(path, "animation requise par l'ultime absente");
      } else if (a->pose_count() < poses || (timed && static_cast<int>(a->pose_ticks.size()) < std::max(poses, a->pose_count()))) {
        needs(path, "au moins " + std::to_string(poses) + " poses" + (timed ? " avec leurs durées" : "") +
                        " requises par l'ultime, " + std::to_string(a->pose_count()) + " trouvée(s)");
      }
      // Returned even when it fell short, so a caller can still count its poses; it can be empty,
      // and callers must test it.
      return a;
    };
    auto record = [&](const std::string& path) {
      MoveRef m = loader_.move(path, def_.voice_prefix);
      // One message covers all three faults, since any of them leaves the step unusable. The
      // returned reference may be empty.
      if (!m || !m->anim || m->pose_ticks.empty())
        needs(path, "coup requis par l'ultime absent, sans animation ou sans durées");
      return m;
    };
    const std::string& v = def_.voice_prefix;
    const std::string dir = "assets/characters/" + v + "/";
    // The requirements are written out per voice prefix, so they have to be kept in step with the
    // scripted sequence by hand. A prefix with no branch of its own falls to the last one.
    if (v == "pelunari") {
      normal("p1_lp", false);
      normal("p1_lp", true);
      normal("p1_lk", true);
      if (!def_.throw_move || !def_.throw_move->anim) needs(key(&FighterDef::throw_move), "projection avec animation requise par l'ultime");
      anim(dir + "special_slam", 1, false);
    } else if (v == "dulvaran") {
      anim(dir + "fury", 19, true);
      anim(dir + "super_shoryu", 10, true);
    } else if (v == "samilore") {
      for (const char* k : {"mk", "mp", "etalon_l", "ascension_l", "danse_l", "percee_l"}) record(dir + k);
      anim(dir + "cavalcade", 12, true);
    } else if (v == "marekoba") {
      record(dir + "mp");
      MoveRef roar = record(dir + "rugissement_l");
      // Tested again for null because record has already reported an absent move; only a usable
      // one gets the pose count check.
      if (roar && roar->anim && roar->anim->pose_count() < 8)
        needs(roar->anim->path, "l'assaut rugissant demande au moins 8 poses");
      // The 18 poses are counted over the four parts together: 4, 4, 5 and 5 are enough, although
      // each part alone need only have one. A missing part adds nothing, so it can bring the total
      // message as well as its own.
      int poses = 0;
      for (int i = 1; i <= 4; ++i)
        if (AnimRef a = anim(dir + "baobab_" + std::to_string(i), 1, true)) poses += a->pose_count();
      if (poses < 18) needs(dir + "baobab_1", "le baobab demande au moins 18 poses en tout, " + std::to_string(poses) + " trouvée(s)");
    } else {
      normal("p1_lk", false);
      normal("p1_lp", false);
      normal("p1_mp", true);
      // This path is fixed, not built from the voice prefix, so characters that reach this branch
      // depend on a file in another character's folder.
      anim("assets/characters/sabreur/horse", 1, false);
    }
  }

  void check_image(const char* prop, const std::string& path) {
    if (path.empty()) {
      add("props", prop, "image manquante");
      return;
    }
    // The size is not used; the call is made for the note the loader leaves when the image is
    // absent or not a PNG. Passing prop as referrer files that note under the property's name.
    loader_.image_size(path, prop);
  }

  const FighterDef& def_;
  ContentLoader& loader_;
  std::vector<ValidationIssue>& out_;
  std::set<const SpriteAnim*> checked_anims_;
};

// Turns loader notes into issues, in order. A note without a rule is dropped, so a loading problem
// reaches the report only if it was added with one.
void take_notes(const LoadNotes& notes, std::vector<ValidationIssue>& out) {
  for (const LoadNote& n : notes.all()) {
    if (!n.rule.empty()) out.push_back({n.rule, n.path, n.message});
  }
}

}  // namespace

ContentValidator::ContentValidator(std::shared_ptr<const ContentSource> source) : source_(std::move(source)) {}

// Returns only what Checker found. Missing files and bad images met on the way stay in
// loader.notes(), which the caller must read after this call to have the full picture.
std::vector<ValidationIssue> ContentValidator::check_fighter(const FighterDef& def, ContentLoader& loader) {
  std::vector<ValidationIssue> issues;
  Checker(def, loader, issues).run();
  return issues;
}

std::vector<ValidationIssue> ContentValidator::check_folder(const std::string& folder) {
  std::vector<ValidationIssue> issues;
  ContentLoader loader(source_);
  const std::string path = folder + "/" + std::string(FighterDef::FILE_NAME);
  // If the character record itself cannot be loaded, the checks are skipped and the loader's notes
  // are the whole result.
  std::optional<FighterDef> def = FighterDef::load(loader, path);
  if (def) {
    // The contract asks for every required property in the file itself, not by default.
    if (auto text = source_->read(path + ".json")) {
      nlohmann::json doc =
          eng::json_util::parse_or_null(*text, {JsonRecord::MAX_FILE_BYTES, JsonRecord::MAX_DEPTH});
      for (std::string_view prop : Roster::PROPS) {
        // The object test matters: contains is false for any other JSON value, which would report
        // each required property as absent.
        if (!Roster::is_optional(prop) && doc.is_object() && !doc.contains(prop))
          issues.push_back({"props", path, "propriété du personnage absente : " + std::string(prop)});
      }
    }
    auto more = check_fighter(*def, loader);
    issues.insert(issues.end(), more.begin(), more.end());
  }
  std::vector<ValidationIssue> notes;
  // Taken last on purpose, because check_fighter may have added notes through the same loader.
  // They still go first in the result.
  take_notes(loader.notes(), notes);
  notes.insert(notes.end(), issues.begin(), issues.end());
  return notes;
}

std::vector<ValidationIssue> ContentValidator::check_key(std::string_view key) {
  if (key == FighterDef::FIRST_KEY) return check_folder(std::string(FighterDef::FIRST_FOLDER));
  // The unknown key is clipped before it is echoed, so a long one cannot flood the report.
  if (!Roster::has_overlay(key)) return {{"props", clip_utf8(key, 40), "clé de personnage inconnue"}};
  // The first fighter is checked on its own; its faults are not this character's.
  ContentLoader base_loader(source_);
  FighterDef def = FighterDef::load_first(base_loader);
  // The second loader starts with empty notes and caches. A path loaded through both gives two
  // separate records, which Checker treats as different because it compares addresses.
  ContentLoader loader(source_);
  Roster::apply(def, Roster::for_key(key, loader));
  std::vector<ValidationIssue> issues = check_fighter(def, loader);
  std::vector<ValidationIssue> notes;
  take_notes(loader.notes(), notes);
  notes.insert(notes.end(), issues.begin(), issues.end());
  return notes;
}

// Gives one line per issue, such as "[carry] path : message", and an empty string for an empty
// list.
std::string ContentValidator::report(const std::vector<ValidationIssue>& issues) {
  std::string out;
  for (const ValidationIssue& i : issues) out += "[" + i.rule + "] " + i.where + " : " + i.message + "\n";
  return out;
}

}  // namespace game
