/*
 * Runs one fight on screen: build() makes the stage, camera, layers, fighters, views, controllers
 * and overlays, and joins them through the match's signals. physics_tick() advances the
 * simulation, asking the controllers for input words and keeping the words that were used.
 * process() runs per frame and turns the resulting state into camera, dim, cut-in, sound listener
 * and readout. Workbench keys and the training overlay can queue changes, which are applied at the
 * start of a tick. The child nodes use fighters that the scene owns, so the order of building and
 * of tearing down matters.
 */
#include "game/fight/fight_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/audio/audio.h"
#include "engine/core/input_event.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/input/input.h"
#include "engine/input/key_names.h"
#include "engine/os/os.h"
#include "engine/render/canvas.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"
#include "game/combat/content_loader.h"
#include "game/core/game_settings.h"
#include "game/core/input_devices.h"
#include "game/core/pref.h"
#include "game/fight/arcade_mode.h"
#include "game/fight/fight_hud.h"
#include "game/fight/engine_action_source.h"
#include "game/fight/fight_pictures.h"
#include "game/fight/fight_sfx.h"
#include "game/fight/fighter_factory.h"
#include "game/fight/fighter_view.h"
#include "game/fight/ground_dust.h"
#include "game/fight/hit_spark.h"
#include "game/fight/impact_fx.h"
#include "game/fight/palette_material.h"
#include "game/fight/pause_menu.h"
#include "game/fight/projectile_view.h"
#include "game/fight/resource_content_source.h"
#include "game/fight/run_dust.h"
#include "game/fight/sim/cinematic_super.h"
#include "game/fight/stage.h"
#include "game/fight/training_mode.h"
#include "game/fight/versus_menu.h"

namespace game::fight {

namespace {

// Scancodes of the workbench keys (US layout positions).
enum Key : int {
  // F2 to F11 count on from K_F1, giving 59 to 68, so a name put between them would shift the keys
  // after it.
  K_C = 6, K_F = 9, K_P = 19, K_R = 21, K_MINUS = 45, K_EQUALS = 46, K_SPACE = 44, K_COMMA = 54, K_PERIOD = 55,
  K_F1 = 58, K_F2, K_F3, K_F4, K_F5, K_F6, K_F7, K_F8, K_F9, K_F10, K_F11, K_KP_MINUS = 86, K_KP_PLUS = 87,
};

// Indexed by the computer's level, 0 to 3. The modulo 4 of the F11 key and the clamp in the
// readout depend on this length.
const std::array<const char*, 4> LEVEL_NAMES{"FACILE", "NORMAL", "DIFFICILE", "EXPERT"};

// A one-shot wait in real seconds that also runs while the game is paused.
class RealTimer : public eng::Node {
 public:
  RealTimer() : eng::Node("OnlineReturn") { set_process_mode(ProcessMode::ALWAYS); }
  // Negative means no wait is running; setting a number of seconds starts one.
  double left = -1;
  std::function<void()> fired;
  void process(double /*delta*/) override {
    if (left < 0 || !tree()) return;
    // Counts the tree's real delta instead of the one passed in, so slow motion does not stretch
    // the wait.
    left -= tree()->last_real_delta();
    if (left <= 0) {
      // Stopped before the call, so a callback that starts a new wait does not have it wiped
      // afterwards.
      left = -1;
      if (fired) fired();
    }
  }
};

// Holds the fight's sounds while the game is paused; it runs while paused to notice.
class SoundPause : public eng::Node {
 public:
  explicit SoundPause(FightSfx& sfx) : eng::Node("SoundPause"), sfx_(sfx) { set_process_mode(ProcessMode::ALWAYS); }
  void process(double /*delta*/) override {
    const bool paused = tree() && tree()->is_paused();
    // Compares with the sound player's own state, so set_paused is called on a change and not at
    // every frame.
    if (paused != sfx_.paused()) sfx_.set_paused(paused);
  }

