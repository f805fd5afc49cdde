#include "game/combat/content_validator.h"

#include <algorithm>
#include <set>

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
    std::set<const AttackData*> seen;
    auto each = [&](const MoveList& list, bool special) {
      for (const MoveRef& m : list) {
        if (m && seen.insert(m.get()).second) check_move(*m, special, true);
      }
    };
    each(def_.moves, false);
    each(def_.specials, true);
    if (def_.throw_move && seen.insert(def_.throw_move.get()).second) check_move(*def_.throw_move, false, false);
    check_image("face", def_.face.path);
    check_image("cutin", def_.cutin.path);
  }

 private:
  void add(std::string rule, std::string where, std::string message) {
    out_.push_back({std::move(rule), std::move(where), std::move(message)});
  }

  void check_props() {
    for (std::string_view slot : FighterDef::anim_slot_names()) {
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
    if (!checked_anims_.insert(&a).second) return;
    if (a.texture.empty()) add("sheet", a.path, "aucune planche (" + quoted(&SpriteAnim::texture) + ")");
    if (!a.pose_ticks.empty() && a.pose_ticks.size() != a.frames.size()) {
      add("pose_ticks", a.path,
          std::to_string(a.pose_ticks.size()) + " durées pour " + std::to_string(a.frames.size()) + " poses");
    }
  }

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
    needs_length(def_.jump_anim, def_.jump_total(), "saut");
    needs_length(def_.jump_forward_anim, def_.jump_total(), "saut");
    needs_length(def_.jump_back_anim, def_.jump_total(), "saut");
    needs_length(def_.dash_anim, def_.dash_ticks, "dash");
    needs_length(def_.back_dash_anim, def_.back_dash_ticks, "dash arrière");
  }

  void check_move(const AttackData& m, bool special, bool needs_button) {
    if (m.display_name.empty()) add("display_name", m.path, "nom affiché vide");
    if (special && m.motion.empty()) add("motion", m.path, "coup spécial sans " + quoted(&AttackData::motion));
    if (needs_button && std::find(BUTTONS.begin(), BUTTONS.end(), m.input_action) == BUTTONS.end())
      add("input_action", m.path, "bouton inconnu " + in_quotes(m.input_action));
    if (!m.anim) {
      add("anim", m.path, "coup sans animation");
    } else if (m.pose_ticks.size() != m.anim->frames.size()) {
      add("pose_ticks", m.path,
          std::to_string(m.pose_ticks.size()) + " durées pour les " + std::to_string(m.anim->frames.size()) +
              " poses de " + m.anim->path);
    }
    if (!m.pose_hitboxes.empty() && m.pose_ticks.empty())
      add("pose_hitboxes", m.path, quoted(&AttackData::pose_hitboxes) + " sans " + quoted(&AttackData::pose_ticks));
    if (m.carry && m.air_end <= m.startup)
      add("carry", m.path,
          "saisie : " + quoted(&AttackData::air_end) + " (" + std::to_string(m.air_end) + ") doit dépasser " +
              quoted(&AttackData::startup) + " (" + std::to_string(m.startup) + ")");
    if (m.counter_end > 0 && m.counter_fail_frame < m.counter_end)
      add("counter", m.path,
          "contre : " + quoted(&AttackData::counter_fail_frame) + " (" + std::to_string(m.counter_fail_frame) +
              ") inférieur à " + quoted(&AttackData::counter_end) + " (" + std::to_string(m.counter_end) + ")");
    for (const AnimRef& a : {m.anim, m.whiff_anim, m.back_anim, m.attack_fx_anim, m.projectile_anim}) {
      if (a) check_anim(*a);
    }
  }

  void check_image(const char* prop, const std::string& path) {
    if (path.empty()) {
      add("props", prop, "image manquante");
      return;
    }
    loader_.image_size(path, prop);
  }

  const FighterDef& def_;
  ContentLoader& loader_;
  std::vector<ValidationIssue>& out_;
  std::set<const SpriteAnim*> checked_anims_;
};

void take_notes(const LoadNotes& notes, std::vector<ValidationIssue>& out) {
  for (const LoadNote& n : notes.all()) {
    if (!n.rule.empty()) out.push_back({n.rule, n.path, n.message});
  }
}

}  // namespace

ContentValidator::ContentValidator(std::shared_ptr<const ContentSource> source) : source_(std::move(source)) {}

std::vector<ValidationIssue> ContentValidator::check_fighter(const FighterDef& def, ContentLoader& loader) {
  std::vector<ValidationIssue> issues;
  Checker(def, loader, issues).run();
  return issues;
}

std::vector<ValidationIssue> ContentValidator::check_folder(const std::string& folder) {
  std::vector<ValidationIssue> issues;
  ContentLoader loader(source_);
  const std::string path = folder + "/" + std::string(FighterDef::FILE_NAME);
  std::optional<FighterDef> def = FighterDef::load(loader, path);
  if (def) {
    // The contract asks for every required property in the file itself, not by default.
    if (auto text = source_->read(path + ".json")) {
      nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
      for (std::string_view prop : Roster::PROPS) {
        if (!Roster::is_optional(prop) && doc.is_object() && !doc.contains(prop))
          issues.push_back({"props", path, "propriété du personnage absente : " + std::string(prop)});
      }
    }
    auto more = check_fighter(*def, loader);
    issues.insert(issues.end(), more.begin(), more.end());
  }
  std::vector<ValidationIssue> notes;
  take_notes(loader.notes(), notes);
  notes.insert(notes.end(), issues.begin(), issues.end());
  return notes;
}

std::vector<ValidationIssue> ContentValidator::check_key(std::string_view key) {
  if (key == "korbelam") return check_folder(std::string(FighterDef::FIRST_FOLDER));
  if (!Roster::has_overlay(key)) return {{"props", clip_utf8(key, 40), "clé de personnage inconnue"}};
  // The first fighter is checked on its own; its faults are not this character's.
  ContentLoader base_loader(source_);
  FighterDef def = FighterDef::load_first(base_loader);
  ContentLoader loader(source_);
  Roster::apply(def, Roster::for_key(key, loader));
  std::vector<ValidationIssue> issues = check_fighter(def, loader);
  std::vector<ValidationIssue> notes;
  take_notes(loader.notes(), notes);
  notes.insert(notes.end(), issues.begin(), issues.end());
  return notes;
}

std::string ContentValidator::report(const std::vector<ValidationIssue>& issues) {
  std::string out;
  for (const ValidationIssue& i : issues) out += "[" + i.rule + "] " + i.where + " : " + i.message + "\n";
  return out;
}

}  // namespace game
