/*
 * Builds a settings-like page whose controls really respond, without saving anything. The
 * constructor creates the whole tree: tabs on the left, and on the right a scroll area whose rows
 * come from row(), which returns the box where the caller puts its controls. Most handlers leave a
 * short text in status_, which is how an observer learns what was pressed; the slider, toggle and
 * chooser update their own display instead. The picker is the one part built on demand, by
 * open_picker(), and dropped by close_picker(). The handlers use member pointers, so each control
 * they touch has to exist before its signal can fire.
 */
#include "game/dev/gui_demo.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/core/scene_tree.h"
#include "engine/gui/container.h"
#include "engine/gui/gui.h"
#include "engine/gui/panel.h"
#include "engine/gui/texture_rect.h"
#include "game/core/palette.h"

namespace game {

using namespace eng;

namespace {

constexpr Color GOLD = game::palette::GOLD;
constexpr Color GOLD_HI = game::palette::GOLD_HI;
constexpr Color DIM{0.8f, 0.8f, 0.85f};
constexpr Color DANGER{1.0f, 0.45f, 0.4f};
constexpr Color OK_GREEN{0.5f, 1.0f, 0.6f};
constexpr Color INK{0.16f, 0.08f, 0.02f};

// step_choice() wraps on 3, the number of entries here, and choice_ starts at 1, "Moyenne". Adding
// an entry means changing that 3 too.
const char* const CHOICES[] = {"Basse", "Moyenne", "Haute"};

// Gives a button the page's common look and raises its minimum height to 76 while keeping its
// width. Call it first and customise afterwards: it replaces the styles and font colours, so a
// special pressed style or colour set earlier would be lost.
void style_button(Button* b, bool primary, int size) {
  b->set_font_size(size);
  StyleBox normal = primary ? StyleBox::flat(GOLD, GOLD, 3, 10, 14)
                            : StyleBox::flat({0.06f, 0.05f, 0.14f, 0.9f}, GOLD, 3, 10, 14);
  StyleBox hover = primary ? StyleBox::flat(GOLD_HI, GOLD_HI, 3, 10, 14)
                           : StyleBox::flat({0.16f, 0.12f, 0.32f, 0.95f}, GOLD_HI, 3, 10, 14);
  b->set_style(Button::State::NORMAL, normal);
  b->set_style(Button::State::HOVER, hover);
  b->set_style(Button::State::PRESSED, hover);
  b->set_style(Button::State::DISABLED,
               StyleBox::flat({0.2f, 0.2f, 0.2f, 0.6f}, {0.4f, 0.4f, 0.4f}, 2, 10, 14));
  b->set_focus_style(StyleBox::flat(GOLD_HI.with_alpha(0.12f), GOLD_HI, 5, 10, 14));
  b->set_all_font_colors(primary ? INK : GOLD);
  // This has to follow set_all_font_colors(), which would otherwise paint the disabled text like
  // the rest.
  b->set_font_color(Button::State::DISABLED, DIM.with_alpha(0.6f));
  Vec2 m = b->custom_minimum_size();
  b->set_custom_minimum_size({m.x, std::max(m.y, 76.0f)});
}

Label* label(Node* parent, const std::string& text, int size, Color color) {
  auto* l = parent->add<Label>(text, size, color);
  l->set_autowrap(true);
  return l;
}

// A small picture made in code: the demo needs no file to show an image control.
GuiImage stripes_image() {
  GuiImage img;
  img.width = 64;
  img.height = 32;
  img.name = "gui_demo/stripes";
  return img;
}

}  // namespace

GuiDemo::GuiDemo() : Control("GuiDemo") {
  set_anchors_preset(Preset::FULL_RECT);
  set_mouse_filter(MouseFilter::IGNORE);
  auto* backdrop = add<ColorRect>(Color{0.04f, 0.03f, 0.1f});
  backdrop->set_anchors_preset(Preset::FULL_RECT);

  auto* frame = add<MarginContainer>();
  frame->set_anchors_preset(Preset::FULL_RECT);
  frame->set_margins(70, 50, 70, 50);
  auto* columns = frame->add<HBoxContainer>();
  columns->set_separation(40);

  // Left column: title, tabs of one group, a gap, the close button.
  auto* left = columns->add<VBoxContainer>();
  left->set_separation(14);
  left->set_custom_minimum_size({520, 0});
  auto* title = left->add<Label>("CONTRÔLES", 84, GOLD);
  title->set_outline(8, Color{0, 0, 0, 0.9f});
  // The four tabs receive the same group object; a group made inside the loop would leave each tab
  // alone in its own.
  auto group = std::make_shared<ButtonGroup>();
  for (const char* name : {"AUDIO", "AFFICHAGE", "COMMANDES", "À PROPOS"}) {
    auto* tab = left->add<Button>(name);
    style_button(tab, false, 36);
    tab->set_custom_minimum_size({0, 84});
    tab->set_text_align(TextAlign::LEFT);
    tab->set_button_group(group);
    // style_button() gave PRESSED the dark hover look with gold text. The selected tab turns solid
    // gold instead, so its text must become dark in both pressed states, or it would be gold on
    // gold.
    tab->set_style(Button::State::PRESSED, StyleBox::flat(GOLD, GOLD_HI, 4, 10, 14));
    tab->set_font_color(Button::State::PRESSED, INK);
    tab->set_font_color(Button::State::HOVER_PRESSED, INK);
    // The handler captures the tab itself and reads its text when pressed, giving for example
    // "onglet AUDIO". It changes only status_; the rows on the right stay the same.
    tab->pressed.connect(this, [this, tab] { status_ = "onglet " + tab->text(); });
    tabs_.push_back(tab);
  }
  // One tab starts selected without running a handler, so status_ is still empty when the page
  // opens.
  tabs_.front()->set_pressed_no_signal(true);
  // An empty control that takes the spare height, which pushes the back button to the bottom of
  // the column.
  auto* gap = left->add<Control>();
  gap->set_v_size_flags(SIZE_EXPAND_FILL);
  auto* back = left->add<Button>("◀  RETOUR");
  style_button(back, true, 40);
  back->pressed.connect(this, [this] { status_ = "retour"; });

  // Right column: page title and the framed scroll area of rows.
  auto* right = columns->add<VBoxContainer>();
  right->set_h_size_flags(SIZE_EXPAND_FILL);
  right->set_separation(8);
  auto* head = right->add<HBoxContainer>();
  auto* page_title = head->add<Label>("AUDIO", 56, colors::WHITE);
  page_title->set_outline(8, Color{0, 0, 0, 0.9f});
  page_title->set_h_size_flags(SIZE_EXPAND_FILL);
  auto* close = head->add<Button>("✕");
  close->set_font_size(38);
  close->set_custom_minimum_size({76, 76});
  close->set_focus_mode(FocusMode::NONE);
  close->set_style(Button::State::NORMAL, StyleBox::flat({0.12f, 0.04f, 0.06f, 0.95f}, DANGER, 3, 38));
  close->set_style(Button::State::HOVER, StyleBox::flat({0.3f, 0.08f, 0.1f, 0.98f}, GOLD_HI, 3, 38));
  close->set_all_font_colors(DANGER);
  close->set_tooltip("Fermer la page");
  close->pressed.connect(this, [this] { status_ = "fermé"; });
  label(right, "Volumes et sons", 26, DIM.with_alpha(0.85f));

  auto* panel = right->add<PanelContainer>();
  panel->set_v_size_flags(SIZE_EXPAND_FILL);
  StyleBox panel_style = StyleBox::flat({0.03f, 0.02f, 0.08f, 0.62f}, GOLD.with_alpha(0.45f), 3, 18, 22);
  panel_style.shadow = Color{0, 0, 0, 0.45f};
  panel_style.shadow_size = 10;
  panel->set_style(panel_style);
  // row() adds its panels to page_, so this container must exist before the first row is made.
  scroll_ = panel->add<ScrollContainer>();
  page_ = scroll_->add<VBoxContainer>();
  page_->set_separation(12);

  // Slider row.
  auto* area = row("Volume général", "Tout le jeu");
  volume_ = area->add<Slider>();
  // The range comes before the value, so that 0.8 is set against 0 to 1 in steps of 0.05.
  volume_->set_range(0, 1, 0.05);
  volume_->set_value_no_signal(0.8);
  volume_->set_custom_minimum_size({520, 64});
  volume_->set_track_style(StyleBox::flat({0.12f, 0.1f, 0.24f}, GOLD.with_alpha(0.35f), 2, 8));
  volume_->set_fill_style(StyleBox::flat(GOLD, colors::TRANSPARENT, 0, 8),
                          StyleBox::flat(GOLD_HI, colors::TRANSPARENT, 0, 8));
  volume_->set_grabbers({44, GOLD_HI, {}}, {52, colors::WHITE, {}}, {44, {0.5f, 0.5f, 0.5f}, {}});
  // The starting text is written by hand to match 0.8, because the value was set without a signal
  // and the handler is connected only further down.
  volume_value_ = area->add<Label>("80 %", 32, GOLD_HI);
  volume_value_->set_align(TextAlign::RIGHT);
  volume_value_->set_custom_minimum_size({110, 0});
  volume_value_->set_valign(VAlign::CENTER);
  volume_value_->set_v_size_flags(SIZE_FILL);
  volume_->value_changed.connect(this, [this](double v) {
    char buf[16];
    // Rounding, not truncation, keeps a value stored a hair under a whole percent from showing one
    // less: 0.35 gives "35 %". The longest text in range, "100 %", fits easily in the 16 bytes.
    std::snprintf(buf, sizeof buf, "%d %%", static_cast<int>(std::lround(v * 100)));
    volume_value_->set_text(buf);
  });

  // Toggle row.
  area = row("Flash blanc à l'impact", "Éclair bref quand un combattant est touché");
  toggle_ = area->add<Button>();
  style_button(toggle_, false, 32);
  toggle_->set_custom_minimum_size({260, 76});
  toggle_->set_toggle_mode(true);
  toggle_->toggled.connect(this, [this](bool on) { set_toggle(on); });
  // The silent call sets the state but does not reach set_toggle(), so the text and colour are set
  // by the explicit call that follows.
  toggle_->set_pressed_no_signal(true);
  set_toggle(true);

  // Chooser row: ◀ value ▶.
  area = row("Qualité des effets", "Étincelles et poussière ; Basse pour un téléphone modeste");
  auto* prev = area->add<Button>("◀");
  style_button(prev, false, 34);
  prev->pressed.connect(this, [this] { step_choice(-1); });
  choice_value_ = area->add<Label>(CHOICES[choice_], 34, GOLD_HI);
  choice_value_->set_align(TextAlign::CENTER);
  choice_value_->set_valign(VAlign::CENTER);
  // The minimum width holds the two arrows in place while words of different lengths pass between
  // them.
  choice_value_->set_custom_minimum_size({300, 0});
  auto* next = area->add<Button>("▶");
  style_button(next, false, 34);
  next->pressed.connect(this, [this] { step_choice(1); });

  // Action row with a primary button, and a disabled one beside it.
  area = row("Remettre l'audio par défaut", "");
  auto* off = area->add<Button>("INDISPONIBLE");
  style_button(off, false, 32);
  off->set_disabled(true);
  auto* reset = area->add<Button>("RÉINITIALISER");
  style_button(reset, true, 32);
  reset->set_custom_minimum_size({300, 76});
  reset->pressed.connect(this, [this] {
    // set_value() is used here and not the silent variant, so that value_changed also brings the
    // percentage label back to "80 %".
    volume_->set_value(0.8);
    status_ = "réinitialisé";
  });

  // Information row.
  area = row("Moteur", "Version du moteur de jeu");
  auto* info = area->add<Label>("Légendes 0.1", 32, GOLD_HI);
  info->set_align(TextAlign::RIGHT);
  info->set_custom_minimum_size({420, 0});

  // Text field row: a pseudo of at most 16 letters, Enter submits.
  area = row("Pseudo", "3 à 16 caractères");
  pseudo_ = area->add<LineEdit>();
  pseudo_->set_placeholder("Ton pseudo");
  pseudo_->set_max_length(16);
  pseudo_->set_font_size(40);
  pseudo_->set_align(TextAlign::CENTER);
  pseudo_->set_custom_minimum_size({520, 84});
  pseudo_->text_submitted.connect(this, [this](const std::string& t) { status_ = "pseudo " + t; });

  // Progress and image row.
  area = row("Téléchargement", "Une barre de progression et une image");
  auto* bar = area->add<ProgressBar>();
  bar->set_range(0, 100);
  bar->set_value(65);
  bar->set_show_percentage(true, 24, colors::WHITE);
  bar->set_custom_minimum_size({360, 40});
  bar->set_v_size_flags(SIZE_SHRINK_CENTER);
  auto* img = area->add<TextureRect>(stripes_image());
  // The picture is 64 x 32 and the control at least 120 x 60, both 2:1, so at that minimum size
  // covering the area crops nothing.
  img->set_stretch(TextureRect::Stretch::KEEP_ASPECT_COVERED);
  img->set_expand(true);
  img->set_custom_minimum_size({120, 60});

  // Picker row: opens a modal overlay.
  area = row("Pays", "Une liste sur un calque modal");
  picker_button_ = area->add<Button>("CHOISIR…");
  style_button(picker_button_, false, 32);
  picker_button_->pressed.connect(this, [this] { open_picker(); });

  // These rows make the page tall enough to scroll; their buttons have no handler.
  for (int i = 1; i <= 4; ++i) {
    auto* a = row("Ligne de remplissage " + std::to_string(i), "Pour faire défiler la page");
    auto* b = a->add<Button>("ACTION");
    style_button(b, false, 32);
  }
}

void GuiDemo::register_scene() {
  SceneRegistry::add(PATH, [] { return std::make_unique<GuiDemo>(); });
}

// Gives the keyboard focus to the first tab. When gui() returns null the page simply starts
// without focus.
void GuiDemo::ready() {
  if (Gui* g = gui()) g->set_focus(tabs_.front());
}

// Adds one panel to page_: texts on the left, which take the spare width, and an empty box on the
// right, which is returned for the caller's controls. An empty hint creates no second label, as in
// the reset row.
HBoxContainer* GuiDemo::row(const std::string& title, const std::string& hint) {
  auto* panel = page_->add<PanelContainer>();
  panel->set_style(StyleBox::flat({0.03f, 0.02f, 0.09f, 0.72f}, {1, 1, 1, 0.08f}, 1, 12, 14));
  panel->set_mouse_filter(MouseFilter::PASS);
  auto* h = panel->add<HBoxContainer>();
  h->set_separation(24);
  auto* texts = h->add<VBoxContainer>();
  texts->set_separation(2);
  texts->set_h_size_flags(SIZE_EXPAND_FILL);
  texts->set_v_size_flags(SIZE_SHRINK_CENTER);
  label(texts, title, 34, colors::WHITE);
  if (!hint.empty()) label(texts, hint, 22, DIM.with_alpha(0.8f));
  auto* area = h->add<HBoxContainer>();
  area->set_separation(16);
  area->set_alignment(BoxContainer::Alignment::END);
  area->set_v_size_flags(SIZE_SHRINK_CENTER);
  return area;
}

// Changes only the look of the button, not its pressed state, so it can be called from the toggled
// handler without looping.
void GuiDemo::set_toggle(bool on) {
  toggle_->set_text(on ? "ACTIVÉ" : "DÉSACTIVÉ");
  toggle_->set_all_font_colors(on ? OK_GREEN : DIM.with_alpha(0.7f));
}

// Moves by d and wraps at both ends. In C++ the remainder of a negative number is negative, hence
// the added 3: from 0 with d = -1, -1 % 3 is -1, plus 3 is 2, "Haute". From 2 with d = 1 the
// result is 0.
void GuiDemo::step_choice(int d) {
  choice_ = ((choice_ + d) % 3 + 3) % 3;
  choice_value_->set_text(CHOICES[choice_]);
}

// Builds the country list on a fresh overlay. Closing first means that at most one picker is
// current, and that picker_ never loses track of an open one.
void GuiDemo::open_picker() {
  close_picker();
  picker_ = add<ModalOverlay>(Color{0, 0, 0, 0.72f});
  picker_->pressed_outside.connect(this, [this] { close_picker(); });
  auto* centre = picker_->add<CenterContainer>();
  centre->set_anchors_preset(Preset::FULL_RECT);
  auto* box = centre->add<PanelContainer>();
  box->set_style(StyleBox::flat({0.04f, 0.05f, 0.16f}, GOLD, 3, 18, 24));
  auto* col = box->add<VBoxContainer>();
  col->set_separation(14);
  col->add<Label>("CHOISIS TON PAYS", 40, GOLD);
  auto* list = col->add<ScrollContainer>();
  list->set_custom_minimum_size({500, 360});
  auto* entries = list->add<VBoxContainer>();
  for (const char* name : {"Non précisé", "Sénégal", "Mali", "Guinée", "Côte d'Ivoire", "Burkina Faso", "Bénin"}) {
    auto* b = entries->add<Button>(name);
    style_button(b, false, 32);
    std::string n = name;
    // The name is captured by value, as the loop variable is gone when the button is pressed.
    // close_picker() runs inside a signal of a button that belongs to the overlay, which is why
    // the overlay is queued for deletion there and not destroyed on the spot.
    b->pressed.connect(this, [this, n] {
      status_ = "pays " + n;
      close_picker();
    });
  }
  auto* close = col->add<Button>("FERMER");
  style_button(close, false, 32);
  close->pressed.connect(this, [this] { close_picker(); });
  // entries holds only the buttons added in the loop, so child 0 is "Non précisé" and the cast to
  // Control is valid.
  if (Gui* g = gui()) g->set_focus(static_cast<Control*>(entries->child(0)));
}

// Shared end of every way out: a country, the close button, a press outside, or a new opening.
// With no picker it does nothing. The pointer is cleared at once, so picker() reads null even
// while the queued node waits to be freed, and a second call returns early. The focus then goes
// back to the button that opened the list.
void GuiDemo::close_picker() {
  if (!picker_) return;
  picker_->queue_free();
  picker_ = nullptr;
  picker_button_->grab_focus();
}

}  // namespace game
