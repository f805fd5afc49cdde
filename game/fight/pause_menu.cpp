/*
 * Builds the pause page once, then runs it as a small state machine of closed, open, open with a
 * view on top, or blocked by the options screen. Keyboard and pad are polled each frame in
 * process(), Escape arrives through unhandled_input(), and pointer clicks come in as button
 * signals; they meet in choose(), close_menu() and close_view(). A view is created when it is
 * opened and destroyed when it is closed, so its pointers are valid only in between. The static
 * helpers turn attack data into French text and colours without touching the menu's state. The
 * page must have been built by enter_tree() before open_menu() writes to its labels.
 */
#include "game/fight/pause_menu.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "engine/core/input_event.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/gui/box_container.h"
#include "engine/gui/button.h"
#include "engine/gui/canvas_painter.h"
#include "engine/gui/container.h"
#include "engine/gui/label.h"
#include "engine/gui/modal_overlay.h"
#include "engine/gui/scroll_container.h"
#include "engine/input/input.h"
#include "engine/input/key_names.h"
#include "engine/input/keys.h"
#include "engine/render/texture.h"
#include "game/core/french.h"
#include "game/core/game_settings.h"
#include "game/core/input_devices.h"
#include "game/core/overlay_screens.h"
#include "game/core/pref.h"
#include "game/core/ui_kit.h"
#include "game/fight/fight_scene.h"
#include "game/fight/overlay_menu.h"
#include "game/fight/sim/fight_match.h"
#include "game/fight/sim/fighter.h"

