/*
 * Builds and drives a menu laid over the fight, with selectable items on the left and text cards
 * on the right. open_menu() discards the previous widgets, builds new ones from the items, cards
 * and flags set beforehand, and highlights the first item. Hovering and the up and down actions go
 * through select(), clicks and the confirm action through choose(), so mouse and keys share one
 * selection_. Results leave through the chosen and cancelled signals; closing is left to whoever
 * receives them.
 */
#include "game/fight/overlay_menu.h"

#include "engine/core/log.h"
#include "engine/gui/box_container.h"
#include "engine/gui/container.h"
#include "engine/gui/label.h"
#include "engine/gui/modal_overlay.h"
#include "engine/input/input.h"
#include "game/core/ui_kit.h"
#include "game/core/ui_sfx.h"

namespace game::fight {

namespace {

using eng::Control;
using State = eng::Button::State;


constexpr eng::Color NIGHT{0.06f, 0.05f, 0.14f, 0.92f};
constexpr eng::Color INK{0.16f, 0.08f, 0.02f};

}  // namespace

// Processes even while the game is paused, and stays hidden until open_menu() has built something
// to show.
OverlayMenu::OverlayMenu() : eng::CanvasLayer(LAYER, "OverlayMenu") {
  set_process_mode(ProcessMode::ALWAYS);
  set_visible(false);
}

OverlayMenu::~OverlayMenu() = default;

bool OverlayMenu::fires(const char* const* actions, std::size_t n) {
  eng::Input* in = eng::Input::current();
  if (!in) return false;
  // exists() is asked first, so an action the input map lacks is passed over instead of being
  // queried.
  for (std::size_t i = 0; i < n; ++i)
    if (in->exists(actions[i]) && in->is_action_just_pressed(actions[i])) return true;
  return false;
}

void OverlayMenu::play(const char* sound) {
  if (UiSfx* sfx = UiSfx::find()) sfx->play(sound);
}

void OverlayMenu::style_item(eng::Button* b, bool selected) {
  const eng::StyleBox look = selected ? UiKit::box(UiKit::GOLD, UiKit::GOLD_HI, 5, 10, 14)
                                      : UiKit::box(NIGHT, UiKit::GOLD.with_alpha(0.5f), 2, 10, 14);
  // The selection is the only cursor: hovering or pressing never changes the look.
  for (State s : {State::NORMAL, State::HOVER, State::PRESSED, State::HOVER_PRESSED}) b->set_style(s, look);
  b->set_all_font_colors(selected ? INK : UiKit::GOLD);
}

std::unique_ptr<eng::Button> OverlayMenu::make_item(const std::string& label) {
  auto b = UiKit::button(label, false, 38);
  // Without engine focus the buttons cannot hold a second cursor beside selection_, which
  // process() moves itself.
  b->set_focus_mode(Control::FocusMode::NONE);
  b->set_text_align(eng::TextAlign::LEFT);
  b->set_custom_minimum_size({0, 84});
  style_item(b.get(), false);
  return b;
}

Control* OverlayMenu::add_card(Control* parent, const std::string& heading, const std::string& text, int heading_size,
                               int text_size, eng::Label** heading_out, eng::Label** text_out) {
  auto* card = adopt(parent, std::make_unique<eng::PanelContainer>("Card"));
  card->set_style(UiKit::box({0.04f, 0.03f, 0.1f, 0.9f}, UiKit::GOLD.with_alpha(0.35f), 2, 14, 24));
  card->set_mouse_filter(Control::MouseFilter::IGNORE);
  auto* col = adopt(card, std::make_unique<eng::VBoxContainer>("Lines"));
  col->set_separation(8);
  col->set_mouse_filter(Control::MouseFilter::IGNORE);
  auto* h = adopt(col, UiKit::label(heading, heading_size, UiKit::GOLD));
  h->set_name("Heading");
  auto* t = adopt(col, UiKit::label(text, text_size));
  t->set_name("Text");
  // Both outputs are optional: build() asks for them only on the explanation card, whose labels
  // highlight() rewrites later.
  if (heading_out) *heading_out = h;
  if (text_out) *text_out = t;
  return card;
}

eng::Button* OverlayMenu::item_button(int i) const {
  return i >= 0 && i < static_cast<int>(buttons_.size()) ? buttons_[static_cast<std::size_t>(i)] : nullptr;
}

Control* OverlayMenu::dim() const { return dim_; }

std::string OverlayMenu::explanation_heading() const { return explain_heading_ ? explain_heading_->text() : ""; }
std::string OverlayMenu::explanation_text() const { return explain_text_ ? explain_text_->text() : ""; }

void OverlayMenu::clear() {
  // Hidden at once and freed at the end of the frame: a button may be inside its own signal.
  if (dim_) {
    dim_->hide();
    dim_->queue_free();
  }
  // The close button, the items and the explanation labels all live under dim_, so their pointers
  // must be dropped together with it; otherwise highlight() would write to freed widgets.
  dim_ = nullptr;
  close_ = nullptr;
  buttons_.clear();
  explain_heading_ = explain_text_ = nullptr;
}

void OverlayMenu::open_menu() {
  clear();
  selection_ = 0;
  if (items.empty()) {
    // Nothing to select: an empty menu would trap the player over the fight.
    eng::log_error("OverlayMenu", "open_menu without items; the menu stays closed");
    open_ = false;
    set_visible(false);
    return;
  }
  build();
  open_ = true;
  set_visible(true);
  highlight();
}

// Only hides the menu: the widgets stay until the next open_menu() clears them. With open_ false,
// clicks, hovering and polled actions have no effect meanwhile.
void OverlayMenu::close_menu() {
  open_ = false;
  set_visible(false);
}

void OverlayMenu::build() {
  dim_ = add<eng::ModalOverlay>(DIM_COLOR, "Dim");
  if (allow_cancel) {
    close_ = adopt(dim_, UiKit::close_button([this] {
      if (open_) cancelled.emit();
    }));
    // On a 1920 wide layout this gives x = 1796, leaving 48 free at the right edge as at the top.
    close_->set_position({1920 - 76 - 48, 48});
    close_->set_size({76, 76});
  }
  auto* left = adopt(dim_, std::make_unique<eng::VBoxContainer>("Items"));
  left->set_position({140, 150});
  left->set_size({760, 800});
  left->set_separation(16);
  adopt(left, UiKit::label(title, 84, UiKit::GOLD, eng::TextAlign::LEFT, true))->set_name("Title");
  if (!subtitle.empty()) adopt(left, UiKit::label(subtitle, 36, eng::colors::WHITE, eng::TextAlign::LEFT, true))->set_name("Subtitle");
  adopt(left, std::make_unique<Control>("Gap"))->set_custom_minimum_size({0, 24});
  for (std::size_t i = 0; i < items.size(); ++i) {
    auto* b = adopt(left, make_item(items[i].first));
    // Captured by value, since i changes with the loop. Buttons are added in item order, so one
    // index serves buttons_, items and the chosen signal.
    const int index = static_cast<int>(i);
    b->pressed.connect(b, [this, index] { choose(index); });
    b->mouse_entered.connect(b, [this, index] {
      // Entering the item already selected is ignored, so the move sound plays only on a real
      // change.
      if (open_ && index != selection_) select(index, true);
    });
    buttons_.push_back(b);
  }
  auto* right = adopt(dim_, std::make_unique<eng::VBoxContainer>("Cards"));
  right->set_position({1000, 220});
  right->set_size({780, 760});
  right->set_separation(24);
  right->set_mouse_filter(Control::MouseFilter::IGNORE);
  // Created empty; highlight() fills it once open_menu() has finished building.
  if (show_explanation) add_card(right, "", "", 34, 30, &explain_heading_, &explain_text_);
  for (const auto& [heading, text] : cards) add_card(right, heading, text, 24, 44);
}

// Expects an index already in range: process() wraps it and the hover handler passes a button's
// own.
void OverlayMenu::select(int i, bool sound) {
  selection_ = i;
  if (sound) play("move");
  highlight();
}

void OverlayMenu::highlight() {
  for (std::size_t i = 0; i < buttons_.size(); ++i) style_item(buttons_[i], static_cast<int>(i) == selection_);
  // The explanation labels are null when show_explanation was off; the buttons above are restyled
  // either way.
  if (!explain_heading_ || selection_ < 0 || selection_ >= static_cast<int>(items.size())) return;
  const auto& item = items[static_cast<std::size_t>(selection_)];
  explain_heading_->set_text(item.first);
  explain_text_->set_text(item.second);
}

// Clicks and the confirm action both arrive here, and a closed menu or a bad index is dropped
// silently. The emit comes last, so nothing of the menu is read after a handler has closed or
// rebuilt it.
void OverlayMenu::choose(int i) {
  if (!open_ || i < 0 || i >= static_cast<int>(buttons_.size())) return;
  play("confirm");
  chosen.emit(i);
}

void OverlayMenu::process(double /*delta*/) {
  if (!open_ || buttons_.empty()) return;
  const int n = static_cast<int>(buttons_.size());
  // Wraps at both ends: with 4 items, down from 3 gives 0 and up from 0 gives (0 + 4 - 1) % 4 = 3.
  // Adding n first matters because -1 % 4 is -1 in C++. The else chain lets one action through per
  // frame, with down first.
  if (fires(DOWN)) select((selection_ + 1) % n, true);
  else if (fires(UP)) select((selection_ + n - 1) % n, true);
  else if (fires(OK)) choose(selection_);
  else if (allow_cancel && fires(BACK)) cancelled.emit();
}

}  // namespace game::fight
