/*
 * Lets the player edit an online profile through a working copy (the name field, p_country,
 * p_avatar and p_char) and sends that copy to the shared account client on save. Entering the tree
 * builds the controls, loads the copy from the client's profile, then refresh pushes it into the
 * labels and buttons; the avatar arrows and pickers change the copy and refresh again. Sign-in,
 * saving and Google linking run as coroutines that report through _status, while _saving and
 * _google_busy disable their buttons. _touched marks player edits so that a late sign-in reply
 * does not overwrite them. Leaving happens once and resets the static opening parameters.
 */
#include "game/online/profile_screen.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "engine/core/input_event.h"
#include "engine/core/scene_tree.h"
#include "engine/core/utf8.h"
#include "engine/gui/box_container.h"
#include "engine/gui/canvas_painter.h"
#include "engine/gui/container.h"
#include "engine/gui/grid_container.h"
#include "engine/gui/gui.h"
#include "engine/gui/label.h"
#include "engine/gui/line_edit.h"
#include "engine/gui/scroll_container.h"
#include "engine/gui/text_measure.h"
#include "engine/io/json_util.h"
#include "engine/os/os.h"
#include "engine/render/renderer.h"
#include "game/core/avatar_art.h"
#include "game/core/flag_art.h"
#include "game/core/palette.h"
#include "game/core/ui_kit.h"
#include "game/core/ui_sfx.h"
#include "game/online/account_client.h"
#include "protocol/protocol.h"