namespace game::fight {

namespace {
// An array of one, because OverlayMenu::fires takes its actions as a list.
constexpr std::array<const char*, 1> ACCEPT = {"ui_accept"};
}  // namespace

namespace {

using eng::Control;


// Text beyond 255 characters is cut off. The arguments go through C varargs, so a std::string has
// to be passed as c_str().
std::string fmt(const char* f, auto... args) {
  char buf[256];
  std::snprintf(buf, sizeof buf, f, args...);
  return buf;
}

eng::Label* line(Control* parent, const std::string& text, int size, eng::Color color, const char* name = "Line") {
  auto* l = adopt(parent, UiKit::label(text, size, color));
  l->set_name(name);
  return l;
}

// A label that keeps one line whatever its width (the numbers at the right of a move).
eng::Label* fixed(Control* parent, const std::string& text, eng::Color color, const char* name) {
  auto* l = adopt(parent, UiKit::label(text, 26, color, eng::TextAlign::RIGHT));
  l->set_autowrap(false);
  l->set_name(name);
  return l;
}

// The first of each pair is the action name handed to InputDevices::hint_key, the second is the
// word shown to the player.
const std::array<std::pair<const char*, const char*>, 4> DIRECTIONS = {
    {{"left", "Gauche"}, {"right", "Droite"}, {"up", "Haut"}, {"down", "Bas"}}};
// This order is the display order: buttons_used() walks it to build its result, and a name that is
// not here never reaches the controls view.
constexpr std::array<const char*, 6> BUTTONS = {"lp", "mp", "hp", "lk", "mk", "hk"};

}  // namespace

// The position of an entry is its meaning: choose() switches on the index, so adding or moving a
// row means changing that switch as well.
const std::array<PauseMenu::Item, 7> PauseMenu::ITEMS = {{
    {"REPRENDRE", "Retourner au combat."},
    {"LISTE DES COUPS", "Les manipulations, les dégâts et la frame data de chaque combattant."},
    {"COMMANDES", "Les touches du clavier, de la manette et du tactile."},
    {"OPTIONS", "Audio, affichage, confort, commandes, stockage et aide."},
    {"RECOMMENCER LE COMBAT", "Repartir d'un combat neuf, mêmes personnages, même décor."},
    {"CHOISIR LES PERSONNAGES", "Revenir à l'écran de sélection."},
    {"MENU PRINCIPAL", "Quitter le combat et revenir au menu."},
}};

// Digits follow the layout of a numeric keypad, with 5 as the centre: a motion of "236" is drawn
// as ↓↘→.
const std::array<std::pair<char, const char*>, 9> PauseMenu::ARROWS = {{
    {'1', "↙"},
    {'2', "↓"},
    {'3', "↘"},
    {'4', "←"},
    {'5', "•"},
    {'6', "→"},
    {'7', "↖"},
    {'8', "↑"},
    {'9', "↗"},
}};

const std::array<const char*, 6> PauseMenu::TIPS = {
    "Garde : tiens la direction opposée à l'adversaire. Bas-arrière pour garder accroupi.",
    "Une saisie (poing léger + pied léger) passe à travers la garde.",
    "Les coups légers s'enchaînent ; en moyen, tu laisses plus de temps à l'adversaire.",
    "Quatre barres de jauge : l'ultime scénarisé. Trois : l'ultime à 3 barres.",
    "Dans « LISTE DES COUPS », l'avantage en vert veut dire que tu reprends la main.",
    "Un coup moyen bloqué te laisse souvent punissable : choisis bien tes moments.",
};

// open_menu() pauses the tree, and the menu must keep running through that pause to read the input
// that ends it.
PauseMenu::PauseMenu() : eng::CanvasLayer(LAYER, "PauseMenu") {
  set_process_mode(ProcessMode::ALWAYS);
  set_visible(false);
}

PauseMenu::~PauseMenu() = default;

// ---- the move list's texts --------------------------------------------------------------

std::string PauseMenu::button_label(std::string_view button) { return button_name(button); }

// Joins motion, stance and button with spaces. For example, motion "236" with input_action "p1_lp"
// gives "↓↘→ Poing léger". A throw returns first with its fixed pair of buttons, whatever its
// other fields hold.
std::string PauseMenu::command_of(const AttackData& a) {
  if (a.is_throw) return "Poing léger + pied léger";
  std::vector<std::string> parts;
  if (!a.motion.empty()) {
    // Alternatives in a motion are separated by '|' and only the first is shown; without a '|',
    // find returns npos and substr keeps the whole string.
    const std::string first = a.motion.substr(0, a.motion.find('|'));
    std::string arrows;
    for (char ch : first) {
      const char* arrow = nullptr;
      for (const auto& [digit, glyph] : ARROWS)
        if (ch == digit) arrow = glyph;
      // A character that has no arrow is kept as written, so nothing in the motion is dropped
      // silently.
      if (arrow) arrows += arrow;
      else arrows += ch;
    }
    if (!arrows.empty()) parts.push_back(arrows);
  }
  // Drops the player prefix up to the first underscore, so "p1_hk" becomes "hk"; a name without an
  // underscore is used whole.
  const std::size_t cut = a.input_action.find('_');
  const std::string label = button_label(cut == std::string::npos ? a.input_action : a.input_action.substr(cut + 1));
  if (a.crouching) parts.emplace_back("↓ +");
  else if (a.aerial) parts.emplace_back("en l'air +");
  // Tested before the button is added, so it means that there is neither a motion nor a stance: a
  // plain standing button.
  if (parts.empty()) {
    std::string lower = label;
    // The cast matters for accented labels: their UTF-8 bytes may be negative as char, and passing
    // a negative value to tolower is undefined.
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return "Bouton seul : " + lower;
  }
  parts.push_back(label);
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : " ") + p;
  return out;
}

std::string PauseMenu::damage_line(const AttackData& a) {
  std::string s = fmt("Dégâts %d", a.damage);
  // The cost is stored in thousandths of a bar, so 3000 reads "3 barres". The division drops any
  // remainder, and a free move shows no cost at all.
  if (a.meter_cost > 0) s += fmt("   ·   %d barres", a.meter_cost / 1000);
  return s;
}

std::string PauseMenu::frames_line(const AttackData& a) { return fmt("%d / %d / %d", a.startup, a.active, a.recovery); }
// %+d writes the sign even for gains: 3 gives "touché +3" and 0 gives "touché +0".
std::string PauseMenu::hit_line(const AttackData& a) { return fmt("touché %+d", a.on_hit); }
std::string PauseMenu::block_line(const AttackData& a) { return fmt("gardé %+d", a.on_block); }

