/*
 * Turns a combo trial's step key into what the panel shows and what the demonstration plays.
 * notation and demo_frames both resolve the key through move first, so an unknown key gives an
 * empty result, and both then choose in the same order: aerial move, motion, plain button. The
 * motion digits come from one shared table, so the text and the played inputs agree. Nothing is
 * kept between calls.
 */
#include "game/fight/sim/combo_trials.h"

#include "game/fight/sim/input_bits.h"

namespace game::fight::combo_trials {

namespace {
// Widens the start gap from the default 260 to 330 px for a trial that opens with a jump. The wait
// equals the present default but stays at 24 if that default changes.
Trial jump_in(Trial t) {
  t.gap = 330;
  t.jump_wait = 24;
  return t;
}
}  // namespace

// Built at program start because the step lists allocate, so static initialisers in other sources
// must not read it. A step key has to equal the file stem of one of the fighter's moves, or move
// finds nothing for it.
const std::vector<Trial> TRIALS = {
    {"Premier salut", 0, {"lp", "lp"},
     "Appuie une 2e fois sur PL dès que le 1er touche : les coups légers s'enchaînent."},
    {"Le sabre du Cayor", 0, {"mp", "hado_l"},
     "Fais ↓↘→ PENDANT le poing moyen et appuie au moment de l'impact (annulation)."},
    {"Racines du baobab", 0, {"clk", "clk", "cmk"},
     "Reste accroupi : deux pieds légers puis le pied moyen, chacun au contact du précédent."},
    {"L'envol du Damel", 1, {"mp", "dp_l"},
     "Poing moyen, puis →↓↘ + PL au moment de l'impact : le Shoryuken annule le poing."},
    {"Pas du lutteur", 1, {"cmk", "hado_m"},
     "Le classique : pied moyen accroupi annulé en Hadoken. Enchaîne ↓↘→ depuis le ↓ tenu."},
    {"Pied du griot", 1, {"lk", "lk", "mk", "hado_m"},
     "Deux pieds légers, le pied moyen, puis l'onde moyenne (↓↘→ + PM)."},
    {"Pluie de sabres", 1, {"clp", "cmp", "hado_l"},
     "Accroupi : poing léger, poing moyen (longue lame), puis l'onde (↓↘→ + PL)."},
    {"Chaîne du griot", 1, {"lp", "lp", "mk", "hado_l"},
     "Deux poings légers, le pied moyen, puis l'onde : léger ▶ léger ▶ moyen ▶ spécial."},
    jump_in({"Tombé du ciel", 2, {"jmk", "cmk", "hado_l"},
             "Saute vers lui, frappe TARD dans le saut (près du sol), puis ↓ + PiM dès l'atterrissage."}),
    jump_in({"Le réveil du Cayor", 2, {"jmp", "lp", "mp", "dp_m"},
             "Saut poing moyen profond, poing léger à l'atterrissage, poing moyen, Shoryuken moyen."}),
    jump_in({"Tombé du baobab", 2, {"jlk", "clk", "cmk", "hado_l"},
             "Saut pied léger profond, puis la chaîne accroupie et l'onde."}),
    {"Colère du Damel", 3, {"cmk", "super_l"},
     "Pied moyen accroupi annulé directement en Shin Shoryuken (jauge : 3 barres)."},
    {"Le serment de Dekhelé", 3, {"mp", "dp_l", "super_l"},
     "Le Shoryuken s'annule en ultime au décollage : refais →↓↘→↓↘ dès son impact."},
    {"La charge du Cayor", 3, {"cmk", "super4_l"},
     "Pied moyen accroupi ▶ Charge de Kor Belam (↓↘→↓↙← + PL, jauge pleine)."},
    jump_in({"Fureur du Damel", 3, {"jmp", "cmk", "super_l"},
             "Saut poing moyen, pied moyen accroupi, annulé en Shin Shoryuken."}),
    {"Lame du serment", 3, {"clk", "cmk", "super_m"},
     "Pied léger, pied moyen accroupis, puis Shin Shoryuken moyen (→↓↘→↓↘ + PM)."},
    {"Galop de Malaw", 3, {"mp", "super4_l"},
     "Poing moyen annulé en Charge de Kor Belam (4 barres : ↓↘→↓↙← + PL)."},
    {"Sabots du Cayor", 3, {"clk", "clk", "super4_l"},
     "Deux pieds légers accroupis puis la Charge : facile à placer après une garde basse."},
    {"La cavalerie de Kor Belam", 3, {"lp", "lp", "mk", "super4_m"},
     "Chaîne complète finie par la Charge (↓↘→↓↙← + PM)."},
    jump_in({"Ruée de Dekhelé", 3, {"jmk", "cmk", "super4_l"},
             "Saut pied moyen profond, pied moyen accroupi, puis la Charge."}),
    jump_in({"Le cavalier du Cayor", 3, {"jmp", "lp", "mp", "super4_m"},
             "Saut, poing léger, poing moyen, Charge de Kor Belam."}),
    {"L'envol de Malaw", 3, {"mp", "dp_l", "super4_l"},
     "Shoryuken repris en l'air par la Charge : refais ↓↘→↓↙← dès l'impact du Shoryuken."},
    jump_in({"Le dernier Velquor", 3, {"jmk", "lp", "mk", "dp_l", "super_l"},
             "Le combo complet : saut, chaîne, Shoryuken, puis l'ultime au décollage."}),
};

int trial_count() { return static_cast<int>(TRIALS.size()); }

// The fallback hands back the argument itself, so that view lives only as long as the caller's
// text.
std::string_view button_text(std::string_view action) {
  for (const auto& [a, label] : BUTTONS)
    if (a == action) return label;
  return action;
}

std::string_view motion_of(std::string_view key) {
  for (const auto& [k, digits] : MOTIONS)
    if (k == key) return digits;
  return {};
}

static std::string_view arrow(char digit) {
  for (const auto& [d, a] : ARROWS)
    if (d == digit) return a;
  return {};
}

std::string key_of(const AttackData& data) {
  std::string_view p = data.path;
  std::size_t slash = p.find_last_of('/');
  if (slash != std::string_view::npos) p.remove_prefix(slash + 1);
  // The folder is already cut off, so a dot in a folder name does no harm: "a.b/hado_l.x" gives
  // "hado_l". A name whose only dot comes first is kept whole.
  std::size_t dot = p.find_last_of('.');
  if (dot != std::string_view::npos && dot > 0) p = p.substr(0, dot);
  return std::string(p);
}

const AttackData* move(const FighterContent& content, std::string_view key) {
  // An empty key would otherwise match a record whose path is empty. When two records share a
  // stem, the first in the table wins.
  if (key.empty()) return nullptr;
  for (const MoveTable& m : content.move_table)
    if (key_of(m.data) == key) return &m.data;
  return nullptr;
}

std::string notation(const FighterContent& content, std::string_view key) {
  const AttackData* m = move(content, key);
  if (!m) return {};
  const std::string button(button_text(m->input_action));
  if (m->aerial) return "saut ↗ puis " + button;
  std::string_view digits = motion_of(key);
  if (!digits.empty()) {
    std::string arrows;
    for (std::size_t i = 0; i < digits.size(); ++i) {
      arrows += arrow(digits[i]);
      // A double motion is split after its third arrow: "623623" reads "→↓↘ →↓↘", while "236"
      // stays in one group.
      if (i == 2 && digits.size() > 3) arrows += ' ';
    }
    return arrows + " + " + button;
  }
  return (m->crouching ? "↓ + " : "") + button;
}

std::vector<DemoFrame> demo_frames(const FighterContent& content, std::string_view key, const Trial& trial,
                                   bool after_jump) {
  std::vector<DemoFrame> out;
  const AttackData* m = move(content, key);
  if (!m) return out;
  const int button = input::action_index(m->input_action);
  // An aerial step brings its own jump, so after_jump is not consulted in this branch.
  if (m->aerial) {
    // Two frames up-forward start a forward jump; the button comes on frame jump_wait + 1.
    out.push_back({9, -1, false});
    out.push_back({9, -1, false});
    // With jump_wait 24 this adds 22 neutral frames to the two jump frames, and the button falls
    // on the 25th.
    for (int i = 0; i < trial.jump_wait - 2; ++i) out.push_back({5, -1, false});
    out.push_back({5, button, false});
    return out;
  }
  std::string_view digits = motion_of(key);
  if (!digits.empty()) {
    for (std::size_t i = 0; i < digits.size(); ++i) {
      const bool last = i + 1 == digits.size();
      // The button goes with the last direction and only the first frame can wait. "236" after a
      // jump gives 2 (waiting), 3, then 6 with the button.
      out.push_back({digits[i] - '0', last ? button : -1, i == 0 && after_jump});
    }
    return out;
  }
  out.push_back({m->crouching ? 2 : 5, button, after_jump});
  return out;
}

}  // namespace game::fight::combo_trials