namespace game {

namespace {

namespace ju = eng::json_util;
namespace wire = protocol::api::field;
namespace prof_key = protocol::api::profile;
namespace google = protocol::api::google;
using State = eng::Button::State;

constexpr int SC_ESCAPE = 41;
constexpr eng::Color GOLD = game::palette::GOLD;
constexpr eng::Color LIGHT_GOLD{1.0f, 0.95f, 0.7f};
constexpr eng::Color DIM{0.78f, 0.78f, 0.84f};
constexpr eng::Color NAVY{0.04f, 0.05f, 0.16f};

eng::StyleBox rounded(eng::Color bg, eng::Color border, int width) {
  eng::StyleBox s = eng::StyleBox::flat(bg, border, width, 18, 0);
  s.set_margins(24, 6);
  s.shadow = eng::Color{0, 0, 0, 0.45f};
  s.shadow_size = 10;
  return s;
}

// The screen's button look: gold darkened for the primary one, navy with gold elsewhere; a
// little lighter when hovered, darker when pressed, faded when disabled.
void style(eng::Button* b, bool primary) {
  const eng::Color base = primary ? GOLD.darkened(0.2f) : NAVY.with_alpha(0.88f);
  const eng::Color edge = primary ? GOLD.darkened(0.2f) : GOLD.with_alpha(0.6f);
  b->set_style(State::NORMAL, rounded(base, edge, 2));
  b->set_style(State::HOVER, rounded(base.lightened(0.12f), GOLD, 3));
  b->set_style(State::PRESSED, rounded(base.darkened(0.15f), LIGHT_GOLD, 3));
  b->set_style(State::HOVER_PRESSED, rounded(base.darkened(0.15f), LIGHT_GOLD, 3));
  b->set_style(State::DISABLED, rounded(base.with_alpha(0.4f), GOLD.with_alpha(0.15f), 1));
  const eng::Color ink = primary ? NAVY : GOLD;
  for (State s : {State::NORMAL, State::HOVER, State::PRESSED, State::HOVER_PRESSED}) b->set_font_color(s, ink);
  b->set_font_color(State::DISABLED, ink.with_alpha(0.4f));
  // No button takes the focus, so save and open_picker have to release the name field's focus
  // themselves.
  b->set_focus_mode(eng::Control::FocusMode::NONE);
}

// Creates and styles a button of type B, then hands ownership to the parent. The returned pointer
// does not own the button, so the members that keep it are valid only as long as the control tree
// is.
template <class B>
B* button(eng::Control* parent, const std::string& text, bool primary, int size, eng::Vec2 min) {
  auto b = std::make_unique<B>();
  b->set_text(text);
  b->set_font_size(size);
  style(b.get(), primary);
  b->set_custom_minimum_size(min);
  return eng::adopt(parent, std::move(b));
}

// Gives the canvas behind the painter, or null when the painter is not a canvas one. Callers must
// handle null: the avatar falls back to a plain circle and the flag is left out.
eng::Canvas* canvas_of(eng::GuiPainter& painter) {
  auto* cp = dynamic_cast<eng::CanvasPainter*>(&painter);
  return cp ? &cp->canvas() : nullptr;
}

}  // namespace

// --- drawn controls --------------------------------------------------------------------------

void AvatarView::paint(eng::GuiPainter& painter) {
  const eng::Rect2 r = global_rect();
  // The circle keeps 10 units clear of the smaller side: a 400 x 400 view gives a radius of 190. A
  // side of 20 or less leaves nothing to draw.
  const float radius = std::min(r.w, r.h) / 2 - 10;
  if (radius <= 0) return;
  if (eng::Canvas* c = canvas_of(painter)) AvatarArt::draw(*c, {r.x + r.w / 2, r.y + r.h / 2}, radius, index);
  else painter.circle(r.center(), radius, NAVY);
}

void PickButton::paint(eng::GuiPainter& painter) {
  eng::Button::paint(painter);  // the box; the text is ours
  const eng::Rect2 r = global_rect();
  const float inset = 28;
  float x = r.x + inset;
  if (show_flag) {
    const eng::Rect2 box{x, r.y + (r.h - 48) / 2, 64, 48};
    if (eng::Canvas* c = canvas_of(painter)) FlagArt::draw(*c, {box.x, box.y, box.w, box.h}, flag_code);
    // The text starts 88 further right when a flag is shown: 64 for the flag and 24 of gap. The
    // room is kept even if the flag itself could not be drawn.
    x += 88;
  }
  const int size = 38;
  const eng::TextMeasure& m = eng::TextMeasure::current();
  // Room left for the text: the button's width less its start offset and 70 reserved on the right,
  // where the arrow goes. A 500 wide entry with a flag starts its text at 28 + 88 = 116, so 500 -
  // 70 - 116 = 314 remain.
  const float limit = r.w - inset - 70 - (x - r.x - inset);
  std::string shown = caption;
  if (m.width(shown, size) > limit) {
    // The caption is shortened by whole code points, since cutting bytes could split an accented
    // letter. The ellipsis is measured with the text at each step, and if nothing fits it is shown
    // alone.
    std::u32string cps = eng::utf8::decode(caption);
    while (!cps.empty() && m.width(eng::utf8::encode(cps) + "…", size) > limit) cps.pop_back();
    shown = eng::utf8::encode(cps) + "…";
  }
  const float baseline = r.y + r.h / 2 + m.ascent(size) / 2 - 4;
  painter.text({x, baseline}, shown, size, eng::colors::WHITE);
  if (arrow) painter.text({r.right() - 56, r.y + r.h / 2 + m.ascent(28) / 2 - 2}, "▼", 28, GOLD);
}

// --- screen ----------------------------------------------------------------------------------

const std::array<std::pair<const char*, const char*>, 5> ProfileScreen::FAVORITES = {{
    {"", "Aucun"},
    {"korbelam", "Kor Belam"},
    {"samilore", "Samilore"},
    {"dulvaran", "Dulvaran"},
    {"marekoba", "Marekoba"},
}};

ProfileScreen::ProfileScreen() : eng::ModalOverlay(eng::colors::TRANSPARENT, "ProfileScreen") {}
ProfileScreen::~ProfileScreen() = default;

void ProfileScreen::register_scene() {
  // Makes repeated calls harmless: the scene is added the first time only.
  if (eng::SceneRegistry::has(PATH)) return;
  eng::SceneRegistry::add(PATH, [] {
    auto root = std::make_unique<eng::Node>("Profile");
    root->add<ProfileScreen>();
    return root;
  });
}

// Both the empty key and a key missing from the table give the first entry's label, "Aucun", so an
// unknown favourite from the server still shows as text.
std::string ProfileScreen::favorite_label(const std::string& key) {
  for (const auto& [k, label] : FAVORITES)
    if (key == k) return label;
  return FAVORITES[0].second;
}

// Works on code points, so an accented letter counts as one character. "Zoé!" gives {"Zoé", 1};
// the count is what on_name_changed uses to move the caret back.
std::pair<std::string, int> ProfileScreen::filter_name(const std::string& text) {
  const std::u32string cps = eng::utf8::decode(text);
  std::u32string kept;
  int removed = 0;
  for (char32_t c : cps) {
    if (eng::utf8::is_letter(c) || eng::utf8::is_number(c) || c == U'_' || c == U'-' || c == U' ') kept.push_back(c);
    else ++removed;
  }
  return {eng::utf8::encode(kept), removed};
}

std::string ProfileScreen::stats_text(long long m, long long w) {
  // Zero or negative matches give the fixed sentence, whatever the wins are. Otherwise each noun
  // takes its plural from 2 up: 12 and 1 give "12 combats en ligne · 1 victoire".
  if (m <= 0) return NO_FIGHTS;
  char buf[128];
  std::snprintf(buf, sizeof buf, "%lld combat%s en ligne · %lld victoire%s", m, m > 1 ? "s" : "", w, w > 1 ? "s" : "");
  return buf;
}

void ProfileScreen::sound(const char* name) const {
  if (UiSfx* s = UiSfx::find()) s->play(name);
}

void ProfileScreen::enter_tree() {
  // The controls are built once per screen object; entering the tree again does nothing.
  if (built_) return;
  built_ = true;
  // The static flag is copied before build, which chooses its texts and hides the back button from
  // first_. leave clears the static, so the rest of the screen must read the copy.
  first_ = first_run;
  if (eng::Renderer* r = eng::Renderer::current()) {
    r->view().set_mode(eng::DesignView::Mode::EXPAND);
    // Remembers that this screen changed the view mode, so that exit_tree puts KEEP back only in
    // that case.
    expanded_ = true;
  }
  if (UiSfx* s = UiSfx::find()) s->menu_music(true);
  // The order matters: load_working_copy writes into the name field that build creates, and
  // refresh shows the values just loaded.
  build();
  load_working_copy();
  refresh();
  // Without a profile the sign-in starts by itself. The screen is already filled by then, so the
  // player can edit while the request runs.
  if (!OnlineAccount::shared().has_profile()) sign_in();
  if (!eng::os::has_feature("touchscreen"))
    if (eng::Gui* g = gui()) g->set_focus(name_);
}

void ProfileScreen::exit_tree() {
  if (expanded_) {
    if (eng::Renderer* r = eng::Renderer::current()) r->view().set_mode(eng::DesignView::Mode::KEEP);
    expanded_ = false;
  }
  eng::ModalOverlay::exit_tree();
}

// Creates the whole control tree and connects its signals. Texts that depend on the profile start
// empty and are filled by refresh, which needs the pointers stored here.
void ProfileScreen::build() {
  eng::GuiImage art;
  if (eng::texture_exists(ART)) art = eng::gui_image(eng::load_texture(ART));
  UiKit::backdrop(this, art, 0.66f);

  auto* frame = add<eng::MarginContainer>("Frame");
  frame->set_anchors_preset(Preset::FULL_RECT);
  frame->set_margins(60, 34, 60, 34);
  frame->set_mouse_filter(MouseFilter::IGNORE);
  auto* page = frame->add<eng::VBoxContainer>("Page");
  page->set_separation(20);

  auto* head = page->add<eng::HBoxContainer>("Head");
  back_ = button<eng::Button>(head, "◀  RETOUR", false, 32, {250, 84});
  back_->set_name("Back");
  back_->pressed.connect(this, [this] {
    sound("back");
    leave();
  });
  title_ = eng::adopt(head, UiKit::label(first_ ? "CRÉE TON PROFIL" : "MON PROFIL", 64, GOLD, eng::TextAlign::CENTER));
  title_->set_outline(10, eng::colors::BLACK);
  title_->set_h_size_flags(SIZE_EXPAND_FILL);
  // An empty control the size of the back button balances it on the right, so the expanding title
  // is centred on the page and not just in the space left over.
  auto* spacer = head->add<eng::Control>("Spacer");
  spacer->set_custom_minimum_size({250, 84});
  spacer->set_mouse_filter(MouseFilter::IGNORE);
  if (first_) {
    // Keeps its room so the title stays centred, but is not there for the player.
    back_->set_modulate(eng::colors::TRANSPARENT);
    back_->set_mouse_filter(MouseFilter::IGNORE);
    back_->set_disabled(true);
  }

  auto* centre = page->add<eng::CenterContainer>("Centre");
  centre->set_v_size_flags(SIZE_EXPAND_FILL);
  centre->set_mouse_filter(MouseFilter::IGNORE);
  auto* body = centre->add<eng::HBoxContainer>("Body");
  body->set_separation(90);

  auto* left = body->add<eng::VBoxContainer>("Left");
  left->set_separation(16);
  auto* carousel = left->add<eng::HBoxContainer>("Carousel");
  carousel->set_separation(12);
  prev_ = button<eng::Button>(carousel, "◀", false, 40, {84, 84});
  prev_->set_name("Prev");
  prev_->set_v_size_flags(SIZE_SHRINK_CENTER);
  prev_->pressed.connect(this, [this] { step_avatar(-1); });
  avatar_ = carousel->add<AvatarView>();
  avatar_->set_custom_minimum_size({400, 400});
  next_ = button<eng::Button>(carousel, "▶", false, 40, {84, 84});
  next_->set_name("Next");
  next_->set_v_size_flags(SIZE_SHRINK_CENTER);
  next_->pressed.connect(this, [this] { step_avatar(1); });
  avatar_label_ = eng::adopt(left, UiKit::label("", 36, LIGHT_GOLD, eng::TextAlign::CENTER));
  stats_ = eng::adopt(left, UiKit::label("", 28, DIM, eng::TextAlign::CENTER));
  // The record is hidden in first-run mode.
  stats_->set_visible(!first_);

  auto* right = body->add<eng::VBoxContainer>("Right");
  right->set_separation(16);
  right->set_custom_minimum_size({760, 0});
  name_ = right->add<eng::LineEdit>("Name");
  name_->set_placeholder("Ton pseudo");
  name_->set_max_length(NAME_MAX_CHARS);
  name_->set_align(eng::TextAlign::CENTER);
  name_->set_font_size(56);
  name_->set_custom_minimum_size({0, 112});
  name_->set_colors(eng::colors::WHITE, DIM.with_alpha(0.6f), GOLD, GOLD.with_alpha(0.35f));
  name_->set_styles(eng::StyleBox::flat(NAVY, GOLD.with_alpha(0.55f), 2, 18, 16),
                    eng::StyleBox::flat(NAVY, GOLD, 4, 18, 16));
  name_->text_changed.connect(this, [this](const std::string& t) { on_name_changed(t); });
  // Submitting the name field takes the same path as the main button, with the same checks.
  name_->text_submitted.connect(this, [this](const std::string&) { save(); });
  country_ = button<PickButton>(right, "", false, 38, {0, 96});
  country_->set_name("Country");
  country_->show_flag = true;
  country_->pressed.connect(this, [this] { open_picker(true); });
  favorite_ = button<PickButton>(right, "", false, 38, {0, 96});
  favorite_->set_name("Favorite");
  favorite_->pressed.connect(this, [this] { open_picker(false); });
  main_ = button<eng::Button>(right, first_ ? "COMMENCER" : "ENREGISTRER", true, 42, {0, 112});
  main_->set_name("Save");
  main_->pressed.connect(this, [this] { save(); });
  google_ = button<eng::Button>(right, GOOGLE_SIGN_IN, false, 30, {0, 84});
  google_->set_name("Google");
  google_->pressed.connect(this, [this] { google_link(); });
  status_label_ = eng::adopt(right, UiKit::label("", 28, DIM, eng::TextAlign::CENTER));
  status_label_->set_autowrap(true);
  later_ = button<eng::Button>(right, "PLUS TARD", false, 30, {0, 72});
  later_->set_name("Later");
  later_->pressed.connect(this, [this] { leave(); });
}

void ProfileScreen::load_working_copy() {
  const OnlineAccount& acc = OnlineAccount::shared();
  const nlohmann::json& p = acc.profile;
  // filtering_ makes on_name_changed ignore this write. Otherwise a change signal from set_text
  // would set _touched as if the player had typed, and the reload after sign-in would be skipped.
  filtering_ = true;
  // In first-run mode the field stays empty until the account says the profile is done, so a name
  // already in the profile is not offered as the player's choice.
  name_->set_text(first_ && !acc.profile_done ? "" : ju::get_text(p, prof_key::NAME, ""));
  name_->set_caret(name_->length());
  filtering_ = false;
  p_country = ju::get_text(p, prof_key::COUNTRY, "");
  p_avatar = AvatarArt::wrap(acc.player_avatar());
  p_char = ju::get_text(p, prof_key::FAV_CHAR, "");
}

// "PLUS TARD" needs first-run mode, no profile and a status other than the connecting one, which
// is the state a failed sign-in leaves. It stays hidden during the attempt, and input uses the
// same test for the back key.
bool ProfileScreen::later_visible() const {
  return first_ && !OnlineAccount::shared().has_profile() && !_status.empty() && _status != CONNECTING;
}

void ProfileScreen::refresh() {
  // The control pointers are null until build has run, so an earlier call must stop here.
  if (!built_) return;
  const OnlineAccount& acc = OnlineAccount::shared();
  avatar_->index = p_avatar;
  avatar_label_->set_text(AvatarArt::label(p_avatar));
  stats_->set_text(stats_text(ju::get_int(acc.profile, prof_key::MATCHES, 0), ju::get_int(acc.profile, prof_key::WINS, 0)));
  country_->caption = FlagArt::country_name(p_country);
  country_->flag_code = p_country;
  favorite_->caption = "Favori : " + favorite_label(p_char);
  // An empty status falls back to the hint in first-run mode only; a message from sign-in, saving
  // or Google takes its place.
  status_label_->set_text(_status.empty() && first_ ? FIRST_RUN_HINT : _status);
  later_->set_visible(later_visible());
  const bool linked = !acc.google_email.empty();
  google_->set_text(linked ? GOOGLE_LINKED + acc.google_email : GOOGLE_SIGN_IN);
  // Once an address is linked the button only displays it and can't be pressed again from here.
  google_->set_disabled(_google_busy || linked);
  main_->set_disabled(_saving);
}

void ProfileScreen::on_name_changed(const std::string& text) {
  // Skips the change caused by the code's own set_text, in the filter below as well as in
  // load_working_copy.
  if (filtering_) return;
  _touched = true;
  auto [clean, removed] = filter_name(text);
  if (removed > 0) {
    const int caret = name_->caret();
    filtering_ = true;
    name_->set_text(clean);
    // Setting the text can move the caret, so it is put back, less the characters removed. Typing
    // "!" after "ab" gives "ab!" with the caret at 3; the text becomes "ab" and the caret 2. The
    // floor keeps it from going negative.
    name_->set_caret(std::max(0, caret - removed));
    filtering_ = false;
  }
}

void ProfileScreen::step_avatar(int by) {
  p_avatar = AvatarArt::wrap(p_avatar + by);
  // Counts as an edit, so a sign-in that finishes later keeps the chosen avatar.
  _touched = true;
  sound("move");
  refresh();
}

void ProfileScreen::open_picker(bool countries) {
  // Drops a picker that is already open, so picker_ never has to track two overlays.
  close_picker();
  sound("confirm");
  // Takes the focus off the name field so that keys don't go on typing into it behind the overlay.
  if (eng::Gui* g = gui(); g && g->focus_owner() == name_) name_->release_focus();
  auto overlay = std::make_unique<eng::ModalOverlay>(eng::Color{0, 0, 0, 0.72f}, "Picker");
  overlay->set_anchors_preset(Preset::FULL_RECT);
  overlay->pressed_outside.connect(this, [this] { close_picker(); });
  auto* centre = overlay->add<eng::CenterContainer>("Centre");
  centre->set_anchors_preset(Preset::FULL_RECT);
  centre->set_mouse_filter(MouseFilter::IGNORE);
  auto* panel = centre->add<eng::PanelContainer>("Panel");
  panel->set_style(eng::StyleBox::flat(NAVY.with_alpha(0.97f), GOLD, 3, 22, 28));
  auto* box = panel->add<eng::VBoxContainer>("Box");
  box->set_separation(18);
  eng::adopt(box, UiKit::label(countries ? "CHOISIS TON PAYS" : "COMBATTANT FAVORI", 40, GOLD, eng::TextAlign::CENTER));
  const int columns = countries ? 2 : 1;
  const int entries = countries ? static_cast<int>(FlagArt::LIST.size()) : static_cast<int>(FAVORITES.size());
  const float w = static_cast<float>(columns) * 500 + static_cast<float>(columns - 1) * 14;
  // Each row takes 90: a 78 high button and 12 of separation. The five favourites in one column
  // give 450; a longer list stops at 720, eight rows, and scrolls.
  const float h = std::min(static_cast<float>(entries) / static_cast<float>(columns) * 90, 720.0f);
  auto* scroll = box->add<eng::ScrollContainer>("Scroll");
  scroll->set_custom_minimum_size({w, h});
  scroll->set_bar_styles(UiKit::box({1, 1, 1, 0.06f}, eng::colors::TRANSPARENT, 0, 5),
                         UiKit::box(GOLD.with_alpha(0.7f), eng::colors::TRANSPARENT, 0, 5));
  auto* grid = scroll->add<eng::GridContainer>(columns, "Grid");
  grid->set_separation(14, 12);
  for (int i = 0; i < entries; ++i) {
    const std::string code = countries ? FlagArt::LIST[static_cast<std::size_t>(i)].code
                                       : FAVORITES[static_cast<std::size_t>(i)].first;
    // The entry matching the working copy gets the primary look, which marks the present choice.
    const bool current = code == (countries ? p_country : p_char);
    auto* b = button<PickButton>(grid, "", current, 38, {500, 78});
    b->set_name("Entry" + std::to_string(i));
    b->arrow = false;
    b->show_flag = countries;
    b->flag_code = code;
    b->caption = countries ? FlagArt::LIST[static_cast<std::size_t>(i)].name : FAVORITES[static_cast<std::size_t>(i)].second;
    // The code is captured by value because the loop variable is gone when the button is pressed.
    // It is also read after close_picker, from a handler owned by a button inside that overlay, so
    // the overlay must outlive the handler; close_picker queues the deletion for this reason to
    // hold.
    b->pressed.connect(this, [this, countries, code] {
      sound("confirm");
      close_picker();
      (countries ? p_country : p_char) = code;
      _touched = true;
      refresh();
    });
  }
  auto* close = button<eng::Button>(box, "FERMER", false, 32, {0, 76});
  close->set_name("Close");
  close->pressed.connect(this, [this] {
    sound("back");
    close_picker();
  });
  // The screen owns the overlay; picker_ only refers to it and also serves as the "picker open"
  // flag.
  picker_ = eng::adopt(this, std::move(overlay));
}

void ProfileScreen::close_picker() {
  if (!picker_) return;
  picker_->queue_free();
  // Cleared at once, though the overlay is only queued for deletion, so that input and a second
  // close no longer see it.
  picker_ = nullptr;
}

void ProfileScreen::input(eng::InputEvent& e) {
  if (left_ || !(e.is_key_press(SC_ESCAPE) || is_action(e, "ui_cancel"))) return;
  // The key is consumed even when nothing follows, as in first-run mode while "PLUS TARD" is
  // hidden. An open picker is closed first; leaving the screen takes another press.
  e.handled = true;
  if (picker_) close_picker();
  // Offline, "PLUS TARD" is the only way on, and it takes no focus: the back key does the same
  // so a player with only a keyboard or a pad is not held on this screen.
  else if (!first_ || later_visible()) leave();
}

void ProfileScreen::sign_in() { start(run_sign_in()); }

eng::Task<void> ProfileScreen::run_sign_in() {
  OnlineAccount& acc = OnlineAccount::shared();
  _status = CONNECTING;
  refresh();
  // login returns an empty string on success and otherwise the message to show, so _status doubles
  // as the result tested below.
  _status = co_await acc.login(tree());
  // The reply may bring a profile the screen did not have at entry. It is loaded only if the
  // player has changed nothing in the meantime.
  if (!_touched) load_working_copy();
  refresh();
  if (_status.empty()) {
    co_await acc.google_info(tree());
    refresh();
  }
}

void ProfileScreen::save() {
  OnlineAccount& acc = OnlineAccount::shared();
  // There is nothing to update without a profile, so the button retries the sign-in instead. The
  // edits stay in the working copy, and the player presses again to save them.
  if (!acc.has_profile()) {
    sign_in();
    return;
  }
  std::string name = name_->text();
  const auto first = name.find_first_not_of(' ');
  // Trims spaces at both ends; inner ones stay. "  ab " has its first letter at 2 and its last at
  // 3, so substr(2, 2) gives "ab". A name made of spaces becomes empty and fails the length check.
  name = first == std::string::npos ? "" : name.substr(first, name.find_last_not_of(' ') - first + 1);
  // The length is counted in characters after trimming, so neither padding nor multi-byte letters
  // help a short name through.
  if (static_cast<int>(eng::utf8::length(name)) < NAME_MIN_CHARS) {
    char buf[96];
    std::snprintf(buf, sizeof buf, TOO_SHORT, NAME_MIN_CHARS);
    _status = buf;
    refresh();
    if (eng::Gui* g = gui()) g->set_focus(name_);
    return;
  }
  if (_saving) return;
  // Set before the coroutine starts, so a second press or submit during the request sends nothing
  // more.
  _saving = true;
  name_->release_focus();
  refresh();
  start(run_save(std::move(name)));
}

// The name is taken by value: the coroutine keeps its own copy across the wait, when save's local
// variable no longer exists.
eng::Task<void> ProfileScreen::run_save(std::string name) {
  OnlineAccount& acc = OnlineAccount::shared();
  nlohmann::json fields = nlohmann::json::object();
  fields[prof_key::NAME] = name;
  fields[prof_key::COUNTRY] = p_country;
  fields[prof_key::AVATAR] = p_avatar;
  fields[prof_key::FAV_CHAR] = p_char;
  const std::string why = co_await acc.update_profile(tree(), std::move(fields));
  // Cleared before the result is examined, so that on failure refresh enables the button again and
  // the player can retry with the edits intact.
  _saving = false;
  if (!why.empty()) {
    _status = why;
    refresh();
    co_return;
  }
  sound("confirm");
  leave();
}

void ProfileScreen::google_link() {
  if (_google_busy) return;
  _google_busy = true;
  _status = OPENING;
  refresh();
  start(run_google());
}

eng::Task<void> ProfileScreen::run_google() {
  OnlineAccount& acc = OnlineAccount::shared();
  const nlohmann::json started = co_await acc.google_start(tree());
  const std::string url = ju::get_text(started, "url", "");
  const std::string state = ju::get_text(started, "state", "");
  // An error in the reply, a missing address and a browser that does not open all end here. The
  // reply's own message is preferred; the general one covers the cases without any.
  if (ju::find(started, "error") || url.empty() || !OnlineAccount::open_in_browser(url)) {
    const std::string error = ju::get_text(started, "error", "");
    _status = error.empty() ? IMPOSSIBLE : error;
    _google_busy = false;
    refresh();
    co_return;
  }
  _status = IN_BROWSER;
  refresh();
  // Asks for the result at most 150 times, 2 seconds apart, so for at least 300 seconds. The wait
  // counts real time, and nothing is polled before the first 2 seconds have passed.
  for (int i = 0; i < 150; ++i) {
    co_await eng::wait_seconds(2.0, /*real_time=*/true);
    // The player may have left during the wait; the screen is then no longer updated and polling
    // stops.
    if (left_) co_return;
    const nlohmann::json r = co_await acc.google_poll(tree(), state);
    const std::string s = ju::get_text(r, wire::STATUS, "");
    if (s == google::PENDING) continue;
    if (s == google::DONE) {
      acc.google_apply(r);
      // The linked account's profile replaces the working copy, unsaved edits included, so the
      // edit mark is cleared with it.
      _touched = false;
      load_working_copy();
      if (ju::get_text(r, wire::HOW, "") == google::RESTORED) _status = "Profil retrouvé : " + acc.player_name();
      else _status = "Compte Google lié (" + ju::get_text(r, wire::EMAIL, "") + ").";
    } else {
      _status = REFUSED;
    }
    break;
  }
  _google_busy = false;
  refresh();
}

void ProfileScreen::leave() {
  if (left_) return;
  // Set first, so that a second call, such as a back press after a successful save, can't change
  // the scene twice.
  left_ = true;
  // The target must be read before return_scene is reset below. First-run mode goes to the main
  // menu whatever the caller set.
  const std::string target = first_ ? MAIN_MENU : return_scene;
  first_run = false;
  return_scene = MAIN_MENU;
  if (tree()) tree()->change_scene(target);
}

}  // namespace game