// Zero is dimmed here, while block_color() shows zero in green.
eng::Color PauseMenu::hit_color(int on_hit) { return on_hit > 0 ? UiKit::OK_GREEN : UiKit::DIM; }

// Three bands: 0 and above is green, -1 to -3 is dimmed, -4 and below is the danger colour.
eng::Color PauseMenu::block_color(int on_block) {
  if (on_block >= 0) return UiKit::OK_GREEN;
  return on_block <= -4 ? UiKit::DANGER : UiKit::DIM;
}

// Gathers the distinct buttons in the order the moves are met, then filters BUTTONS through them
// to restore display order. If the fighters yield no button at all, the empty set also lets all
// six through.
std::vector<std::string> PauseMenu::buttons_used(const std::vector<const FighterContent*>& fighters) {
  std::vector<std::string> used;
  const auto use = [&used](std::string_view action) {
    const std::size_t cut = action.find('_');
    const std::string b(cut == std::string_view::npos ? action : action.substr(cut + 1));
    if (std::find(used.begin(), used.end(), b) == used.end()) used.push_back(b);
  };
  for (const FighterContent* c : fighters) {
    if (!c) continue;
    for (const MoveGroup& g : move_groups(*c))
      for (const AttackData* a : g.moves) {
        // A throw counts as both light buttons, matching the text command_of() gives it; its own
        // input_action is not looked at.
        if (a->is_throw) {
          use("lp");
          use("lk");
        } else {
          use(a->input_action);
        }
      }
  }
  std::vector<std::string> out;
  for (const char* b : BUTTONS)
    if (used.empty() || std::find(used.begin(), used.end(), b) != used.end()) out.emplace_back(b);
  return out;
}

// Sorts a fighter's moves into six fixed groups. The result holds pointers to the attack data, not
// copies, so it must not outlive the move tables that c.move() returned.
std::vector<PauseMenu::MoveGroup> PauseMenu::move_groups(const FighterContent& c) {
  std::vector<MoveGroup> groups = {{"NORMAUX", {}}, {"ACCROUPIS", {}}, {"SAUTÉS", {}},
                                   {"SPÉCIAUX", {}}, {"ULTIMES", {}},   {"SAISIE", {}}};
  for (int id : c.moves) {
    const MoveTable* m = c.move(id);
    // An id without a table is skipped, so it simply has no row in the list.
    if (!m) continue;
    const AttackData& a = m->data;
    // Aerial is tested first: a move flagged both aerial and crouching goes under the jumps.
    groups[a.aerial ? 2 : (a.crouching ? 1 : 0)].moves.push_back(&a);
  }
  // Among the specials, anything that costs meter is listed as an ultimate; the free ones stay in
  // group 3.
  for (int id : c.specials)
    if (const MoveTable* m = c.move(id)) groups[m->data.meter_cost > 0 ? 4 : 3].moves.push_back(&m->data);
  if (const MoveTable* t = c.move(c.throw_move)) groups[5].moves.push_back(&t->data);
  // Has to come last, because the code above addresses the groups by position and erasing one
  // would shift the rest.
  std::erase_if(groups, [](const MoveGroup& g) { return g.moves.empty(); });
  return groups;
}

// ---- building ---------------------------------------------------------------------------

void PauseMenu::enter_tree() {
  // Entering the tree again must not add a second page or append the buttons to buttons_ twice.
  if (built_) return;
  built_ = true;
  build();
}

