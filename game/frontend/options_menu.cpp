/*
 * Builds the settings screen and runs it as a scene or as an overlay on another screen. The frame
 * is made once, on the first entry into the tree; after that each tab change, reset or key
 * rebinding goes through show_tab, which discards the current page and builds a new one from the
 * stored preferences. Rows receive the preference key they edit, so the tab builders hold no
 * values themselves. A rebinding is carried by _capture: a row press sets it, the rebuilt page
 * shows the prompt, and input() consumes the next key and clears it through another rebuild.
 * Preferences are flushed when the screen leaves the tree.
 */
#include "game/frontend/options_menu.h"

#include <cctype>
#include <cstdio>
#include <memory>

#include "engine/audio/audio_player.h"
#include "engine/audio/audio_stream.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/gui/box_container.h"
#include "engine/gui/button.h"
#include "engine/gui/button_group.h"
#include "engine/gui/canvas_painter.h"
#include "engine/gui/container.h"
#include "engine/gui/gui.h"
#include "engine/gui/label.h"
#include "engine/gui/scroll_container.h"
#include "engine/io/json_util.h"
#include "engine/io/resources.h"
#include "engine/os/os.h"
#include "engine/render/texture.h"
#include "game/core/french.h"
#include "game/core/game_settings.h"
#include "game/core/input_devices.h"
#include "game/core/overlay_screens.h"
#include "game/core/pref.h"
#include "game/core/ui_kit.h"
#include "game/core/ui_sfx.h"
#include "game/packs/pack_manager.h"