 private:
  FightSfx& sfx_;
};

eng::Rect2 rect_of(const Box& b) {
  return {static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(b.w), static_cast<float>(b.h)};
}

}  // namespace

std::array<std::string, 7> FightScene::help_lines() {
  using D = InputDevices;
  const auto player = [](int p) {
    const std::string punches = D::hint_keys(p, {"lp", "mp", "hp"});
    std::string kicks = D::hint_keys(p, {"lk", "mk", "hk"});
    // "pavé num. 4 5 6 / 1 2 3": the keypad is named once.
    static constexpr std::string_view PAD = "pavé num. ";
    if (punches.starts_with(PAD) && kicks.starts_with(PAD)) kicks.erase(0, PAD.size());
    return D::hint_directions(p) + " + " + punches + " / " + kicks;
  };
  const std::string l = D::hint_key(0, "left"), r = D::hint_key(0, "right");
  const std::string lp = D::hint_key(0, "lp"), mp = D::hint_key(0, "mp");
  const std::string punches = lp + "/" + mp;
  // The movement and attack hints come from player 1's current bindings, but most workbench keys
  // are written out by hand and have to be kept in step with the switch in unhandled_input.
  return {
      "J1 : " + player(0) + ", ou manette 1   ·   J2 : " + player(1) +
          ", ou manette 2 (croix ou stick gauche ; X Y RB / A B RT)",
      "F9 : mode entraînement (jauge et vie qui se rechargent)   F10 : masquer l'aide   Échap : choix du combattant   F11 : niveau de l'IA (facile / normal / difficile)",
      l + "/" + r + " : marcher   " + D::hint_key(0, "up") + " : sauter (+ " + l + "/" + r + " : saut arrière/avant)   " +
          D::hint_key(0, "down") + " : s'accroupir   avant 2× : courir",
      lp + " " + mp + " : poing léger / moyen   " + D::hint_keys(0, {"lk", "mk"}) +
          " : pied léger / moyen   (+ bas : versions accroupies)   ↓↘→ + " + punches + " : Hadoken   →↓↘ + " + punches +
          " : Shoryuken   ↓↘→↓↘→ ou →↓↘→↓↘ + " + punches + " : Shin Shoryuken   " + eng::key_display_name(K_F) +
          " : se retourner   " + eng::key_display_name(K_R) + " : recentrer",
      "F1 : hitbox/hurtbox   F2 : ralenti ×¼   F3 : pelure d'oignon   F4 : idle doux/brut   C : marche avec/sans genou levé",
      "F5 F6 F7 : recevoir un coup milieu / bas / haut   F8 : un coup léger   (arrière = garder, bas-arrière = garder accroupi)",
      "Espace : marche sur place   P : pause   , / . : image préc./suiv.   + / - : vitesse de marche",
  };
}

FightScene::FightScene(MatchSetup setup) : eng::Node("FightScene"), setup_(std::move(setup)) {
  // This flag gates the workbench keys, the --round-seconds option and the
  // computer-against-computer mode.
  developer = eng::os::has_arg("--dev");
}

// C++ destroys this class's members before its base class, so without this loop the fighters would
// be gone while the base node still held the views that read them.
FightScene::~FightScene() {
  // The views and projectile views read the fighters: they go first.
  while (child_count() > 0) take_child(child(child_count() - 1));
}

void FightScene::register_scene() {
  Stage::register_scenes();
  if (eng::SceneRegistry::has(PATH)) return;
  // The settings are read when the factory makes the scene and not at registration, so a fight
  // opened by path follows the latest choices.
  eng::SceneRegistry::add(PATH, [] { return std::make_unique<FightScene>(chosen_setup()); });
}

MatchSetup FightScene::chosen_setup() {
  eng::Input* in = eng::Input::current();
  // With no current Input the set-up is made with a null action source.
  return match_setup_from_settings(in ? std::make_shared<EngineActionSource>(*in) : nullptr);
}

void FightScene::open(eng::SceneTree& tree, MatchSetup setup) {
  // Here the set-up comes from the caller and the settings are not read; the scene still goes by
  // PATH, as the registered one does.
  tree.change_scene_to(std::make_unique<FightScene>(std::move(setup)), PATH);
}

// ---- pure rules -------------------------------------------------------------------------

double FightScene::cutin_x(double p) {
  // Three joined pieces for p from 0 to 1: a rush from -750 to 920 that slows as it arrives, a
  // drift from 920 to 1000, and an exit that speeds up to 2670. The pieces meet at p 0.18 and
  // 0.82, so changing an end value in one means changing its neighbour, or the strip jumps.
  if (p < 0.18) return -750 + 1670 * (1 - std::pow(1 - p / 0.18, 1 / 0.3));
  if (p < 0.82) return 920 + 80 * (p - 0.18) / 0.64;
  return 1000 + 1670 * std::pow((p - 0.82) / 0.18, 2.5);
}

// Fades in over the first 6% of the freeze and out over the last 6%: p 0.03 gives 0.5, p 0.5 is
// clamped to 1, and p 0.97 is back at 0.5.
double FightScene::cutin_alpha(double p) { return std::clamp(std::min(p / 0.06, (1 - p) / 0.06), 0.0, 1.0); }

// Decides what a contact adds to the basic spark and shake, without touching the scene. For power
// 1, unblocked, with one big attack running: the sound is the thump, the power becomes 3, one
// camera impact and one spark are added, and the flash floor is 0.55. A blocked contact gets none
// of these additions.
FightScene::ImpactPlan FightScene::impact_plan(int power, bool blocked, bool any_super, int big, bool hit_flash) {
  ImpactPlan plan;
  plan.power = power;
  // Chosen from the power as it came in, before a big attack raises it to 3 below, so a light
  // contact keeps its thump.
  if (!blocked && power >= 1) plan.sound = power >= 3 ? "impact_boom" : "impact_thump";
  bool ultimate = any_super;
  if (!blocked && big > 0) {
    ultimate = true;
    plan.power = 3;
    plan.camera_impacts += big;
  }
  if ((ultimate || plan.power >= 3) && !blocked) {
    plan.sparks += 1;
    // The floor is the least brightness the screen flash is raised to: 0.55 at power 3, 0.3 for a
    // super's weaker contact, and left as it was when the player has flashes turned off.
    if (hit_flash) plan.flash_floor = plan.power >= 3 ? 0.55 : 0.3;
  }
  return plan;
}

std::optional<float> FightScene::ground_dust_size(std::string_view name, int quality) {
  if (quality <= 0) return std::nullopt;
  // The prefix is 9 characters long, so "marekoba_land" is treated as "land". A name that matches
  // nothing below raises no dust.
  if (name.starts_with("marekoba_")) name.remove_prefix(9);
  if (name == "land") return 1.0f;
  if (name == "jump") return 0.65f;
  if (name == "body_fall") return 1.4f;
  return std::nullopt;
}

std::optional<float> FightScene::step_dust_size(bool running, int quality) {
  // At quality 0 walking steps leave no dust, while running steps still do.
  if (quality <= 0 && !running) return std::nullopt;
  return running ? 0.95f : 0.5f;
}

const char* FightScene::round_line(int number, bool final) {
  if (final) return "ann_final";
  // Any round after the first that is not final shares the second line.
  return number == 1 ? "ann_round1" : "ann_round2";
}

const char* FightScene::round_end_line(std::string_view cause) {
  if (cause == "time") return "ann_time";
  if (cause == "double_ko") return "ann_draw";
  // Null keeps the announcer silent for other causes; the ko signal has its own line.
  return nullptr;
}

std::string FightScene::match_end_line(bool p2_human, bool side1_won, const std::string& winner_key) {
  // Against anything but a human the line speaks to side 1, as won or lost. With two humans it
  // names the winner's character, or the default character when the key is empty.
  if (!p2_human) return side1_won ? "ann_win" : "ann_lose";
  return "ann_wins_" + (winner_key.empty() ? std::string(GameSettings::DEFAULT_CHAR) : winner_key);
}

bool FightScene::hit_buzzes(int defender_side, int local_side, Outcome outcome) {
  // A guarded blow does not buzz, nor does one that lands on the other side's fighter.
  return outcome == Outcome::HIT && defender_side == local_side;
}

// Starts at 25 ms for the enum's value 0 and adds 20 ms for each step: value 2 gives 65 ms.
int FightScene::buzz_ms(AttackData::Strength s) { return 25 + 20 * static_cast<int>(s); }

// ---- construction -----------------------------------------------------------------------

void FightScene::ready() {
  // A node can enter a tree more than once; the flag keeps a second entry from building a second
  // set of children and signal connections.
  if (built_) return;
  built_ = true;
  if (tree()) tree()->set_time_scale(1.0);
  build();
}

void FightScene::exit_tree() {
  // Slow motion (KO or F2) never outlives the fight.
  if (tree()) tree()->set_time_scale(1.0);
}

// The order carries the dependencies: the stage gives the fighters their bounds, the controllers
// take pointers to the finished fighters, and the overlays look at the controllers. Signal
// handlers are connected in the order they should run.
void FightScene::build() {
  const bool training = setup_.training();
  // The chosen stage, where the stage sits in the drawing order.
  auto st = Stage::load(stage_row().scene);
  // The plain pointer is taken before ownership moves to the tree; the stage then lives as long as
  // it stays a child of this scene.
  stage_ = st.get();
  add_child(std::move(st));
  camera_ = add<eng::Camera2D>("Camera");
  camera_->make_current();
  // Starts at the middle of the stage's width and at half of the 1080-unit canvas height.
  camera_->set_position({static_cast<float>(stage_->width) / 2, 540});
  // Cut-in layer 1, HUD layer 2.
  cutin_layer_ = add<eng::CanvasLayer>(1, "CutinLayer");
  cutin_ = cutin_layer_->add<eng::Sprite2D>("Cutin");
  cutin_->set_visible(false);
  flash_rect_ = cutin_layer_->add<eng::Node2D>("Flash");
  flash_rect_->on_draw = [this](eng::Canvas& c) {
    // The flash value may stand above 1, so the alpha is clamped; at 0 nothing is drawn.
    if (screen_flash_ > 0) c.draw_rect({0, 0, 1920, 1080}, {1, 1, 1, static_cast<float>(std::min(1.0, screen_flash_))});
  };
  hud_layer_ = add<eng::CanvasLayer>(2, "HUD");
  // The HUD first on its layer, the readout and help over it.
  fight_hud_ = hud_layer_->add<FightHud>();
  auto* info = hud_layer_->add<eng::Node2D>("Info");
  info->on_draw = [this](eng::Canvas& c) {
    if (!show_help_) return;
    eng::TextStyle s;
    s.size = 22;
    s.outline = 5;
    s.outline_color = {0, 0, 0, 0.9f};
    c.draw_text_wrapped({30, 230}, info_, 1860, s);
  };
  auto* help = hud_layer_->add<eng::Node2D>("Help");
  help->on_draw = [this](eng::Canvas& c) {
    if (!show_help_) return;
    eng::TextStyle s;
    s.size = 18;
    s.outline = 4;
    s.outline_color = {0, 0, 0, 0.9f};
    float y = 790;
    // Built at each drawing: a key changed in the options shows at once.
    for (const std::string& line : help_lines())
      y += 24.0f * static_cast<float>(c.draw_text_wrapped({30, y}, line, 1860, s));
  };
  update_help();
  // The fighters from the authored content, bounds from the stage.
  ContentLoader loader(std::make_shared<ResourceSource>());
  auto content_for = [&](std::size_t side, const std::string& key) {
    // Content loaded ahead is used if it was made for this very character; otherwise it is loaded
    // here. Moving it out empties the slot, and what is left unused is released below.
    if (prepared_content_[side] && prepared_keys_[side] == key) return std::move(prepared_content_[side]);
    return load_fighter_content(loader, key);
  };
  fighter_ = std::make_unique<Fighter>(content_for(0, setup_.characters[0]), 0, fight_.start_x[0], FLOOR_Y);
  opponent_ = std::make_unique<Fighter>(content_for(1, setup_.characters[1]), 1, fight_.start_x[1], FLOOR_Y);
  prepared_content_ = {};
  // The untouched contents are kept because apply_workbench_content derives its variants from
  // them, which lets a switch be turned off again.
  base_content_ = {fighter_->content_ptr(), opponent_->content_ptr()};
  fighter_->walk_in_place = eng::os::has_arg("--walk-in-place");
  for (Fighter* f : {fighter_.get(), opponent_.get()}) {
    // The margin is taken off both ends: on a stage 3000 wide with a margin of 100, the bounds are
    // 100 and 2900.
    f->stage_min_x = stage_->wall_margin;
    f->stage_max_x = stage_->width - stage_->wall_margin;
  }
  // Camera over the stage, floor at the fighter's feet.
  cam_ = std::make_unique<FightCamera>(*camera_, *stage_, tree());
  cam_->ground_y = FLOOR_Y;
  // Impact, sound and dust, voices and loops, in this order.
  fight_.impact.connect([this](Point at, int p, bool b, int f) { on_impact(at, p, b, f); });
  // The sounds of these two fighters only, loaded ahead for them or when the node enters.
  auto sfx = std::make_unique<FightSfx>();
  // The cast and any table loaded ahead are given before add_child, since entering the tree is
  // when missing sounds get loaded.
  sfx->set_cast({FightSfx::cast_member(setup_.characters[0], fighter_->content().def),
                 FightSfx::cast_member(setup_.characters[1], opponent_->content().def)});
  // A table prepared for another pair of characters is not used; the reset below drops it.
  if (prepared_sounds_ && prepared_sound_keys_ == setup_.characters) sfx->use_table(std::move(*prepared_sounds_));
  prepared_sounds_.reset();
  sfx_ = sfx.get();
  add_child(std::move(sfx));
  add<SoundPause>(*sfx_);
  fight_.sound.connect([this](std::string_view n, Point at) { sfx_->play(n, at); });
  fight_.sound.connect([this](std::string_view n, Point at) { on_fight_sound(n, at); });
  fight_.step_dust.connect([this](Point at, int f, bool r) { on_step_dust(at, f, r); });
  fight_.voice.connect([this](std::string_view n, Point at, Fighter& f) { sfx_->play_voice(n, at, f.side()); });
  fight_.loop_sound.connect([this](std::string_view n, bool on) { sfx_->loop(n, on); });
  // The drawn fighters in their palettes.
  const int quality = static_cast<int>(Pref::get_int("quality"));
  const bool hit_flash = Pref::get_bool("hit_flash");
  views_[0] = add<FighterView>(*fighter_, opponent_.get());
  views_[0]->set_name("Fighter");
  views_[1] = add<FighterView>(*opponent_, fighter_.get());
  views_[1]->set_name("Opponent");
  views_[0]->set_palette(palette_material(setup_.palettes[0]));
  views_[1]->set_palette(palette_material(setup_.palettes[1]));
  for (FighterView* v : views_) {
    v->hit_flash = hit_flash;
    v->quality = quality;
  }
  // Controllers; no refill.
  make_controllers();
  fighter_->training = opponent_->training = false;
  // The referee.
  fight_.setup(*fighter_, opponent_.get());
  install_cinematics(fight_);
  for (int s = 0; s < 2; ++s) {
    Fighter& f = fight_.side(s);
    // The fighter is captured by reference, which holds because the scene keeps it alive. The
    // palette is looked up at launch, so the projectile takes the colours its owner has at that
    // moment.
    f.projectile_launched.connect([this, &f, quality](const ProjectileSpawn& sp) {
      auto* pv = add<ProjectileView>(fight_, f, sp.serial, quality);
      pv->set_palette(views_[static_cast<std::size_t>(f.side())]->palette());
    });
  }
  // KO banner before the camera's focus; round banner.
  fight_.ko.connect([this](Fighter& loser) {
    fight_hud_->show_ko();
    cam_->ko(subject(loser));
  });
  fight_.round_intro.connect([this](int n, bool final) { fight_hud_->show_round(n, final); });
  // Vibration follows the fighter this machine controls.
  fight_.hit_landed.connect([this](Fighter& d, const AttackData& data, Outcome o) {
    const int local = setup_.local_side;
    if (hit_buzzes(d.side(), local, o)) Pref::buzz(buzz_ms(data.strength));
  });
  // Training has no announcer; the overlays go on top of the fight.
  if (training) fight_.training = true;
  else connect_announcer();
  // Developer tool: short rounds, so that a whole match fits a test (both copies of an online
  // match must be given the same length).
  if (developer) {
    if (auto s = eng::os::arg_value("--round-seconds=")) {
      const long n = std::strtol(s->c_str(), nullptr, 10);
      // strtol gives 0 for text that is not a number, so this range check rejects that as well as
      // lengths outside 1 to 99.
      if (n >= 1 && n <= 99) fight_.round_seconds = static_cast<int>(n);
    }
  }
  add_overlays();
  // The HUD's banners follow the match, and it reads both fighters and the match.
  if (!training) fight_.fight_start.connect([this] { fight_hud_->show_fight(); });
  fight_.round_end.connect([this](Fighter* w, std::string_view cause) { fight_hud_->show_round_end(w, cause); });
  fight_.match_end.connect([this](Fighter& w) { fight_hud_->show_match_end(w); });
  fight_hud_->p1 = fighter_.get();
  fight_hud_->p2 = opponent_.get();
  fight_hud_->match = &fight_;
  fight_hud_->p2_human = setup_.p2_human();
  // The words the fighters stepped on, never the devices a second time.
  fight_hud_->input_source = [this](int side) -> std::optional<InputWord> {
    if (side == 1 && !setup_.p2_human()) return std::nullopt;
    // The mask leaves the held bits, which is what the HUD's input display expects.
    return stepped_word(side) & input::HELD_MASK;
  };
  hold_pictures();
  // Last of all, so that any signal the new match raises finds the HUD, announcer and overlays
  // already connected.
  fight_.new_match();
}

const StageEntry& FightScene::stage_row() const {
  const int last = static_cast<int>(GameSettings::STAGES.size()) - 1;
  // A stage number out of range falls to the nearest entry: -1 gives the first and a number past
  // the end gives the last.
  return GameSettings::STAGES[static_cast<std::size_t>(std::clamp(setup_.stage, 0, last))];
}

// Keeps a reference to the fight's pictures for as long as the scene lives, so they stay loaded.
// Paths without a texture are passed over, and calling it again starts the list afresh.
void FightScene::hold_pictures() {
  held_pictures_.clear();
  // Without a renderer nothing is drawn or cached: holding would only decode for nothing.
  if (!eng::Renderer::current()) return;
  const std::string& stage = stage_row().scene;
  const std::vector<std::string> sparse = fight_sparse_pictures(fighter_->content(), opponent_->content(), stage);
  eng::TextureCache& cache = eng::Renderer::current()->textures();
  // Drawn widths are in design units and the cache is asked in pixels: 600 units at a scale of 1.5
  // asks for 900. An unknown width of 0 stays 0.
  const float pixels = eng::Renderer::current()->view().pixel_scale();
  for (const std::string& p : fight_pictures(fighter_->content(), opponent_->content(), stage))
    if (eng::texture_exists(p))
      if (eng::TexturePtr t = cache.load(p, std::find(sparse.begin(), sparse.end(), p) != sparse.end(),
                                         fight_picture_drawn_width(p) * pixels))
        held_pictures_.push_back(std::move(t));
}

// Fills the two controller slots in steps: a network link takes both, then any slot still empty
// gets a controller from its side's settings. The watch mode comes last because it replaces what
// was put there.
void FightScene::make_controllers() {
  using Kind = SideControl::Kind;
  online_ = setup_.online;
  if (setup_.sides[0].kind == Kind::NETWORK || setup_.sides[1].kind == Kind::NETWORK) {
    // A set-up without its link (one made from the settings) takes the seams' link and driver.
    if (!setup_.net && current_link) {
      setup_.net = current_link();
      // A driver factory that came with the set-up is kept; the general one serves when there is
      // none.
      if (!setup_.net_driver) setup_.net_driver = make_net_driver;
    }
    if (setup_.net) setup_online(*setup_.net);
  }
  // Slots already filled are left alone. This is what keeps the tape controllers that replaying()
  // sets before the scene is built, and the network ones from setup_online.
  for (int side = 0; side < 2; ++side)
    if (!controllers_[static_cast<std::size_t>(side)]) controllers_[static_cast<std::size_t>(side)] = make_controller(side);
  // Developer watch mode: the computer plays side 1 too, from a seed of its own.
  if (developer && eng::os::has_arg("--cpu-vs-cpu") && setup_.sides[1].kind == Kind::COMPUTER) {
    ComputerSpec own{AI_SEED + 1, opponent_.get(), setup_.characters[0], fighter_.get(), &fight_};
    controllers_[0] = std::make_unique<ComputerController>(own);
  }
  // Online, the watch mode hands this machine's side to the computer through the driver.
  if (developer && eng::os::has_arg("--cpu-vs-cpu") && net_driver_) {
    const int side = setup_.local_side == 1 ? 1 : 0;
    Fighter* me = side == 0 ? fighter_.get() : opponent_.get();
    Fighter* other = side == 0 ? opponent_.get() : fighter_.get();
    ComputerSpec spec{AI_SEED + 1 + static_cast<std::uint32_t>(side), other, setup_.characters[static_cast<std::size_t>(side)], me, &fight_};
    online_ai_ = std::make_unique<ComputerController>(spec);
    online_ai_->set_level(2);
    // Gives the driver a sampler in place of the player's devices. The counter is raised before
    // use, so the computer's first tick is 1.
    net_driver_->set_local_sample([this, me] { return online_ai_->word(*me, ++online_ai_ticks_); });
  }
}

// Builds a controller from the kind of the side. It needs both fighters to exist, because the
// computer and the dummy are given the opponent.
std::unique_ptr<SideController> FightScene::make_controller(int side) {
  using Kind = SideControl::Kind;
  const SideControl& c = setup_.sides[static_cast<std::size_t>(side)];
  Fighter* me = side == 0 ? fighter_.get() : opponent_.get();
  Fighter* other = side == 0 ? opponent_.get() : fighter_.get();
  switch (c.kind) {
    case Kind::DEVICE: return std::make_unique<DeviceController>(c.prefix, c.source);
    case Kind::COMPUTER: {
      ComputerSpec spec{c.seed, other, setup_.characters[static_cast<std::size_t>(side)], me, &fight_};
      // The hook, when set, may supply another computer player; if it returns null, the side
      // stands idle so that the level can still be set on a real object.
      std::unique_ptr<SideController> ai = make_computer ? make_computer(spec) : std::make_unique<ComputerController>(spec);
      if (!ai) ai = std::make_unique<IdleController>();
      ai->set_level(c.level);
      return ai;
    }
    case Kind::DUMMY: return std::make_unique<DummyController>(other, &fight_);
    case Kind::NETWORK: {
      // No link open: this machine's devices play both sides, as two local players would.
      std::shared_ptr<ActionSource> devices;
      // Takes the last source found among the sides. Both sides then read it, told apart by their
      // "p1_" and "p2_" prefixes.
      for (const SideControl& s : setup_.sides)
        if (s.source) devices = s.source;
      return std::make_unique<DeviceController>(side == 0 ? "p1_" : "p2_", devices);
    }
    case Kind::NONE: break;
  }
  return std::make_unique<IdleController>();
}

// Puts both sides behind one driver, so local and remote words reach the fight by the same path.
// Without a driver from the set-up, a loopback one stands in with the delay the link agreed on.
void FightScene::setup_online(const NetLinkInfo& link) {
  if (setup_.net_driver) net_driver_ = setup_.net_driver(link);
  if (!net_driver_) {
    // The stand-in sends what the local player holds, sampled once per tick.
    const SideControl& local = setup_.sides[static_cast<std::size_t>(setup_.local_side == 1 ? 1 : 0)];
    // The local player uses the "p1_" bindings even when playing side 2.
    online_local_ = std::make_unique<FighterInput>("p1_", local.source);
    net_driver_ = std::make_unique<LoopbackNetDriver>(
        [this] {
          online_local_->poll_for_tick(nullptr, ++online_local_ticks_);
          return input_word(*online_local_) & input::HELD_MASK;
        },
        link.agreed_delay);
  }
  controllers_[0] = std::make_unique<NetInput>(*net_driver_, 0);
  controllers_[1] = std::make_unique<NetInput>(*net_driver_, 1);
  net_driver_->setup(setup_.local_side, fight_);
  if (auto overlay = net_driver_->make_overlay()) add_child(std::move(overlay));
  // The code and sequence number are kept for relayed matches with a room; without them no result
  // is reported at the end of the match.
  if (link.relay && !link.room_code.empty()) {
    report_code_ = link.room_code;
    report_seq_ = link.agreed_seq;
  }
}

void FightScene::say(const std::string& line) {
  // The line is also recorded, which lets a caller see what was announced without listening.
  announced.push_back(line);
  sfx_->announce(line);
}

void FightScene::connect_announcer() {
  fight_.round_intro.connect([this](int n, bool final) { say(round_line(n, final)); });
  fight_.fight_start.connect([this] { say("ann_fight"); });
  fight_.ko.connect([this](Fighter&) { say("ann_ko"); });
  fight_.round_end.connect([this](Fighter*, std::string_view cause) {
    if (const char* l = round_end_line(cause)) say(l);
  });
  fight_.match_end.connect([this](Fighter& w) {
    // The winner is told by comparing addresses with the match's first fighter, and that picks the
    // character key for the line.
    const bool one = &w == fight_.p1;
    say(match_end_line(setup_.p2_human(), one, setup_.characters[one ? 0 : 1]));
  });
}

// Adds the one set of overlays that suits the mode. The early returns matter: training gets no
// pause menu, and an online fight gets neither the pause menu nor the arcade or versus overlay.
void FightScene::add_overlays() {
  const bool training = setup_.training();
  if (training) {
    // The overlay drives the dummy directly, so a training set-up whose side 2 is played by
    // something else gets no overlay.
    auto* dummy = dynamic_cast<DummyController*>(controllers_[1].get());
    if (!dummy) return;
    auto* t = add<TrainingMode>();
    // Ownership of side 1's controller goes out to the overlay and comes back through the setter;
    // while it is out, physics_tick reads an empty slot as a word of 0.
    t->take_p1_controller = [this] { return take_controller(0); };
    t->set_p1_controller = [this](std::unique_ptr<SideController> c) { set_controller(0, std::move(c)); };
    t->edit = [this](std::function<void()> change) { edit(std::move(change)); };
    t->setup(fight_, *fighter_, *opponent_, dummy->dummy, *stage_);
    // The overlay counts combos itself, beside its panels; the HUD's count would sit under them.
    if (fight_hud_) fight_hud_->combo_shown = false;
    return;
  }
  if (!online_) add<PauseMenu>()->setup(fight_);
  if (online_) {
    // Online the scene leaves through the timer below instead of starting another match by itself.
    fight_.auto_rematch = false;
    auto* timer = add<RealTimer>();
    timer->fired = [this] {
      // Nothing when the player has already left the fight.
      if (!tree() || tree()->current_scene() != this || tree()->has_pending_scene_change()) return;
      // A fight stopped after its end (the peer left) waits behind its notice for the player's
      // key, which goes to the lobby: character select would play offline on a closed link.
      if (net_driver_ && net_driver_->left()) return;
      // The timer also runs during a pause, so the tree may still be paused here; without this the
      // next scene would start frozen.
      tree()->set_paused(false);
      tree()->change_scene(SELECT_AFTER_ONLINE);
    };
    return_timer_ = timer;
    fight_.match_end.connect([this, timer](Fighter& w) {
      // Reports 0 when side 1 won and 1 when side 2 did. A match whose two copies drifted apart is
      // not reported, since the machines may disagree on the winner.
      if (report_code_ && report_result && !(net_driver_ && net_driver_->desynced())) report_result(*report_code_, report_seq_, &w == fight_.p1 ? 0 : 1);
      // Starts the wait; until this the timer stays idle.
      timer->left = ONLINE_RETURN_SECONDS;
    });
    return;
  }
  if (setup_.mode == GameSettings::Mode::ARCADE) {
    add<ArcadeMode>()->setup(fight_, *fighter_);
    return;
  }
  add<VersusMenu>()->setup(fight_);
}

// ---- the tick ---------------------------------------------------------------------------

void FightScene::apply_edits() {
  // An edit may queue another; that one waits for the next tick.
  std::vector<std::function<void()>> now;
  // The swap also keeps the loop sound: an edit that pushes onto edits_ would otherwise grow the
  // vector being walked.
  now.swap(edits_);
  for (auto& e : now) e();
}

// One simulation step: queued edits, then the network gate, then the match asking for words
// through Poll, then the recording.
void FightScene::physics_tick() {
  if (!fighter_) return;
  apply_edits();
  // When the gate holds the fight back, nothing below runs, so the tick count, the controllers and
  // the tape stay where they were.
  if (fight_.net_gate && !fight_.net_gate()) return;
  ++tick_;
  // Each side is asked as it steps: side 2 after side 1, a frozen side not at all.
  struct Poll final : SidePoll {
    FightScene& scene;
    explicit Poll(FightScene& s) : scene(s) {}
    InputWord word(int side, const Fighter& f) override {
      const auto s = static_cast<std::size_t>(side == 1 ? 1 : 0);
      // Counted per side and per request, so a side that is not asked does not advance its
      // controller's clock.
      ++scene.side_ticks_[s];
      SideController* c = scene.controllers_[s].get();
      const InputWord w = c ? c->word(f, scene.side_ticks_[s]) : 0;
      // Kept for the HUD, the readout and the tape. A side not asked in this tick keeps its
      // earlier word.
      scene.stepped_words_[s] = w;
      return w;
    }
  } poll(*this);
  fight_.step(poll);
  if (recording_) {
    const int t = fight_.referee().tick;
    // The referee's ticks count from 1 and the tape from 0, so tick 3 is stored at index 2; tick 0
    // is not recorded.
    if (t > 0) {
      if (tape_.size() < static_cast<std::size_t>(t)) tape_.resize(static_cast<std::size_t>(t));
      tape_[static_cast<std::size_t>(t - 1)] = stepped_words_;
      // A checksum is stored at regular ticks, paired with its tick number, as a mark to compare a
      // replayed fight against.
      if (t % Replay::FINGERPRINT_EVERY == 0) fingerprints_.emplace_back(t, fight_.checksum());
    }
  }
}

Replay FightScene::recorded() const {
  Replay r;
  r.keys = setup_.characters;
  // The bounds come from the fighter, so a scene that is not built yet leaves the replay's own
  // defaults.
  if (fighter_) {
    r.stage_min_x = fighter_->stage_min_x;
    r.stage_max_x = fighter_->stage_max_x;
    r.ground_y = fighter_->ground_y;
  }
  r.setup = setup_lines(setup_);
  r.inputs = tape_;
  r.fingerprints = fingerprints_;
  return r;
}

std::unique_ptr<FightScene> FightScene::replaying(const Replay& replay) {
  // Without set-up lines, or with lines that cannot be read back, there is no fight to rebuild and
  // the caller gets null.
  if (replay.setup.empty()) return nullptr;
  std::optional<MatchSetup> setup = setup_from_lines(replay.setup, replay.keys);
  if (!setup) return nullptr;
  // Nobody plays: the tape holds what each side stepped on, devices and computer alike.
  setup->online = false;
  for (SideControl& c : setup->sides) c = SideControl::of(SideControl::Kind::NONE);
  auto scene = std::make_unique<FightScene>(std::move(*setup));
  auto tape = std::make_shared<const TapeController::Tape>(replay.inputs);
  // The controllers go in before the scene enters a tree, since make_controllers fills just the
  // empty slots. Both sides share one read-only tape.
  for (int side = 0; side < 2; ++side) scene->set_controller(side, std::make_unique<TapeController>(tape, side, scene->fight_));
  return scene;
}

// ---- per frame --------------------------------------------------------------------------

CameraSubject FightScene::subject(const Fighter& f) const {
  CameraSubject s;
  // The camera counts sides from 1, the fighter from 0.
  s.side = f.side() + 1;
  s.position = {static_cast<float>(f.x), static_cast<float>(f.y)};
  s.height = f.height();
  s.facing = f.facing;
  s.hurtbox = rect_of(f.current_hurtbox());
  s.super_freeze = f.super_freeze;
  s.hurtbox_height = f.content().def.hurtbox_height;
  return s;
}

void FightScene::process(double delta) {
  if (!fighter_) return;
  // The fighter in a super takes the stage; otherwise player 1.
  const Fighter* star = opponent_ && opponent_->in_super() ? opponent_.get() : fighter_.get();
  // Camera.
  std::vector<CameraSubject> subs{subject(*fighter_)};
  if (opponent_) subs.push_back(subject(*opponent_));
  std::optional<CameraSubject> star_sub;
  if (star->in_super()) star_sub = subject(*star);
  std::optional<CameraSubject> pres;
  if (const Fighter* p = fight_.presenter()) pres = subject(*p);
  cam_->update(subs, star_sub ? &*star_sub : nullptr, delta, pres ? &*pres : nullptr);
  // No HUD while a round-1 intro presents a fighter.
  hud_layer_->set_visible(!fight_.in_cutscene());
  // Stage dim, a fixed fraction per frame.
  const double target = star->in_super() ? (star->super_freeze > 0 ? SUPER_DIM_FREEZE : SUPER_DIM) : 0.0;
  // Darkens faster than it clears: towards 0.5 it goes 0, 0.15, 0.255, and from 0.5 back to 0 it
  // goes 0.45, 0.405. The step ignores delta, so the speed follows the frame rate.
  dim_ += (target - dim_) * (target > dim_ ? 0.3 : 0.1);
  // The super's cut-in, and the screen flash fading in real time whatever the slow motion.
  present_cutin(star);
  const double scale = tree() ? tree()->time_scale() : 1.0;
  // Dividing by the time scale undoes slow motion: a delta of 0.004 at quarter speed counts as
  // 0.016. A flash of 0.55 is gone in about 0.16 s, and the floor of 0.01 avoids dividing by zero.
  screen_flash_ = std::max(0.0, screen_flash_ - 3.5 * (delta / std::max(scale, 0.01)));
  flash_rect_->queue_redraw();
  // The workbench's own KO banner.
  if (!opponent_) {
    // With the opponent detached this watches the fighter itself, and the stored flag makes the
    // banner start once per KO instead of at every frame.
    if (fighter_->is_ko() && !was_ko_) fight_hud_->show_ko();
    was_ko_ = fighter_->is_ko();
  }
  // The dim, under the fighters and effects: the stage's own shade, not a veil over the screen.
  stage_->set_dim(dim_ > 0.001 ? dim_ : 0.0);
  // The stage's scroll and the sound's listener follow the camera.
  stage_->scroll_to(camera_->position().x);
  if (eng::Audio* a = eng::Audio::current())
    a->set_listener_2d(camera_->position().x, static_cast<float>(960 / std::max(0.1, cam_->zoom())));
  // The readout and the HUD follow this frame's state.
  rebuild_readout();
  for (std::size_t i = 0; i < hud_layer_->child_count(); ++i)
    if (auto* n = dynamic_cast<eng::Node2D*>(hud_layer_->child(i))) n->queue_redraw();
}

// Shows the strip while the star is frozen. With 45 ticks left of 60, p is 0.25 and x is 928.75;
// for a fighter facing left that becomes 991.25.
void FightScene::present_cutin(const Fighter* star) {
  const bool show = star->in_super() && star->super_freeze > 0;
  cutin_->set_visible(show);
  if (!show) return;
  const FighterView* v = views_[static_cast<std::size_t>(star->side())];
  // Set at each frame because either side may be the star, and the strip has to wear that side's
  // colours.
  cutin_->set_material(v ? v->palette() : nullptr);
  // A fighter without a strip of its own shows the default one (held by the fight only then).
  const std::string& own = star->content().def.cutin.path;
  const std::string path = !own.empty() && eng::texture_exists(own) ? own : std::string(DEFAULT_CUTIN);
  if (eng::texture_exists(path)) cutin_->set_texture(eng::load_texture(path));
  const AttackData* a = star->attack_data(star->current_attack());
  const int total = a ? a->super_freeze : 0;
  // A move without a freeze length shows the strip at rest rather than dividing by zero.
  const double p = total > 0 ? std::clamp(1.0 - static_cast<double>(star->super_freeze) / total, 0.0, 1.0) : 0.5;
  double x = cutin_x(p);
  if (star->facing < 0) x = 1920 - x;
  const eng::TexturePtr& tex = cutin_->texture();
  // Scaled to a fixed width with the height in proportion; a texture that is absent or has no
  // width is left at scale 1.
  const double k = tex && tex->width() > 0 ? CUTIN_WIDTH / tex->width() : 1.0;
  cutin_->set_position({static_cast<float>(x), static_cast<float>(CUTIN_Y)});
  // A facing of -1 makes the horizontal scale negative, which mirrors the strip to match its
  // mirrored position.
  cutin_->set_scale({static_cast<float>(k * star->facing), static_cast<float>(k)});
  cutin_->set_modulate({1, 1, 1, static_cast<float>(cutin_alpha(p))});
}

// Plays the basic spark, effect and camera shake for a contact, then adds what impact_plan asks
// for, based on what both fighters are doing at this moment.
void FightScene::on_impact(Point at, int power, bool blocked, int facing) {
  const eng::Vec2 p{static_cast<float>(at.x), static_cast<float>(at.y)};
  auto* spark = add<HitSpark>();
  spark->setup(p, power, blocked, facing);
  ImpactFx::hit(*this, p, power, blocked, facing);
  cam_->impact(p, power, blocked, facing);
  bool any_super = false;
  int big = 0;
  for (Fighter* f : fight_.fighters()) {
    any_super = any_super || f->in_super();
    // Counts the fighters in the middle of an attack marked as big, so two such attacks at once
    // add two camera impacts.
    if (f->state == State::ATTACK)
      if (const AttackData* d = f->attack_data(f->current_attack()); d && d->big_impact) ++big;
  }
  const ImpactPlan plan = impact_plan(power, blocked, any_super, big, Pref::get_bool("hit_flash"));
  if (plan.sound) sfx_->play(plan.sound, at);
  // Starts at 1 because the first impact was sent to the camera above.
  for (int i = 1; i < plan.camera_impacts; ++i) cam_->impact(p, 3, false, 0);
  if (plan.sparks > 1) {
    const auto draw = [this] {
      // A small generator of the scene's own. Its low 8 bits are dropped, as they repeat quickly
      // in this kind, and the rest gives an offset from -40 to 40. The braces below evaluate in
      // order, so x is drawn before y.
      spark_rng_ = spark_rng_ * 1664525u + 1013904223u;
      return static_cast<float>((spark_rng_ >> 8) % 81) - 40.0f;
    };
    auto* extra = add<HitSpark>();
    extra->setup(p + eng::Vec2{draw(), draw()}, plan.power, false, -facing);
    extra->set_scale(extra->scale() * 0.8f);
  }
  // Raises the flash and does not lower it, so a weak contact cannot cut short a brighter one.
  screen_flash_ = std::max(screen_flash_, plan.flash_floor);
}

void FightScene::on_fight_sound(std::string_view name, Point at) {
  // The dust takes the sound's x but the floor's y, so it lies on the ground whatever height the
  // sound came from.
  if (auto size = ground_dust_size(name, static_cast<int>(Pref::get_int("quality"))))
    GroundDust::spawn(*this, {static_cast<float>(at.x), static_cast<float>(cam_->ground_y)}, *size);
}

void FightScene::on_step_dust(Point feet, int facing, bool running) {
  if (auto size = step_dust_size(running, static_cast<int>(Pref::get_int("quality"))))
    RunDust::spawn(*this, {static_cast<float>(feet.x), static_cast<float>(feet.y)}, facing, *size);
}

void FightScene::update_help() {
  // The nodes are found by the names given in build(); a rename there would leave them untouched
  // here without any error.
  for (const char* n : {"Info", "Help"})
    if (auto* label = dynamic_cast<eng::Node2D*>(hud_layer_ ? hud_layer_->find(n) : nullptr)) label->set_visible(show_help_);
}

// Tests the drawn animation first and the state afterwards, so the order of the checks decides the
// text. Shown frame numbers are one more than the counters, which start at 0.
std::string FightScene::readout_variant(const Fighter& f, bool down_held) {
  const FighterContent& c = f.content();
  const int shown = f._shown_anim;
  const AnimTable* anim = c.anim(shown);
  // Compares the whole pose list, length and order included; any other list is reported as the
  // other variant.
  const auto is_list = [anim](std::initializer_list<int> l) {
    return anim && anim->frames == std::vector<int>(l);
  };
  char buf[256];
  // The NO_ID test is needed because a fighter without this animation would otherwise match when
  // nothing is shown.
  if (shown == c.idle_anim && shown != NO_ID) return is_list({0, 1, 2, 3, 4, 5, 6, 7}) ? "IDLE BRUT" : "IDLE DOUX";
  if (shown == c.walk_anim && shown != NO_ID)
    return is_list({0, 1, 2, 4, 5, 6}) ? "MARCHE SANS GENOU LEVÉ" : "MARCHE COMPLÈTE";
  if (shown == c.run_anim && shown != NO_ID) return "COURSE";
  if (shown == c.crouch_anim && shown != NO_ID) return down_held ? "ACCROUPI" : "SE RELÈVE";
  if (f.state == State::BLOCKSTUN || f.state == State::HITSTUN) {
    std::snprintf(buf, sizeof buf, "%s %s  frame %d/%d", f.state == State::BLOCKSTUN ? "GARDE" : "TOUCHÉ",
                  down_held ? "ACCROUPI" : "DEBOUT", f.state_frame + 1, f.stun);
    return buf;
  }
  if (shown == c.block_air_anim && shown != NO_ID) {
    std::snprintf(buf, sizeof buf, "GARDE EN L'AIR  encore %d frames", f.air_block);
    return buf;
  }
  const auto upper = [](std::string t) {
    // The cast to unsigned char is required: toupper is undefined for the negative values that
    // bytes of accented letters can have.
    for (char& ch : t) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return t;
  };
  if (f.state == State::JUMP && f.jump_attack != NO_ID) {
    if (const AttackData* a = f.attack_data(f.jump_attack)) {
      const int t = f.jump_attack_frame;
      // Counters start at 0 while startup counts from 1: with startup 5 and 3 active frames, t
      // from 4 to 6 is active, shown as frames 5 to 7.
      const bool active = t >= a->startup - 1 && t < a->startup - 1 + a->active;
      std::snprintf(buf, sizeof buf, "%s  frame %d %s  (startup %d · actif %d · coup haut)", upper(a->display_name).c_str(),
                    t + 1, active ? "ACTIF" : (t < a->startup - 1 ? "STARTUP" : "FIN"), a->startup, a->active);
      return buf;
    }
  }
  if (f.state == State::JUMP) {
    const char* dir = f.jump_dir < 0 ? "ARRIÈRE" : (f.jump_dir > 0 ? "AVANT" : "VERTICAL");
    char phase[64];
    if (f.is_airborne()) std::snprintf(phase, sizeof phase, "EN L'AIR  hauteur %d px", f.height());
    else std::snprintf(phase, sizeof phase, "%s", f.state_frame >= c.jump_squat ? "RÉCEPTION" : "ÉLAN");
    std::snprintf(buf, sizeof buf, "SAUT %s  frame %d/%d %s  (élan %d · air %d · réception %d)", dir, f.state_frame + 1,
                  f.jump_total(), phase, c.jump_squat, c.jump_air, c.jump_landing);
    return buf;
  }
  if (f.state != State::ATTACK) return state_name(f.state);
  const AttackData* a = f.attack_data(f.current_attack());
  if (!a) return state_name(f.state);
  const int t = f.state_frame;
  const bool active = t >= a->startup - 1 && t < a->startup - 1 + a->active;
  // The total depends on whether the attack connected, because a miss has its own recovery. The
  // advantages are printed with their sign.
  std::snprintf(buf, sizeof buf,
                "%s  frame %d/%d %s  (startup %d · actif %d · recovery %d / %d dans le vide · %+d hit · %+d block)",
                upper(a->display_name).c_str(), t + 1, a->total(f.attack_connected),
                active ? "ACTIF" : (t >= a->startup - 1 ? "RECOVERY" : "STARTUP"), a->startup, a->active, a->recovery,
                a->whiff_recovery, a->on_hit, a->on_block);
  return buf;
}

void FightScene::rebuild_readout() {
  const Fighter& f = *fighter_;
  const FighterContent& c = f.content();
  // Taken from the word the fighter stepped on, so the text agrees with the simulation even if the
  // key has changed since.
  const bool down = input::held(stepped_word(0), input::DOWN);
  const AnimTable* anim = c.anim(f._shown_anim);
  char buf[768];
  std::snprintf(buf, sizeof buf, "État : %s   %s   Image : %d/%d (case %d)   Marche : %d px/tick%s%s", state_name(f.state),
                readout_variant(f, down).c_str(), f.anim_index + 1, anim ? anim->pose_count() : 1, f._shown_cell + 1,
                c.walk_speed, f.anim_paused ? "   [PAUSE]" : "", f.walk_in_place ? "   [SUR PLACE]" : "");
  info_ = buf;
  std::snprintf(buf, sizeof buf, "\nVie %d / %d   Jauge %d / %d   %s", f.health, c.max_health, f.meter, c.max_meter,
                f.training ? "[ENTRAÎNEMENT : recharge auto]" : "");
  info_ += buf;
  if (opponent_) {
    // A negative level marks a side without difficulty levels, shown as player 2; an empty
    // controller slot is treated alike.
    const int lv = controllers_[1] ? controllers_[1]->level() : -1;
    const std::string who =
        lv < 0 ? "JOUEUR 2" : std::string("IA ") + LEVEL_NAMES[static_cast<std::size_t>(std::clamp(lv, 0, 3))];
    std::snprintf(buf, sizeof buf, "\nAdversaire : %s   %s   Rounds %d - %d", who.c_str(), state_name(opponent_->state),
                  fight_.wins()[0], fight_.wins()[1]);
    info_ += buf;
  }
  // The result of a test hit stays up until the fighter's own tick reaches the limit, so it waits
  // while that tick stands still.
  if (f.tick < last_outcome_until_) info_ += "\n" + last_outcome_;
}

// Applies a move straight to side 1 with no attacker or range check, then words the outcome for
// the readout. A null move, for a button without one, does nothing.
void FightScene::test_hit(const AttackData* data) {
  if (!data) return;
  const Outcome o = fighter_->receive_attack(*data);
  // Indexed by the guard value, so the order has to follow the Guard enum.
  static constexpr std::array<const char*, 3> GUARDS{"MILIEU", "BAS", "HAUT"};
  std::string name = data->display_name;
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
  char res[128];
  if (o == Outcome::BLOCKED) std::snprintf(res, sizeof res, "GARDÉ (%d frames de blockstun)", data->blockstun());
  else if (o == Outcome::WHIFF) std::snprintf(res, sizeof res, "INVINCIBLE, le coup passe à travers");
  else std::snprintf(res, sizeof res, "TOUCHÉ (%d frames de hitstun)", data->hitstun());
  last_outcome_ = name + " " + GUARDS[static_cast<std::size_t>(data->guard)] + "  →  " + res;
  last_outcome_until_ = fighter_->tick + TEST_HIT_SHOW_TICKS;
}

void FightScene::unhandled_input(eng::InputEvent& e) {
  // Reacts to the first press alone: a held key's repeats would flip the switches back and forth.
  if (e.type != eng::InputEvent::Type::KEY || !e.pressed || e.repeat || e.handled) return;
  if (!developer || !fighter_ || (tree() && tree()->is_paused())) return;
  const int k = e.scancode;
  // Online only the display keys: anything else would change the fight on this machine only.
  if (online_ && k != K_F1 && k != K_F3 && k != K_F10) return;
  Fighter& f = *fighter_;
  bool used = true;
  // The view switches change no fight state and apply at once; everything else that touches the
  // fight waits for the next tick.
  switch (k) {
    case K_SPACE: f.walk_in_place = !f.walk_in_place; break;
    case K_P: f.anim_paused = !f.anim_paused; break;
    case K_PERIOD: edit([&f] { f.step_frame(1); }); break;
    case K_COMMA: edit([&f] { f.step_frame(-1); }); break;
    case K_F1: f.show_boxes = !f.show_boxes; break;
    case K_F2:
      // Any scale other than 1 goes back to 1, so the key also ends a slow motion that something
      // else began.
      if (tree()) tree()->set_time_scale(tree()->time_scale() == 1.0 ? 0.25 : 1.0);
      break;
    case K_F3: f.show_onion = !f.show_onion; break;
    case K_F5: edit([this, &f] { test_hit(f.attack_data(f.move_for(input::MP))); }); break;
    case K_F6: edit([this, &f] { test_hit(f.attack_data(f.move_for(input::LK, true))); }); break;
    case K_F7:
      edit([this, &f] {
        if (const AttackData* mp = f.attack_data(f.move_for(input::MP))) {
          // Works on a copy because the fighter's content is shared and read-only; just the guard
          // is changed for the test.
          AttackData high = *mp;
          high.guard = AttackData::Guard::HIGH;
          test_hit(&high);
        }
      });
      break;
    case K_F8: edit([this, &f] { test_hit(f.attack_data(f.move_for(input::LP))); }); break;
    case K_F9: edit([&f] { f.training = !f.training; }); break;
    case K_F10:
      show_help_ = !show_help_;
      update_help();
      break;
    case K_F11:
      // A side without levels is left alone. After level 3 the count returns to 0.
      if (controllers_[1] && controllers_[1]->level() >= 0 && !setup_.training())
        controllers_[1]->set_level((controllers_[1]->level() + 1) % 4);
      break;
    case K_F4:
      // The flag flips at once and the content follows at the next tick, when the queued edit
      // reads the flags as they then stand.
      raw_idle_ = !raw_idle_;
      edit([this] { apply_workbench_content(); });
      break;
    case K_C:
      alt_walk_ = !alt_walk_;
      edit([this] { apply_workbench_content(); });
      break;
    case K_EQUALS:
    case K_KP_PLUS:
    case K_MINUS:
    case K_KP_MINUS: {
      const int step = k == K_EQUALS || k == K_KP_PLUS ? 1 : -1;
      // The stored speed is 0 until first used, so the first press starts from the character's
      // own: 8 becomes 9 or 7. The result stays within 1 to 30.
      walk_speed_ = std::clamp((walk_speed_ > 0 ? walk_speed_ : f.content().walk_speed) + step, 1, 30);
      edit([this] { apply_workbench_content(); });
      break;
    }
    case K_F: edit([&f] { f.facing = -f.facing; }); break;
    case K_R: edit([this, &f] { f.x = stage_->width / 2; }); break;
    default: used = false;
  }
  if (used) e.handled = true;
}

// Starts again from the base contents at each call, so the switches combine in any order and
// turning one off restores the original poses.
void FightScene::apply_workbench_content() {
  // The pose lists change the animation itself, so a fighter of the same character changes
  // too; the walk speed is side 1's alone.
  const bool shared = opponent_ && setup_.characters[0] == setup_.characters[1];
  for (int side = 0; side < 2; ++side) {
    Fighter* f = side == 0 ? fighter_.get() : opponent_.get();
    if (!f || !base_content_[static_cast<std::size_t>(side)] || (side == 1 && !shared)) continue;
    std::shared_ptr<const FighterContent> c = base_content_[static_cast<std::size_t>(side)];
    // with_poses gives new content and leaves the base as it was, which is what the next call
    // relies on.
    if (raw_idle_) c = c->with_poses(c->idle_anim, RAW_IDLE);
    if (alt_walk_) c = c->with_poses(c->walk_anim, ALT_WALK);
    if (side == 0 && walk_speed_ > 0) c = c->with_walk_speed(walk_speed_);
    f->set_content(std::move(c));
  }
}

// Turning versus off removes side 2 for the rest of the scene and leaves side 1 alone in training;
// turning it on just records the flag and brings no opponent back.
void FightScene::set_versus(bool on) {
  versus_ = on;
  if (on || !opponent_) return;
  fight_.detach_p2();
  fight_.p2 = nullptr;
  // The pointers to the second fighter held by the match, the other view and the HUD are cleared
  // in this same call, so later frames take their branches for a single fighter.
  if (views_[1]) {
    views_[1]->queue_free();
    views_[1] = nullptr;
  }
  views_[0]->set_opponent(nullptr);
  fight_hud_->p2 = nullptr;
  controllers_[1].reset();
  // Views freed at the end of the frame may still read it: it stays alive with the scene.
  retired_ = std::move(opponent_);
  fighter_->training = true;
  fighter_->input_enabled = true;
  fighter_->facing = 1;
  fighter_->x = 1500;
}

}  // namespace game::fight