void PauseMenu::build() {
  page_ = add<eng::ModalOverlay>(OverlayMenu::DIM_COLOR, "Page");
  close_ = adopt(page_, UiKit::close_button([this] {
    // The page stays in place beneath a view or the options screen, so the button checks that
    // neither is in charge before it closes the menu.
    if (open_ && view_ == View::NONE && !ignoring_input()) close_menu();
  }));
  // Places the button in a 1920-wide layout: 1920 - 76 - 48 = 1796, which leaves the same 48
  // margin at the right as at the top.
  close_->set_position({1920 - 76 - 48, 48});
  close_->set_size({76, 76});
  auto* left = adopt(page_, std::make_unique<eng::VBoxContainer>("Items"));
  left->set_position({140, 110});
  left->set_size({760, 900});
  left->set_separation(12);
  adopt(left, UiKit::label("PAUSE", 84, UiKit::GOLD, eng::TextAlign::LEFT, true))->set_name("Title");
  adopt(left, std::make_unique<Control>("Gap"))->set_custom_minimum_size({0, 16});
  for (std::size_t i = 0; i < ITEMS.size(); ++i) {
    auto* b = adopt(left, OverlayMenu::make_item(ITEMS[i].label));
    // Captured by value in both handlers, which run long after this loop variable is gone.
    const int index = static_cast<int>(i);
    b->pressed.connect(b, [this, index] { choose(index); });
    // Hovering moves the same selection as the keys do. The row already selected is left out, so
    // returning the pointer to it does not replay the sound.
    b->mouse_entered.connect(b, [this, index] {
      if (open_ && view_ == View::NONE && !ignoring_input() && index != selection_) select(index, true);
    });
    buttons_.push_back(b);
  }
  auto* right = adopt(page_, std::make_unique<eng::VBoxContainer>("Cards"));
  right->set_position({1000, 180});
  right->set_size({780, 800});
  right->set_separation(24);
  right->set_mouse_filter(Control::MouseFilter::IGNORE);
  // The cards start empty and hand back their text labels: highlight() fills the first,
  // open_menu() the other two.
  OverlayMenu::add_card(right, "", "", 34, 30, &explain_heading_, &explain_text_);
  OverlayMenu::add_card(right, "COMBAT EN COURS", "", 24, 34, nullptr, &recap_);
  OverlayMenu::add_card(right, "ASTUCE", "", 24, 30, nullptr, &tip_label_);
}

eng::Button* PauseMenu::item_button(int i) const {
  return i >= 0 && i < static_cast<int>(buttons_.size()) ? buttons_[static_cast<std::size_t>(i)] : nullptr;
}

// Gives an empty string until a fight with a first fighter is set; the second fighter and the mode
// line are each optional.
std::string PauseMenu::recap_text() const {
  if (!fight_ || !fight_->p1) return "";
  std::string s = fight_->p1->content().def.fighter_name;
  if (fight_->p2) s += "  contre  " + fight_->p2->content().def.fighter_name;
  if (GameSettings::mode == GameSettings::Mode::ARCADE)
    s += fmt("\nArcade : combat %d sur %d", GameSettings::arcade_stage + 1, GameSettings::ARCADE_STAGES);
  else if (GameSettings::mode == GameSettings::Mode::VERSUS)
    s += "\nVersus";
  return s;
}

// ---- opening, closing, choosing ---------------------------------------------------------

void PauseMenu::open_menu() {
  OverlayMenu::play("confirm");
  open_ = true;
  selection_ = 0;
  // Advances before showing, so the first opening displays index 1; after the last index, 5, the
  // modulo returns to 0.
  tip_ = (tip_ + 1) % static_cast<int>(TIPS.size());
  tip_label_->set_text(TIPS[static_cast<std::size_t>(tip_)]);
  // Read again at each opening, since the fight and the arcade stage are not known when the page
  // is built.
  recap_->set_text(recap_text());
  set_visible(true);
  if (tree()) tree()->set_paused(true);
  highlight();
}

void PauseMenu::close_menu() {
  OverlayMenu::play("back");
  // view_ is not reset here: the callers in this class come only when no view is open.
  open_ = false;
  set_visible(false);
  if (tree()) tree()->set_paused(false);
}

// Expects i to be a valid index, because highlight() uses it on ITEMS without a check.
void PauseMenu::select(int i, bool sound) {
  selection_ = i;
  if (sound) OverlayMenu::play("move");
  highlight();
}