namespace game {

namespace {

using eng::Control;
using I = std::int64_t;

constexpr int SCANCODE_ESCAPE = 41;  // the physical Escape key
constexpr eng::Color INK{0.16f, 0.08f, 0.02f};
// Keeps the French quotation marks on the same line as the words they enclose when a label wraps.
constexpr const char* NB = "\u00a0";  // non-breaking space


// The format must hold exactly one %lld conversion, since the argument is passed as a long long.
// Results longer than 127 bytes are cut by snprintf instead of overflowing the buffer.
std::string fmt_int(const char* format, long long n) {
  char buf[128];
  std::snprintf(buf, sizeof buf, format, n);
  return buf;
}

// Focusable controls under c, in tree order.
void collect_focusable(Control* c, std::vector<Control*>& out) {
  for (const auto& child : c->children()) {
    // A child that is not a Control is skipped together with its whole subtree, and so is a
    // control already queued for deletion.
    auto* cc = dynamic_cast<Control*>(child.get());
    if (!cc || cc->is_queued_for_deletion()) continue;
    // The control is stored before its descendants are visited, which gives the top-to-bottom
    // order that show_tab uses for focus positions. The starting control c is not itself included.
    if (cc->focus_mode() == Control::FocusMode::ALL) out.push_back(cc);
    collect_focusable(cc, out);
  }
}

}  // namespace

// The position in this table is the tab's index: build_frame makes the buttons in this order and
// the switch in show_tab picks the page by the same number. Reordering entries means reordering
// the cases too; an index without its own case shows the last page.
const std::array<OptionsTab, 7> OptionsMenu::TABS = {{
    {"AUDIO", "Volumes et sons"},
    {"AFFICHAGE", "Image, HUD, effets"},
    {"COMMANDES", "Clavier, tactile, manettes"},
    {"CONFORT", "Jouer plus à l'aise"},
    {"STOCKAGE", "Contenus téléchargés"},
    {"AIDE", "Comment jouer"},
    {"À PROPOS", "Version et crédits"},
}};

// The first field is the action id handed to InputDevices for lookup and rebinding and compared
// with the pending capture; the second is only shown. The controls tab lists the table once per
// player, so ten entries give twenty rows.
const std::array<KeyAction, 10> OptionsMenu::KEY_ACTIONS = {{
    {"up", "Haut / saut"},
    {"down", "Bas / accroupi"},
    {"left", "Gauche"},
    {"right", "Droite"},
    {"lp", button_name("lp")},
    {"mp", button_name("mp")},
    {"hp", button_name("hp") + " (retour dans les menus)"},
    {"lk", button_name("lk")},
    {"mk", button_name("mk")},
    {"hk", button_name("hk") + " (sans coup pour l'instant)"},
}};

// Pack ids and the names shown in the storage tab. The ids must match those in the pack catalogue
// exactly, as pack_title compares whole strings; an id missing here gets a name derived from its
// spelling.
const std::array<PackName, 20> OptionsMenu::CHAR_NAMES = {{
    {"sabreur", "Kor Belam"},
    {"samilore", "Samilore"},
    {"dulvaran", "Dulvaran"},
    {"marekoba", "Marekoba Tiyel"},
    {"pelunari", "Pelunari Vréto"},
    {"anansi", "Anansi"},
    {"anubis", "Anubis"},
    {"wenaro", "Wenaro la Tibuké"},
    {"leoparde", "Léoparde"},
    {"tabresi", "Tabresi"},
    {"mamiwata", "Mami Wata"},
    {"fadikesso", "Fadi Kesso"},
    {"kasifo", "Kasifo"},
    {"ruvessa", "Ruvessa"},
    {"temiral", "Temiral"},
    {"oya", "Oya"},
    {"borulo", "Borulo"},
    {"shango", "Shango"},
    {"zamble", "Zamblé"},
    {"game", "Mise à jour du jeu"},
}};

// Short lessons for a new player; the motions are written with arrows as the move list shows them.
const std::array<std::pair<const char*, const char*>, 8> OptionsMenu::HELP_TOPICS = {{
    {"Se déplacer",
     "Gauche et droite pour marcher, deux appuis rapides vers l'avant pour courir. Haut pour sauter\u00a0: "
     "avec une direction, le saut part en arrière ou en avant. Bas pour s'accroupir."},
    {"Se protéger",
     "Maintiens la direction opposée à l'adversaire pour te protéger. Bas-arrière protège accroupi\u00a0: "
     "les coups bas passent sous une garde debout."},
    {"Frapper",
     "Deux poings et deux pieds\u00a0: léger et moyen. Les coups légers s'enchaînent\u00a0; les moyens font "
     "plus mal mais laissent plus de temps à l'adversaire."},
    {"Coups spéciaux",
     "↓ ↘ → puis une attaque lance un projectile. → ↓ ↘ puis une attaque donne une attaque montante. "
     "Plus la manipulation est nette, plus le coup sort facilement."},
    {"Jauge et ultimes",
     "Chaque coup donné ou reçu remplit la jauge. À 3\u00a0barres, deux quarts de cercle et une attaque "
     "lancent un ultime\u00a0; à 4\u00a0barres, l'ultime suprême prend la scène."},
    {"Saisie",
     "Approche-toi et appuie ensemble sur poing léger et pied léger\u00a0: la saisie passe à travers la garde."},
    {"Rounds",
     "Deux rounds gagnés remportent le combat. Le chrono compte 99\u00a0secondes\u00a0; à zéro, le combattant "
     "qui a le plus de vie gagne le round."},
    {"Modes",
     "ARCADE\u00a0: 4\u00a0combats contre l'ordinateur. VS\u00a0: à deux sur le même appareil, ou en ligne par "
     "le Wi-Fi. ENTRAÎNEMENT\u00a0: un mannequin réglable pour apprendre."},
}};

// Modal: it covers the viewport whatever its parent, and focus navigation stays inside it, never
// reaching the host's menu behind.
OptionsMenu::OptionsMenu() : eng::ModalOverlay(eng::colors::TRANSPARENT, "OptionsMenu") {}

OptionsMenu::~OptionsMenu() = default;

// Provides two ways in. The overlay factory returns the menu alone with overlay set, so closing it
// frees just the menu; the scene factory wraps it in a root node and leaves overlay alone. The
// overlay factory is assigned before the registry check, so a repeated call sets it again but does
// not add the scene twice.
void OptionsMenu::register_scene() {
  OverlayScreens::options = [] {
    auto m = std::make_unique<OptionsMenu>();
    m->overlay = true;
    return std::unique_ptr<eng::Node>(std::move(m));
  };
  if (eng::SceneRegistry::has(PATH)) return;
  eng::SceneRegistry::add(PATH, [] {
    auto root = std::make_unique<eng::Node>("Options");
    root->add<OptionsMenu>();
    return root;
  });
}

// The order matters: show_tab returns early while scroll_ is null, so the frame has to exist
// before the first tab is selected. That first call has no old page to take focus from, which is
// why the focus is set by hand afterwards.
void OptionsMenu::enter_tree() {
  // Works over a paused fight.
  set_process_mode(ProcessMode::ALWAYS);
  // Entering the tree again after a removal keeps the existing controls instead of adding a second
  // frame.
  if (built_) return;
  built_ = true;
  voice_ = add<eng::AudioPlayer>("VoicePlayer");
  voice_->set_bus("Voice");
  build_frame();
  _select_tab(0);
  if (eng::Gui* g = gui()) g->set_focus(tab_buttons_[0]);
}

void OptionsMenu::exit_tree() {
  // What the sliders changed reaches the file as the screen closes.
  Pref::flush();
  eng::ModalOverlay::exit_tree();
}

void OptionsMenu::build_frame() {
  // Stays an empty image when the artwork is absent, and the backdrop is still created.
  eng::GuiImage art;
  if (eng::texture_exists(ART)) art = eng::gui_image(eng::load_texture(ART));
  UiKit::backdrop(this, art, 0.78f);

  auto* frame = add<eng::MarginContainer>("Frame");
  frame->set_anchors_preset(Preset::FULL_RECT);
  frame->set_margins(70, 50, 70, 50);
  auto* columns = frame->add<eng::HBoxContainer>("Columns");
  columns->set_separation(40);

  auto* left = columns->add<eng::VBoxContainer>("Tabs");
  left->set_separation(14);
  left->set_custom_minimum_size({520, 0});
  adopt(left, UiKit::label("OPTIONS", 84, UiKit::GOLD, eng::TextAlign::LEFT, true));
  // One group is shared by the seven tab buttons so that they act as a single choice.
  auto group = std::make_shared<eng::ButtonGroup>();
  const eng::StyleBox chosen = UiKit::box(UiKit::GOLD, UiKit::GOLD_HI, 4, 10, 14);
  for (std::size_t i = 0; i < TABS.size(); ++i) {
    eng::Button* b = adopt(left, UiKit::button(TABS[i].name, false, 36));
    b->set_name(std::string("Tab") + std::to_string(i));
    b->set_text_align(eng::TextAlign::LEFT);
    b->set_custom_minimum_size({0, 84});
    b->set_button_group(group);
    b->set_style(eng::Button::State::PRESSED, chosen);
    // The hovered state gets the same look as the pressed one, so the current tab stays gold with
    // dark text while the pointer is over it.
    b->set_style(eng::Button::State::HOVER_PRESSED, chosen);
    b->set_font_color(eng::Button::State::PRESSED, INK);
    b->set_font_color(eng::Button::State::HOVER_PRESSED, INK);
    // A copy made in each turn of the loop, captured by value, so each button opens its own tab
    // long after the loop has ended.
    const int index = static_cast<int>(i);
    b->pressed.connect(this, [this, index] { _select_tab(index); });
    tab_buttons_[i] = b;
  }
  // An empty control that takes the column's spare height and so pushes the return button to the
  // bottom. It ignores the mouse because it has nothing to click.
  auto* gap = left->add<Control>("Gap");
  gap->set_v_size_flags(SIZE_EXPAND_FILL);
  gap->set_mouse_filter(MouseFilter::IGNORE);
  back_ = adopt(left, UiKit::button("◀  RETOUR", true, 40));
  back_->set_name("Back");
  back_->pressed.connect(this, [this] { _close(); });

  auto* right = columns->add<eng::VBoxContainer>("Content");
  right->set_separation(8);
  right->set_h_size_flags(SIZE_EXPAND_FILL);
  title_ = adopt(right, UiKit::label("", 56, eng::colors::WHITE, eng::TextAlign::LEFT, true));
  subtitle_ = adopt(right, UiKit::label("", 26, UiKit::DIM.with_alpha(0.85f)));
  auto* panel = right->add<eng::PanelContainer>("Panel");
  panel->set_style(UiKit::box({0.03f, 0.02f, 0.08f, 0.62f}, UiKit::GOLD.with_alpha(0.45f), 3, 18, 22));
  panel->set_v_size_flags(SIZE_EXPAND_FILL);
  // The pages are added under this container. It is also what show_tab tests to know that the
  // frame has been built.
  scroll_ = panel->add<eng::ScrollContainer>("Scroll");
  scroll_->set_bar_styles(UiKit::box({1, 1, 1, 0.06f}, eng::colors::TRANSPARENT, 0, 5),
                          UiKit::box(UiKit::GOLD.with_alpha(0.7f), eng::colors::TRANSPARENT, 0, 5));
}

// Shows a tab with no rebinding pending. Called with the current _tab it acts as a refresh, which
// is how the reset buttons and input() update the rows and drop any prompt.
void OptionsMenu::_select_tab(int i) { show_tab(i, std::nullopt); }

// Replaces the whole page, even when the tab is unchanged. The state fields are set before the
// page is built because the tab builders read them: _tab_controls looks at _capture and
// _tab_storage at _confirm_wipe.
void OptionsMenu::show_tab(int i, std::optional<Capture> capture) {
  if (i < 0 || i >= static_cast<int>(TABS.size()) || !scroll_) return;
  _tab = i;
  // Any rebuild disarms the deletion button, so a first press made before leaving the storage tab
  // does not count on return.
  _confirm_wipe = false;
  _capture = std::move(capture);
  for (std::size_t k = 0; k < tab_buttons_.size(); ++k)
    tab_buttons_[k]->set_pressed_no_signal(static_cast<int>(k) == i);
  // Marking the buttons without a signal matters: their pressed signal is connected to
  // _select_tab, and emitting it here would start another rebuild inside this one.
  title_->set_text(TABS[static_cast<std::size_t>(i)].name);
  subtitle_->set_text(TABS[static_cast<std::size_t>(i)].subtitle);

  // The focus, when it was on the old page, goes to the control at the same place of the new
  // one, so a keyboard or pad player keeps their spot through a rebuild.
  eng::Gui* g = gui();
  // Stays -1 when the focus is outside the page, for instance on a tab button; it is then left
  // where it is. The position is read while the old page is still in place, before it is hidden
  // and queued for deletion.
  int focus_index = -1;
  if (page_) {
    if (Control* owner = g ? g->focus_owner() : nullptr; owner && page_->is_ancestor_of(owner)) {
      std::vector<Control*> old;
      collect_focusable(page_, old);
      for (std::size_t k = 0; k < old.size(); ++k)
        if (old[k] == owner) focus_index = static_cast<int>(k);
    }
    // A control may be answering its own press: it goes at the end of the frame.
    page_->hide();
    page_->queue_free();
  }
  page_ = scroll_->add<eng::VBoxContainer>("Page");
  page_->set_separation(12);
  // The container is kept from page to page, so without this a short page could open at the scroll
  // offset of a longer one.
  scroll_->set_scroll(0);

  switch (i) {
    case 0: _tab_audio(); break;
    case 1: _tab_display(); break;
    case 2: _tab_controls(); break;
    case 3: _tab_comfort(); break;
    case 4: _tab_storage(); break;
    case 5: _tab_help(); break;
    default: _tab_about(); break;
  }

  // Right from the tab column enters the page at its first control and Left from the page goes
  // back to the tab shown; the geometric search would take whatever row stands level with the
  // tab (or the way out), which a player does not expect.
  std::vector<Control*> now;
  // Collected after the tab builder has run, because the neighbours set below have to point at the
  // new controls and not at those about to be freed.
  collect_focusable(page_, now);
  // On a page with nothing to focus, the button becomes its own right neighbour, so pressing Right
  // leaves the focus where it is.
  for (eng::Button* b : tab_buttons_) b->set_focus_neighbor(Control::Side::RIGHT, now.empty() ? static_cast<Control*>(b) : now.front());
  back_->set_focus_neighbor(Control::Side::RIGHT, now.empty() ? static_cast<Control*>(back_) : now.front());
  for (Control* c : now) c->set_focus_neighbor(Control::Side::LEFT, tab_buttons_[static_cast<std::size_t>(i)]);

  if (focus_index >= 0 && g) {
    if (!now.empty()) {
      // The position is clamped because the new page may be shorter: with old position 11 and 5
      // controls on the new page, the focus goes to position 4, the last one.
      g->set_focus(now[std::min(now.size() - 1, static_cast<std::size_t>(focus_index))], false);
    } else {
      // With no control to receive it, the focus falls back to the tab button instead of staying
      // on a page about to be freed.
      g->set_focus(tab_buttons_[static_cast<std::size_t>(i)]);
    }
  }
  play_sound("move");
}

// The keys are moved into the button's handler, as they are needed at press time, long after this
// call returns. The handler rebuilds the page so its rows show the restored values, and the
// deferred deletion in show_tab lets it finish although its own button belongs to the page being
// replaced.
void OptionsMenu::reset_button(const std::string& text, std::vector<std::string> keys, const std::string& button,
                               const std::string& hint) {
  UiKit::action_row(
      page_, text, button,
      [this, keys = std::move(keys)] {
        Pref::reset(keys);
        _select_tab(_tab);
      },
      hint);
}

void OptionsMenu::_tab_audio() {
  UiKit::section(page_, "VOLUMES");
  UiKit::slider_row(page_, "Volume général", "master", "Tout le jeu");
  UiKit::slider_row(page_, "Musique", "music", "Menus et décors");
  UiKit::slider_row(page_, "Effets sonores", "sfx", "Coups, pas, interface");
  UiKit::slider_row(page_, "Voix et annonceur", "voice", "Cris des combattants, « ROUND 1 », « FIGHT ! »");
  UiKit::section(page_, "ÉCOUTER");
  UiKit::action_row(page_, "Tester les effets", "▶  EFFET", [this] { play_sound("confirm"); },
                    "Joue un bruit d'interface");
  UiKit::action_row(page_, "Tester la voix", "▶  VOIX", [this] { _play_voice_sample(); },
                    "Joue une annonce de combattant");
  UiKit::section(page_, "COMPORTEMENT");
  UiKit::toggle_row(page_, "Couper le son en arrière-plan", "mute_unfocused",
                    "Le jeu se tait quand on change d'application");
  // The list repeats the keys used by the rows above; a row added to this tab needs its key here
  // as well, or this button will not restore it.
  reset_button("Remettre l'audio par défaut", {"master", "music", "sfx", "voice", "mute_unfocused"});
}

void OptionsMenu::_tab_display() {
  UiKit::section(page_, "IMAGE");
  // Left out on mobile; the other rows of this tab appear on every platform.
  if (!Pref::mobile()) UiKit::toggle_row(page_, "Plein écran", "fullscreen");
  UiKit::toggle_row(page_, "Synchronisation verticale", "vsync", "Évite les déchirures d'image");
  // The stored value is the number of images per second, and 0 stands for no limit. The choices
  // are built as 64-bit integers, like the quality levels further down.
  UiKit::choice_row(page_, "Images par seconde", "fps_cap",
                    {{PrefValue(I{30}), "30 (économie de batterie)"},
                     {PrefValue(I{60}), "60"},
                     {PrefValue(I{120}), "120"},
                     {PrefValue(I{0}), "Illimité"}},
                    "60 conseillé : le combat est calculé à 60 ticks par seconde");
  UiKit::toggle_row(page_, "Afficher les FPS", "show_fps", "Compteur en haut à gauche");
  UiKit::section(page_, "COMBAT");
  // The last three numbers bound the slider: from 0.8 to 1.25 in steps of 0.05, which makes nine
  // steps.
  UiKit::slider_row(page_, "Taille du HUD", "hud_scale", "Barres de vie, chrono, jauges", 0.8, 1.25, 0.05);
  UiKit::slider_row(page_, "Secousses d'écran", "shake", "Force des tremblements à l'impact (0 = aucune)");
  UiKit::toggle_row(page_, "Flash blanc à l'impact", "hit_flash", "Éclair bref quand un combattant est touché");
  UiKit::toggle_row(page_, "Nombre de dégâts", "damage_numbers", "Affiche les dégâts infligés");
  UiKit::toggle_row(page_, "Compteur de combos", "combo_counter", "Affiche « 3 HITS » pendant les enchaînements");
  UiKit::choice_row(page_, "Qualité des effets", "quality",
                    {{PrefValue(I{0}), "Basse"}, {PrefValue(I{1}), "Moyenne"}, {PrefValue(I{2}), "Haute"}},
                    "Étincelles et poussière ; Basse pour un téléphone modeste");
  reset_button("Remettre l'affichage par défaut", {"fullscreen", "vsync", "fps_cap", "show_fps", "hud_scale", "shake",
                                                   "hit_flash", "damage_numbers", "combo_counter", "quality"});
}

void OptionsMenu::_tab_comfort() {
  UiKit::section(page_, "LISIBILITÉ");
  UiKit::toggle_row(page_, "Affichage des commandes", "input_display",
                    "Montre les touches pressées (surtout utile en entraînement)");
  UiKit::toggle_row(page_, "Annonceur", "announcer", "« ROUND 1 », « FIGHT ! », « K.O. » et les noms des combattants");
  UiKit::section(page_, "SÉCURITÉ VISUELLE");
  // This row and the next edit the same keys as their counterparts in the display tab. Both pages
  // show one stored value, and since a page is rebuilt on each visit, a change made in one appears
  // in the other.
  UiKit::toggle_row(page_, "Flash blanc à l'impact", "hit_flash", "Désactive-le si les éclairs te gênent");
  UiKit::slider_row(page_, "Secousses d'écran", "shake", "À 0, l'image ne bouge plus à l'impact");
  UiKit::section(page_, "RÉINITIALISATION");
  // Taken from the table of defaults and not from a written list, so a preference added there is
  // covered by this button. Key bindings are held by InputDevices and are reset per player in the
  // controls tab.
  std::vector<std::string> all;
  for (const PrefDefault& d : Pref::DEFAULTS) all.emplace_back(d.key);
  reset_button("Tout remettre par défaut", std::move(all), "TOUT RÉINITIALISER",
               "Audio, affichage, confort, tactile. Les touches du clavier restent.");
}

void OptionsMenu::_tab_controls() {
  // May be null when the node is absent or of another type. The page is still built, with the
  // keyboard named as the device and a dash in place of each key.
  auto* devices = dynamic_cast<InputDevices*>(Pref::node("InputDevices"));
  auto device = [devices](int p) { return devices ? devices->device_label(p) : std::string("CLAVIER"); };
  UiKit::section(page_, "APPAREILS");
  UiKit::info_row(page_, "Joueur 1", device(0), "La première manette qui appuie est prise par le J1");
  UiKit::info_row(page_, "Joueur 2", device(1), "Une deuxième manette va au J2");
  for (int p = 0; p < 2; ++p) {
    UiKit::section(page_, fmt_int("CLAVIER · JOUEUR %lld", p + 1));
    for (const KeyAction& k : KEY_ACTIONS) {
      // Both the player and the action must match, since the same action ids are listed for each
      // player. With a single capture, one row at most shows the prompt.
      const bool waiting = _capture && _capture->p == p && _capture->action == k.action;
      const std::string text =
          waiting ? std::string("Appuie sur une touche…") : (devices ? devices->key_label(p, k.action) : "—");
      // The handler keeps its own copy of the id, along with the player number, for start_capture
      // to use when the row is pressed.
      const std::string action = k.action;
      eng::Button* b = UiKit::action_row(page_, k.label, text, [this, p, action] { start_capture(p, action); });
      if (waiting) b->set_all_font_colors(UiKit::GOLD_HI);
    }
    UiKit::action_row(page_, fmt_int("Touches du joueur %lld par défaut", p + 1), "RÉINITIALISER", [this, p] {
      // The node is looked up again at press time instead of keeping the pointer found while the
      // page was built. The rebuild then shows the restored keys.
      if (auto* d = dynamic_cast<InputDevices*>(Pref::node("InputDevices"))) d->reset_keys(p);
      _select_tab(_tab);
    });
  }
  // These rows appear on mobile, and also elsewhere when the touch interface is in use.
  if (GameSettings::touch_ui() || Pref::mobile()) {
    UiKit::section(page_, "TACTILE");
    UiKit::slider_row(page_, "Opacité des boutons", "touch_opacity", "", 0.2, 1.0, 0.05);
    UiKit::slider_row(page_, "Taille des boutons", "touch_scale", "", 0.7, 1.4, 0.05);
    UiKit::toggle_row(page_, "Mode gaucher", "touch_left", "Croix à droite, boutons à gauche");
    UiKit::toggle_row(page_, "Vibration au toucher", "touch_haptic", "Un léger retour sur chaque bouton");
    UiKit::toggle_row(page_, "Vibration à l'impact", "vibration", "Quand ton combattant est touché");
  }
}

void OptionsMenu::start_capture(int p, const std::string& action) {
  // Replaces any earlier capture; the page is shown again with this row's prompt.
  show_tab(_tab, Capture{p, action});
}

void OptionsMenu::_tab_storage() {
  PackManager packs;
  UiKit::section(page_, "ESPACE UTILISÉ");
  UiKit::info_row(page_, "Contenus téléchargés", mebibytes(PackManager::downloaded_bytes()),
                  "Personnages et mises à jour, sur cet appareil");
  // The row is left out when the free space cannot be determined, so no misleading zero is shown.
  if (auto free = PackManager::free_bytes()) UiKit::info_row(page_, "Espace libre", mebibytes(*free));
  UiKit::section(page_, "PERSONNAGES");
  for (const PackRecord& r : packs.catalog) {
    auto* area = UiKit::row(page_, pack_title(r.id), "version " + r.version + " · " + mebibytes(r.size));
    // Presence is judged by whether the pack's probe resource exists. The version shown beside the
    // name comes from the catalogue, not from what is installed.
    const bool present = eng::res::exists(r.probe);
    auto* state = adopt(area, UiKit::label(present ? "INSTALLÉ" : "À TÉLÉCHARGER", 28,
                                           present ? UiKit::OK_GREEN : UiKit::DANGER, eng::TextAlign::RIGHT));
    state->set_autowrap(false);
  }
  if (packs.catalog.empty())
    UiKit::info_row(page_, "Catalogue", "pas encore chargé", "Lance « Vérifier les mises à jour » une fois connecté");
  UiKit::section(page_, "ACTIONS");
  UiKit::action_row(page_, "Vérifier les mises à jour", "VÉRIFIER", [this] { _go_check(); },
                    "Cherche de nouveaux personnages et corrections", true);
  // No handler is passed here because it needs the button's pointer to change its text, and that
  // pointer is known only once the row has been created.
  eng::Button* wipe = UiKit::action_row(
      page_, "Supprimer les contenus téléchargés", _confirm_wipe ? "CONFIRMER ?" : "SUPPRIMER", nullptr,
      "Libère de la place ; ils seront retéléchargés");
  wipe->pressed.connect(wipe, [this, wipe] {
    // The first press arms the button and changes its text in place, without a rebuild, since
    // show_tab would clear the flag again. The second press deletes.
    if (!_confirm_wipe) {
      _confirm_wipe = true;
      wipe->set_text("CONFIRMER ?");
      return;
    }
    _wipe_downloads();
  });
}

void OptionsMenu::_wipe_downloads() {
  // Without the boot screen to download again, deleting would only leave the game without its packs.
  if (!eng::SceneRegistry::has(BOOT_SCENE)) {
    eng::log_error("options", std::string("écran de démarrage absent, rien n'est supprimé : ") + BOOT_SCENE);
    return;
  }
  // Deleting comes first, then the boot screen is opened with a check requested so that the packs
  // can be fetched again.
  PackManager::wipe_downloads();
  _go_check();
}

void OptionsMenu::_go_check() {
  eng::SceneTree* t = tree();
  // A paused fight stays paused under the overlay when the boot screen cannot open.
  if (!t || !t->change_scene(BOOT_SCENE)) return;
  // Reached only when the scene change was accepted. A refused change therefore leaves no check
  // request behind and keeps the pause state as it was.
  PackManager::check_requested = true;
  t->set_paused(false);
}

void OptionsMenu::_tab_help() {
  for (const auto& [title, text] : HELP_TOPICS) UiKit::row(page_, title, text);
  UiKit::section(page_, "ASTUCE");
  adopt(page_, UiKit::label(std::string("En combat, ouvre la pause puis «") + NB + "LISTE DES COUPS" + NB +
                                "» pour voir les manipulations de ton combattant.",
                            28, UiKit::GOLD_HI));
}

void OptionsMenu::_tab_about() {
  UiKit::section(page_, "VERSION");
  UiKit::info_row(page_, "Velquors Fighters", VERSION);
  // Three results are possible: a dash when no game update is recorded, "v?" when the record has
  // no version or an empty one, and otherwise the version after a "v", so 12 reads as "v12".
  std::string patch = "—";
  const auto installed = PackManager::read_installed();
  if (const auto* game = eng::json_util::find(installed, "game"); game && game->is_object()) {
    const auto* v = eng::json_util::find(*game, "version");
    const std::string text = v ? eng::json_util::as_text(*v) : "";
    patch = "v" + (text.empty() ? std::string("?") : text);
  }
  UiKit::info_row(page_, "Mise à jour du jeu", patch, "Code et écrans reçus sans réinstaller");
  UiKit::info_row(page_, "Moteur", eng::os::engine_name() + " " + eng::os::engine_version())->set_autowrap(false);
  const std::string model = eng::os::device_model();
  // An empty model name is shown as a computer.
  UiKit::info_row(page_, "Appareil", eng::os::system_name() + " · " + (model.empty() ? "ordinateur" : model));
  UiKit::section(page_, "CRÉDITS");
  // Each entry becomes its own label. The parenthesised pair of string literals is joined by the
  // compiler into one entry.
  const char* lines[] = {
      "Un jeu de Brenquil Studio, fait au Sénégal.",
      "Conception, direction artistique et production : le créateur de Velquors Fighters.",
      ("Légendes d'Afrique : Kor Belam, Samilore, Dulvaran, Marekoba Tiyel, Pelunari Vréto, Temiral, Borulo, Fadi "
       "Kesso et leurs rivaux."),
      "Illustrations et planches d'animation : générées par IA et retravaillées.",
      "Voix et sons : voix de synthèse eSpeak NG retravaillées avec SoX, sons et musiques de synthèse maison.",
      "Carte de l'Afrique : Natural Earth, domaine public.",
  };
  for (const char* l : lines) adopt(page_, UiKit::label(l, 28, UiKit::DIM.with_alpha(0.95f)));
}

// Plays the first sample that both exists and loads. One that is present but cannot be loaded is
// passed over for the next, and if none works nothing is played.
void OptionsMenu::_play_voice_sample() {
  for (const char* path : VOICE_SAMPLES) {
    if (!eng::res::exists(path)) continue;
    auto stream = eng::AudioStream::load(eng::res::resolve(path));
    if (!stream) continue;
    voice_->set_stream(stream);
    voice_->play();
    return;
  }
}

// Listeners are told through closed before the menu goes away, so it is still alive while they
// react. As an overlay it uses a deferred deletion, because this can run from its own return
// button's handler; as a scene it changes to the main menu instead.
void OptionsMenu::_close() {
  play_sound("back");
  closed.emit();
  if (overlay) {
    queue_free();
    return;
  }
  go_to(MENU_SCENE);
}

void OptionsMenu::go_to(const std::string& path) {
  if (eng::SceneTree* t = tree()) t->change_scene(path);
}

// Stays silent when no sound node is found, so callers need no check of their own.
void OptionsMenu::play_sound(const char* name) {
  if (UiSfx* sfx = UiSfx::find()) sfx->play(name);
}

// Releases and repeats are let through untouched. Ignoring repeats matters when a row is opened
// with Enter: holding that key down does not bind it to the action.
void OptionsMenu::input(eng::InputEvent& e) {
  // A pending rebinding takes the next key before any control sees it.
  if (!_capture || e.type != eng::InputEvent::Type::KEY || !e.pressed || e.repeat) return;
  // Set before the key is checked, so even a key that cannot be bound is swallowed while the
  // prompt waits.
  e.handled = true;
  const Capture c = *_capture;
  // Escape abandons the rebinding: it skips the rebind and goes straight to the refresh, which
  // clears the capture and shows the old key again. As a result Escape cannot be assigned to an
  // action from this screen.
  if (e.scancode != SCANCODE_ESCAPE) {
    // A key without a physical code cannot be saved; keep waiting for one that has.
    if (!InputDevices::is_valid_scancode(e.scancode)) return;
    if (auto* d = dynamic_cast<InputDevices*>(Pref::node("InputDevices"))) d->rebind(c.p, c.action, e.scancode);
  }
  _select_tab(_tab);
}

// Closes the screen on a cancel action that nothing else has used. During a rebinding, input() has
// already marked the key as handled, so Escape ends the prompt and leaves the screen open.
void OptionsMenu::unhandled_input(eng::InputEvent& e) {
  if (!is_action(e, "ui_cancel")) return;
  e.handled = true;
  _close();
}

// Known ids use the table. Others are turned into words, with underscores as spaces and each
// word's first letter raised: "big_cat" becomes "Big Cat". An empty id gives an empty title.
std::string OptionsMenu::pack_title(const std::string& id) {
  for (const PackName& n : CHAR_NAMES)
    if (id == n.id) return n.name;
  std::string out;
  bool start = true;
  for (char ch : id) {
    if (ch == '_') {
      out += ' ';
      start = true;
      continue;
    }
    // The cast to unsigned char is required because toupper is undefined for negative values,
    // which the bytes of accented letters can be where char is signed.
    out += start ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : ch;
    start = false;
  }
  return out;
}

// Integer division rounds down, so 5000000 bytes reads "4 Mo" and anything under 1048576 reads "0
// Mo". Negative sizes are shown as 0.
std::string OptionsMenu::mebibytes(std::int64_t bytes) { return fmt_int("%lld Mo", std::max<std::int64_t>(0, bytes) / 1048576); }

}  // namespace game