void PauseMenu::highlight() {
  // Restyles every row rather than tracking the previous one, so the look always follows
  // selection_ alone.
  for (std::size_t i = 0; i < buttons_.size(); ++i) OverlayMenu::style_item(buttons_[i], static_cast<int>(i) == selection_);
  const Item& it = ITEMS[static_cast<std::size_t>(selection_)];
  explain_heading_->set_text(it.label);
  explain_text_->set_text(it.explanation);
}

void PauseMenu::choose(int i) {
  // Clicks and key presses both end here, so this one guard keeps a covered or closed menu from
  // acting on either, and keeps i within the switch below.
  if (!open_ || view_ != View::NONE || ignoring_input() || i < 0 || i >= static_cast<int>(ITEMS.size())) return;
  // Resuming is silent here because close_menu() plays its own sound.
  if (i != 0) OverlayMenu::play("confirm");
  switch (i) {
    case 0: close_menu(); break;
    case 1: open_view(View::MOVES); break;
    case 2: open_view(View::CONTROLS); break;
    case 3: open_options(); break;
    case 4: restart(); break;
    case 5: leave_to(SELECT_SCENE); break;
    default: leave_to(MENU_SCENE); break;
  }
}

void PauseMenu::leave_to(const std::string& path) {
  eng::SceneTree* t = tree();
  // A screen that cannot open leaves the menu open over the paused fight.
  if (!t || !t->change_scene(path)) return;
  open_ = false;
  set_visible(false);
  // The next scene starts running; the fight scene's exit puts the time scale back to 1.
  t->set_paused(false);
}

void PauseMenu::restart() {
  eng::SceneTree* t = tree();
  if (!t) return;
  // The same match again, from the set-up the fight was built from.
  const auto* scene = dynamic_cast<const FightScene*>(parent());
  // Under a parent that is not a FightScene the cast gives nullptr, and the set-up currently
  // chosen is used instead.
  FightScene::open(*t, scene ? scene->setup() : FightScene::chosen_setup());
  open_ = false;
  set_visible(false);
  t->set_paused(false);
}

void PauseMenu::open_options() {
  // On failure only a message is logged; the menu stays open over the paused fight.
  if (!options_.open(*this)) eng::log_error("PauseMenu", "no options screen to open");
}

// ---- views ------------------------------------------------------------------------------

Control* PauseMenu::make_view(const std::string& title) {
  // A child of page_, so a view is shown and hidden with the menu.
  auto* v = adopt(page_, std::make_unique<eng::ModalOverlay>(eng::colors::TRANSPARENT, "View"));
  eng::GuiImage art;
  // Without the texture the backdrop receives a default-constructed image, and the view still
  // opens.
  if (eng::texture_exists(ART)) art = eng::gui_image(eng::load_texture(ART));
  UiKit::backdrop(v, art, 0.88f);
  auto* heading = adopt(v, UiKit::label(title, 64, UiKit::GOLD, eng::TextAlign::LEFT, true));
  heading->set_name("Title");
  heading->set_position({80, 44});
  heading->set_size({1200, 80});
  // Stored in the member as a side effect; the page itself is returned for the caller to keep.
  view_back_ = adopt(v, UiKit::button("◀  RETOUR", true, 34));
  view_back_->set_name("Back");
  // Keyboard and pad leave a view through view_input(), so the button needs no focus.
  view_back_->set_focus_mode(Control::FocusMode::NONE);
  view_back_->set_position({1920 - 80 - 320, 40});
  view_back_->set_size({320, 84});
  view_back_->pressed.connect(view_back_, [this] { close_view(); });
  return v;
}

// Returns the scroll area, not the frame around it. Callers place the frame through
// scroll->parent(), so the scroll area must remain its direct child.
eng::ScrollContainer* PauseMenu::add_scroll(Control* under) {
  auto* frame = adopt(under, std::make_unique<eng::PanelContainer>("Frame"));
  frame->set_style(UiKit::box({0.03f, 0.02f, 0.09f, 0.82f}, UiKit::GOLD.with_alpha(0.4f), 2, 16, 22));
  auto* scroll = adopt(frame, std::make_unique<eng::ScrollContainer>("Scroll"));
  scroll->set_follow_focus(false);
  scroll->set_bar_styles(UiKit::box({1, 1, 1, 0.08f}, eng::colors::TRANSPARENT, 0, 5),
                         UiKit::box(UiKit::GOLD.with_alpha(0.7f), eng::colors::TRANSPARENT, 0, 5));
  return scroll;
}

void PauseMenu::open_view(View v) {
  // One view at a time: opening a second would overwrite the pointers close_view() needs to remove
  // the first.
  if (view_ != View::NONE) return;
  view_ = v;
  tabs_.clear();
  if (v == View::CONTROLS) {
    view_page_ = make_view("COMMANDES");
    view_scroll_ = add_scroll(view_page_);
    static_cast<Control*>(view_scroll_->parent())->set_rect({80, 160, 1760, 880});
    auto* col = adopt(view_scroll_, std::make_unique<eng::VBoxContainer>("Content"));
    col->set_separation(14);
    build_controls(col);
    // The controls view leaves list_ null and tabs_ empty, since both belong to the move list.
    return;
  }
  view_page_ = make_view("LISTE DES COUPS");
  std::vector<const Fighter*> listed;
  if (fight_ && fight_->p1) listed.push_back(fight_->p1);
  // The second fighter gets a tab only if it is a different object from the first and has moves to
  // list.
  if (fight_ && fight_->p2 && fight_->p2 != fight_->p1 && !fight_->p2->content().moves.empty()) listed.push_back(fight_->p2);
  auto* tab_row = adopt(view_page_, std::make_unique<eng::HBoxContainer>("Tabs"));
  tab_row->set_position({80, 150});
  tab_row->set_size({1760, 76});
  tab_row->set_separation(16);
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const Fighter* f = listed[i];
    auto* b = adopt(tab_row, UiKit::button(fmt("J%d · %s", static_cast<int>(i) + 1, f->content().def.fighter_name.c_str()), false, 30));
    b->set_focus_mode(Control::FocusMode::NONE);
    // Keeps the raw pointer, so the fighter must live as long as this tab does.
    b->pressed.connect(b, [this, f] { show_fighter(f); });
    tabs_.push_back(b);
  }
  view_scroll_ = add_scroll(view_page_);
  static_cast<Control*>(view_scroll_->parent())->set_rect({80, 250, 1760, 800});
  auto* list = adopt(view_scroll_, std::make_unique<eng::VBoxContainer>("List"));
  list->set_separation(10);
  // Must be set before show_fighter(), which returns at once without a list.
  list_ = list;
  show_fighter(listed.empty() ? nullptr : listed.front());
}

void PauseMenu::show_fighter(const Fighter* f) {
  if (!list_) return;
  // The rows go at once: nothing in the list is running a signal of its own.
  while (list_->child_count() > 0) list_->take_child(list_->child(list_->child_count() - 1));
  // The next fighter's list may be shorter, so it starts from the top instead of the old offset.
  if (view_scroll_) view_scroll_->set_scroll(0);
  if (!f) {
    line(list_, "Aucun combattant.", 32, UiKit::DIM, "Empty");
    return;
  }
  for (const MoveGroup& g : move_groups(f->content())) {
    Control* group = UiKit::section(list_, g.heading);
    for (const AttackData* a : g.moves) {
      auto* row = adopt(group, std::make_unique<eng::PanelContainer>("MoveRow"));
      row->set_style(UiKit::box({0.05f, 0.04f, 0.12f, 0.8f}, {1, 1, 1, 0.08f}, 1, 12, 14));
      // The tooltip sits on the row, so the containers inside it are set to PASS as well instead
      // of keeping the pointer to themselves.
      row->set_mouse_filter(Control::MouseFilter::PASS);
      row->set_tooltip(ROW_TOOLTIP);
      auto* cols = adopt(row, std::make_unique<eng::HBoxContainer>("Columns"));
      cols->set_separation(24);
      cols->set_mouse_filter(Control::MouseFilter::PASS);
      auto* names = adopt(cols, std::make_unique<eng::VBoxContainer>("Names"));
      // The names take the spare width, which pushes the figures to the right edge.
      names->set_h_size_flags(Control::SIZE_EXPAND_FILL);
      names->set_mouse_filter(Control::MouseFilter::PASS);
      line(names, a->display_name.empty() ? "Coup" : a->display_name, 32, eng::colors::WHITE, "Name");
      line(names, command_of(*a), 28, UiKit::GOLD_HI, "Command");
      auto* data = adopt(cols, std::make_unique<eng::VBoxContainer>("Data"));
      data->set_separation(2);
      data->set_mouse_filter(Control::MouseFilter::PASS);
      fixed(data, damage_line(*a), eng::colors::WHITE, "Damage");
      fixed(data, frames_line(*a), UiKit::DIM, "Frames");
      fixed(data, hit_line(*a), hit_color(a->on_hit), "OnHit");
      fixed(data, block_line(*a), block_color(a->on_block), "OnBlock");
    }
  }
}

void PauseMenu::build_controls(Control* into) {
  auto* devices = dynamic_cast<InputDevices*>(Pref::node("InputDevices"));
  // Only the buttons the fighters on screen have a move on.
  std::vector<const FighterContent*> fighters;
  // Without a fight the list stays empty, and buttons_used() then answers with all six buttons.
  if (fight_)
    for (const Fighter* f : {fight_->p1, fight_->p2})
      if (f) fighters.push_back(&f->content());
  const std::vector<std::string> buttons_shown = buttons_used(fighters);
  // Both players get the same set of buttons, the union over the two fighters; only the key names
  // differ.
  for (int p = 0; p < 2; ++p) {
    // If the InputDevices node is absent or of another type, the heading falls back to the
    // keyboard.
    const std::string device = devices ? devices->device_label(p) : "CLAVIER";
    Control* sec = UiKit::section(into, fmt("JOUEUR %d · %s", p + 1, device.c_str()));
    std::string dirs, buttons;
    for (const auto& [action, label] : DIRECTIONS)
      dirs += fmt("%s %s     ", label, InputDevices::hint_key(p, action).c_str());
    for (const std::string& b : buttons_shown)
      buttons += fmt("%s %s     ", button_label(b).c_str(), InputDevices::hint_key(p, b).c_str());
    line(sec, dirs, 30, eng::colors::WHITE, "Directions");
    line(sec, buttons, 28, UiKit::DIM.with_alpha(0.85f), "Buttons");
  }
  // The pad's buttons, as the pad bindings give them.
  static constexpr std::array<std::pair<const char*, const char*>, 6> PAD{
      {{"lp", "X"}, {"mp", "Y"}, {"hp", "RB"}, {"lk", "A"}, {"mk", "B"}, {"hk", "RT"}}};
  std::string punches, kicks;
  for (const auto& [b, pad] : PAD) {
    if (std::find(buttons_shown.begin(), buttons_shown.end(), b) == buttons_shown.end()) continue;
    // The second letter sorts the button: "lp" goes to the punches, "hk" to the kicks.
    std::string& to = b[1] == 'p' ? punches : kicks;
    // The separator is written only before later entries, so "lp" and "mp" give "X, Y".
    to += (to.empty() ? "" : ", ") + std::string(pad);
  }
  std::string pad = "Croix ou stick gauche pour bouger.";
  // A family with no button in use is left out entirely rather than shown as an empty list.
  if (!punches.empty()) pad += " Poings : " + punches + ".";
  if (!kicks.empty()) pad += " Pieds : " + kicks + ".";
  line(UiKit::section(into, "MANETTE"), pad + " La première manette va au joueur 1.", 28, eng::colors::WHITE);
  line(UiKit::section(into, "COMBINAISONS"),
       "Saisie : poing léger + pied léger.     Course : deux fois avant.     Garde : direction opposée à l'adversaire.",
       28, eng::colors::WHITE);
  auto* note = adopt(into, std::make_unique<eng::PanelContainer>("Highlight"));
  note->set_style(UiKit::box(UiKit::GOLD.with_alpha(0.16f), UiKit::GOLD, 2, 12, 16));
  line(note, "Pour changer les touches du clavier : OPTIONS > COMMANDES.", 30, UiKit::GOLD_HI, "Note");
}

void PauseMenu::close_view() {
  if (view_ == View::NONE) return;
  OverlayMenu::play("back");
  view_ = View::NONE;
  if (view_page_) {
    view_page_->hide();
    // Freed later, not here: this can run from the pressed signal of the back button, which
    // belongs to the page being removed. Hiding it first makes it vanish at once.
    view_page_->queue_free();
  }
  // These all point into the page that is about to be freed, so none may be kept; the accessors
  // report nullptr from now on.
  view_page_ = nullptr;
  view_scroll_ = nullptr;
  view_back_ = nullptr;
  list_ = nullptr;
  tabs_.clear();
}

void PauseMenu::view_input() {
  if (OverlayMenu::fires(OverlayMenu::BACK)) {
    close_view();
    // The scroll area is already gone from the members at this point, so nothing below may run.
    return;
  }
  if (!view_scroll_) return;
  eng::Input* in = eng::Input::current();
  // Checks that the action exists before asking for its state, and gives false when there is no
  // input object.
  const auto held = [in](const char* a) { return in && in->exists(a) && in->is_action_pressed(a); };
  // A fresh press from any list entry moves one step of 26; holding a player 1 or ui direction
  // moves one step every frame. Down wins if both directions are held.
  if (OverlayMenu::fires(OverlayMenu::DOWN) || held("p1_down") || held("ui_down"))
    view_scroll_->set_scroll(view_scroll_->scroll() + SCROLL_STEP);
  else if (OverlayMenu::fires(OverlayMenu::UP) || held("p1_up") || held("ui_up"))
    view_scroll_->set_scroll(view_scroll_->scroll() - SCROLL_STEP);
}

// ---- per frame --------------------------------------------------------------------------

void PauseMenu::process(double /*delta*/) {
  // Comes before the guard so that the options screen keeps being updated while it blocks this
  // menu. It gets the tree's real delta instead of this method's own, or 0 outside a tree.
  options_.update(tree() ? tree()->last_real_delta() : 0);
  if (!open_ || ignoring_input()) return;
  // An open view takes all polled input, so the rows beneath cannot move or be chosen.
  if (view_ != View::NONE) {
    view_input();
    return;
  }
  const int n = static_cast<int>(ITEMS.size());
  // Wraps at both ends: with 7 items, down from 6 gives 0 and up from 0 gives (0 + 7 - 1) % 7 = 6.
  // Adding n keeps the operand from going negative. The else chain allows one action per frame.
  if (OverlayMenu::fires(OverlayMenu::DOWN)) select((selection_ + 1) % n, true);
  else if (OverlayMenu::fires(OverlayMenu::UP)) select((selection_ + n - 1) % n, true);
  // Entrée chooses here as on every other menu.
  else if (OverlayMenu::fires(OverlayMenu::OK) || OverlayMenu::fires(ACCEPT)) choose(selection_);
  else if (OverlayMenu::fires(OverlayMenu::BACK)) close_menu();
}

void PauseMenu::unhandled_input(eng::InputEvent& e) {
  // Reacts only to a fresh Escape press that nobody has handled; key repeats are refused, or
  // holding the key would open and close the menu over and over.
  if (e.type != eng::InputEvent::Type::KEY || !e.pressed || e.repeat || e.handled || e.scancode != eng::key::ESCAPE) return;
  // Returns without marking the event, so Escape is left for others while the options screen is in
  // charge.
  if (ignoring_input()) return;
  e.handled = true;
  // Each press goes back one level: first the view, then the menu. With neither open it opens the
  // menu, except once the fight has reached MATCH_END.
  if (view_ != View::NONE) close_view();
  else if (open_) close_menu();
  else if (!fight_ || fight_->phase() != Phase::MATCH_END) open_menu();
}

}  // namespace game::fight
