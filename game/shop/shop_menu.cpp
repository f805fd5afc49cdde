/*
 * Runs the showcase from one list, slots_, which _rebuild() derives from the tab, filters, page
 * and selected icon. Keys and pads are polled in process(), pointer and wheel events arrive
 * through input(), and both end in the same actions: moving the focus, changing tab or page, or
 * _activate(). focus_ and last_item_ are indices into slots_, so a change to the state behind the
 * list has to be followed by _rebuild(). An open dialog takes input first, and once leaving_ is
 * set input is ignored. Pictures are cached until the tab, page or filter changes.
 */
#include "game/shop/shop_menu.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

#include "engine/core/input_event.h"
#include "engine/core/scene_tree.h"
#include "engine/input/input.h"
#include "engine/input/input_binding.h"
#include "game/core/avatar_art.h"
#include "game/core/ui_sfx.h"

namespace game {

namespace {

using namespace shop_layout;

// Physical keys in the platform's scancode numbering; Q and E by their US-layout positions.
constexpr int SC_ENTER = 40, SC_ESCAPE = 41, SC_Q = 20, SC_E = 8;

eng::Vec2 centre(const Box& b) { return {(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2}; }
// Edges count as inside, so two boxes that share an edge both hold a point on it; slot_at()
// settles which one wins.
bool holds(const Box& b, eng::Vec2 p) { return p.x >= b.x0 && p.x <= b.x1 && p.y >= b.y0 && p.y <= b.y1; }

// Upper case of an avatar label: ASCII letters and the accented small letters French uses.
std::string upper(const std::string& s) {
  // In UTF-8 each of these letters takes two bytes, which a byte-wise toupper cannot convert, so
  // they are matched as whole strings first.
  static const std::pair<const char*, const char*> accents[] = {
      {"é", "É"}, {"è", "È"}, {"ê", "Ê"}, {"ë", "Ë"}, {"à", "À"}, {"â", "Â"}, {"ä", "Ä"}, {"î", "Î"}, {"ï", "Ï"},
      {"ô", "Ô"}, {"ö", "Ö"}, {"ù", "Ù"}, {"û", "Û"}, {"ü", "Ü"}, {"ç", "Ç"}, {"á", "Á"}, {"í", "Í"}, {"ó", "Ó"},
      {"ú", "Ú"}, {"œ", "Œ"}, {"æ", "Æ"}};
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    bool done = false;
    for (const auto& [lo, up] : accents) {
      const std::size_t n = std::char_traits<char>::length(lo);
      if (s.compare(i, n, lo) == 0) {
        out += up;
        i += n;
        done = true;
        break;
      }
    }
    if (done) continue;
    // The cast matters: std::toupper is undefined for a negative char, which a UTF-8 byte can be.
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(s[i])));
    ++i;
  }
  return out;
}

ShopSlot slot_of(ShopSlot::Kind kind, const Box& r) {
  ShopSlot s;
  s.kind = kind;
  s.rect = r;
  return s;
}

// icon_index keeps its default of -1 here; _rebuild() sets it for icon cards, and that is how they
// are told from other cards.
ShopSlot card_slot(const ShopItem& item, const CardLayout& l) {
  ShopSlot s = slot_of(ShopSlot::Kind::ITEM, l.rect);
  s.item = item;
  s.img = l.picture();
  s.pill = l.pill;
  return s;
}

}  // namespace

ShopMenu::ShopMenu() : eng::Node2D("ShopMenu") {}
ShopMenu::~ShopMenu() = default;

void ShopMenu::register_scene() {
  // The check makes a repeated call harmless.
  if (!eng::SceneRegistry::has(PATH)) eng::SceneRegistry::add(PATH, [] { return std::make_unique<ShopMenu>(); });
}

// ---- catalogue lists ----

std::vector<ShopItem> ShopMenu::characters(int filter) {
  std::vector<ShopItem> out;
  for (const ShopData::CharacterRow& row : ShopData::CHARACTERS) {
    ShopItem it = ShopData::item_of(row);
    // Filter 1 keeps what the player does not own: 15 of the 19 rows. Any other value keeps them
    // all.
    if (filter == 1 && ShopData::status_of(it) == ShopData::Status::OWNED) continue;
    out.push_back(std::move(it));
  }
  return out;
}

std::vector<ShopItem> ShopMenu::icons(int filter) {
  std::vector<ShopItem> out;
  for (const AvatarEntry& a : AvatarArt::LIST) {
    // Filter numbers 1 to 3 are the category numbers themselves; 0 lets each entry through.
    if (filter >= 1 && filter <= 3 && ShopData::icon_category(a.stem) != filter) continue;
    ShopItem it;
    it.id = std::string("icone_") + a.stem;
    it.name = upper(a.label);
    it.file = a.stem;
    it.kind = "icon";
    it.status = ShopData::Status::SOON;
    it.title = "Icône de profil";
    out.push_back(std::move(it));
  }
  return out;
}

int ShopMenu::page_count(int tab, int n) {
  // Rounds up: 19 characters at 6 a page give 24 / 6 = 4 pages. An empty list still has one page,
  // so the last page index is never below 0.
  if (tab == 1) return std::max(1, (n + PAGE_CHARS - 1) / PAGE_CHARS);
  if (tab == 2) return std::max(1, (n + PAGE_ICONS - 1) / PAGE_ICONS);
  return 1;
}

int ShopMenu::pages() const {
  if (tab_ == 1) return page_count(1, static_cast<int>(characters(char_filter_).size()));
  if (tab_ == 2) return page_count(2, static_cast<int>(icons(icon_filter_).size()));
  return 1;
}

eng::Rect2 ShopMenu::cover_source(float W, float H, float w, float h, float f) {
  if (W <= 0 || H <= 0 || w <= 0 || h <= 0) return {};
  // The larger ratio makes the scaled picture fill both sides, and the excess is cropped. A 1000 x
  // 500 picture in a 200 x 200 box gives k = 0.4, so a 500 x 500 part starting at x = 250 is used.
  const float k = std::max(w / W, h / H);
  const float vw = w / k, vh = h / k;
  const float x0 = (W - vw) / 2;
  const float y0 = std::clamp((H - vh) * f, 0.0f, std::max(0.0f, H - vh));
  return {x0, y0, vw, vh};
}

// Swings between 0.3 and 1.0, so the glow dims but never goes out.
float ShopMenu::pulse(double clock) { return 0.65f + 0.35f * static_cast<float>(std::sin(5 * clock)); }

float ShopMenu::notice_alpha(double remaining) {
  if (remaining <= 0) return 0;
  // Fully opaque until the last NOTICE_FADE of its time, then linear: 0.2 left gives 0.5.
  return static_cast<float>(std::min(1.0, remaining / NOTICE_FADE));
}

// ---- slots ----

void ShopMenu::_rebuild() {
  const std::vector<ShopItem> chars = tab_ == 1 ? characters(char_filter_) : std::vector<ShopItem>{};
  const std::vector<ShopItem> icon_list = tab_ == 2 ? icons(icon_filter_) : std::vector<ShopItem>{};
  const int n = tab_ == 1 ? static_cast<int>(chars.size()) : static_cast<int>(icon_list.size());
  // A filter can shorten the list, so the page and the selected icon are brought back into range
  // before they index it.
  page_ = std::clamp(page_, 0, page_count(tab_, n) - 1);
  if (tab_ == 2) icon_sel_ = std::clamp(icon_sel_, 0, std::max(0, n - 1));

  slots_.clear();
  // Push order fixes the indices: back is 0, the tabs 1 to 4, peek 5, and the tab's own slots
  // follow. On the characters tab the filters are 6 and 7, the arrows 8 and 9, and the first card
  // is 10.
  slots_.push_back(slot_of(ShopSlot::Kind::BACK, BACK));
  for (int i = 0; i < 4; ++i) {
    ShopSlot t = slot_of(ShopSlot::Kind::TAB, tab_box(i));
    t.i = i;
    slots_.push_back(t);
  }
  slots_.push_back(slot_of(ShopSlot::Kind::PEEK, PEEK));
  auto add_pages = [&] {
    for (int k = 0; k < 2; ++k) {
      ShopSlot p = slot_of(ShopSlot::Kind::PAGE, PAGE_ARROWS[static_cast<std::size_t>(k)]);
      p.d = k == 0 ? -1 : 1;
      slots_.push_back(p);
    }
  };
  switch (tab_) {
    case 0: {
      ShopSlot hero = slot_of(ShopSlot::Kind::ITEM, HERO);
      hero.item = ShopData::character(HERO_ID);
      hero.img = {HERO.x0 + 5, HERO.y0 + 5, HERO.x1 - 5, HERO.y1 - 5};
      hero.pill = HERO_PILL;
      hero.hero = true;
      slots_.push_back(hero);
      for (std::size_t k = 0; k < FEATURED.size(); ++k)
        slots_.push_back(card_slot(ShopData::character(FEATURED[k]), UNE_CARDS[k]));
      break;
    }
    case 1: {
      for (int k = 0; k < 2; ++k) {
        ShopSlot f = slot_of(ShopSlot::Kind::FILTER, CHAR_FILTER_BOXES[static_cast<std::size_t>(k)]);
        f.i = k;
        slots_.push_back(f);
      }
      add_pages();
      for (int k = 0; k < PAGE_CHARS; ++k) {
        const int at = page_ * PAGE_CHARS + k;
        if (at >= n) break;
        slots_.push_back(card_slot(chars[static_cast<std::size_t>(at)], PERSO_CARDS[static_cast<std::size_t>(k)]));
      }
      break;
    }
    case 2: {
      for (int k = 0; k < 4; ++k) {
        ShopSlot f = slot_of(ShopSlot::Kind::FILTER, ICON_FILTER_BOXES[static_cast<std::size_t>(k)]);
        f.i = k;
        slots_.push_back(f);
      }
      add_pages();
      // The large panel comes before the small cards, so it is the first slot with an item and
      // takes the default focus of this tab. With no icons it is left out, as icon_sel_ would
      // index nothing.
      if (n > 0) {
        ShopSlot big = slot_of(ShopSlot::Kind::BIGICON, BIG_ICON);
        big.item = icon_list[static_cast<std::size_t>(icon_sel_)];
        big.pill = BIG_ICON_PILL;
        slots_.push_back(big);
      }
      for (int k = 0; k < PAGE_ICONS; ++k) {
        const int at = page_ * PAGE_ICONS + k;
        if (at >= n) break;
        ShopSlot s = card_slot(icon_list[static_cast<std::size_t>(at)], ICON_CARDS[static_cast<std::size_t>(k)]);
        // The index is into the whole filtered list, not the page: the second card of the second
        // page has 4 + 1 = 5.
        s.icon_index = at;
        slots_.push_back(s);
      }
      break;
    }
    default:
      for (std::size_t k = 0; k < ShopData::PACKS.size(); ++k) {
        const Box& panel = PACK_PANELS[k];
        ShopSlot s = slot_of(ShopSlot::Kind::ITEM, panel);
        s.item = ShopData::item_of(ShopData::PACKS[k]);
        s.img = pack_picture(panel);
        s.pill = pack_pill(panel);
        s.pack = true;
        slots_.push_back(s);
      }
      break;
  }

  // A focus on a card keeps its place; anywhere else it goes to the tab's first card.
  focus_ = std::clamp(focus_, 0, static_cast<int>(slots_.size()) - 1);
  // When the tab has no card at all, the focus rests on slot 0, the back button.
  if (!slots_[static_cast<std::size_t>(focus_)].carries_item()) {
    focus_ = 0;
    for (std::size_t k = 0; k < slots_.size(); ++k)
      if (slots_[k].carries_item()) {
        focus_ = static_cast<int>(k);
        break;
      }
  }
}

void ShopMenu::_move(int dx, int dy) {
  if (slots_.empty()) return;
  const eng::Vec2 c = centre(slots_[static_cast<std::size_t>(focus_)].rect);
  int best = -1;
  float best_score = 0;
  for (int k = 0; k < static_cast<int>(slots_.size()); ++k) {
    if (k == focus_) continue;
    const eng::Vec2 d = centre(slots_[static_cast<std::size_t>(k)].rect) - c;
    // Only slots strictly on the side asked for are candidates. With both directions given, both
    // tests apply and the distance is measured along x.
    if (dx != 0 && (d.x == 0 || (d.x > 0) != (dx > 0))) continue;
    if (dy != 0 && (d.y == 0 || (d.y > 0) != (dy > 0))) continue;
    const float along = dx != 0 ? std::abs(d.x) : std::abs(d.y);
    const float across = dx != 0 ? std::abs(d.y) : std::abs(d.x);
    // Sideways offset costs 2.2 times as much as distance ahead, which favours slots in line.
    // Going right from the hero, the first card scores 584.5 + 2.2 * 179 = 978.3 and beats the
    // nearer first tab at 104 + 2.2 * 405 = 995.
    const float score = along + 2.2f * across;
    // On equal scores the earlier slot stays.
    if (best < 0 || score < best_score) {
      best = k;
      best_score = score;
    }
  }
  if (best < 0) return;
  focus_ = best;
  sound("move");
  const ShopSlot& s = slots_[static_cast<std::size_t>(best)];
  if (tab_ == 2 && s.kind == ShopSlot::Kind::ITEM && s.icon_index >= 0) {
    icon_sel_ = s.icon_index;
    _rebuild();  // the large panel follows at once
  }
}

// Filters and the selected icon survive a change of tab; the page and focus do not. Setting the
// focus to 0 makes _rebuild() pick the new tab's first card.
void ShopMenu::_set_tab(int i) {
  if (i == tab_) return;
  tab_ = i;
  page_ = 0;
  cache_.clear();
  focus_ = 0;
  _rebuild();
  sound("move");
}

void ShopMenu::_turn_page(int d) {
  if (tab_ != 1 && tab_ != 2) return;
  const int n = pages();
  if (n <= 1) return;
  // The added n handles a negative remainder: from page 0 of 4, a step of -1 gives (-1 + 4) % 4 =
  // 3.
  page_ = ((page_ + d) % n + n) % n;
  cache_.clear();
  sound("move");
  _rebuild();
  if (tab_ == 2) {
    icon_sel_ = 0;
    _rebuild();
  }
}

void ShopMenu::_activate(int slot) {
  if (slot < 0 || slot >= static_cast<int>(slots_.size())) return;
  // A copy, because several of the actions below refill slots_ and would leave a reference
  // dangling.
  const ShopSlot s = slots_[static_cast<std::size_t>(slot)];
  switch (s.kind) {
    case ShopSlot::Kind::BACK: _leave(); break;
    case ShopSlot::Kind::TAB: _set_tab(s.i); break;
    case ShopSlot::Kind::FILTER:
      // Both tabs use the same slot kind for their filters, so the open tab tells which filter is
      // meant.
      if (tab_ == 1)
        char_filter_ = s.i;
      else
        icon_filter_ = s.i;
      page_ = 0;
      icon_sel_ = 0;
      cache_.clear();
      sound("confirm");
      _rebuild();
      break;
    case ShopSlot::Kind::PAGE: _turn_page(s.d); break;
    case ShopSlot::Kind::PEEK: {
      sound("confirm");
      // Focusing this button by keys takes the focus off the card, so the preview uses the last
      // focused card. The list may have become shorter since, hence the clamp, and the index may
      // now be a slot without an item.
      const int at = std::clamp(last_item_, 0, static_cast<int>(slots_.size()) - 1);
      const ShopSlot& target = slots_[static_cast<std::size_t>(at)];
      if (target.carries_item())
        open_dialog(ShopDialog::Kind::PREVIEW, target.item);
      else
        _say(PEEK_NOTICE);
      break;
    }
    case ShopSlot::Kind::ITEM:
    case ShopSlot::Kind::BIGICON:
      sound("confirm");
      if (ShopData::status_of(s.item) == ShopData::Status::OWNED)
        _say(OWNED_NOTICE);
      else
        open_dialog(ShopDialog::Kind::SOON, s.item);
      break;
  }
}

// Replaces a dialog that is already open and starts with the highlight on.
void ShopMenu::open_dialog(ShopDialog::Kind kind, const ShopItem& item) { dialog_ = ShopDialog{kind, item, true}; }

void ShopMenu::close_dialog() {
  dialog_.reset();
  sound("back");
}

// A new notice takes the place of the current one and restarts its time.
void ShopMenu::_say(const std::string& text) {
  notice_ = text;
  notice_t_ = NOTICE_TIME;
}

void ShopMenu::_leave() {
  // The scene change is requested once, however often back is pressed.
  if (leaving_) return;
  leaving_ = true;
  sound("back");
  if (tree()) tree()->change_scene(MENU_SCENE);
}

void ShopMenu::sound(const char* name) {
  // Recorded even when no UiSfx is found, so the getters work without audio.
  last_sound_ = name;
  ++sound_count_;
  if (UiSfx* s = UiSfx::find()) s->play(name);
}

// ---- lifecycle and input ----

void ShopMenu::ready() {
  if (UiSfx* s = UiSfx::find()) s->menu_music(true);
  tab_ = 0;
  focus_ = 0;
  _rebuild();
}

// Drops the card and art pictures; the frames are held apart from this cache and stay.
void ShopMenu::exit_tree() { cache_.clear(); }

void ShopMenu::process(double delta) {
  // A negative delta counts as zero, so the clock never runs backwards.
  const double dt = std::max(0.0, delta);
  clock_ += dt;
  notice_t_ = std::max(0.0, notice_t_ - dt);
  // Noted before this frame's input is read, so the card is remembered even if the focus leaves it
  // below.
  if (focus_ >= 0 && focus_ < static_cast<int>(slots_.size()) && slots_[static_cast<std::size_t>(focus_)].carries_item())
    last_item_ = focus_;
  queue_redraw();
  if (leaving_) return;

  eng::Input* in = eng::Input::current();
  auto just = [in](const char* a) { return in && in->exists(a) && in->is_action_just_pressed(a); };
  auto key = [in](int sc) { return in && in->is_key_just_pressed(sc); };
  // A pad button counts when any connected pad holds it and none did at the last look.
  auto pad = [in](eng::PadButton b, bool& prev) {
    bool held = false;
    if (in)
      for (int id : in->connected_pads()) held = held || in->is_pad_button_pressed(id, static_cast<int>(b));
    const bool down = held && !prev;
    prev = held;
    return down;
  };
  // All four are read on each pass, ahead of the || tests and the dialog branch. Short-circuiting
  // would leave prev_ stale, and a button still held could count as a new press.
  const bool pad_a = pad(eng::PadButton::A, prev_.a);
  const bool pad_b = pad(eng::PadButton::B, prev_.b);
  const bool pad_lb = pad(eng::PadButton::LEFT_SHOULDER, prev_.lb);
  const bool pad_rb = pad(eng::PadButton::RIGHT_SHOULDER, prev_.rb);
  const bool confirm = just("p1_lp") || key(SC_ENTER) || pad_a;
  const bool back = just("p1_mp") || key(SC_ESCAPE) || pad_b;
  const bool prev_tab = key(SC_Q) || pad_lb;
  const bool next_tab = key(SC_E) || pad_rb;
  // Opposite directions pressed in the same frame cancel out.
  const int dx = (just("p1_right") || just("p2_right") ? 1 : 0) - (just("p1_left") || just("p2_left") ? 1 : 0);
  const int dy = (just("p1_down") || just("p2_down") ? 1 : 0) - (just("p1_up") || just("p2_up") ? 1 : 0);

  if (dialog_) {
    // Back and confirm both close the dialog, whatever the highlight shows.
    if (back || confirm) {
      close_dialog();
    } else if (dx != 0) {
      dialog_->highlight = !dialog_->highlight;
      sound("move");
    }
    return;
  }
  // One action per frame, in this priority. Adding 3 modulo 4 is a step back that wraps: tab 0
  // goes to 3.
  if (back)
    _leave();
  else if (prev_tab)
    _set_tab((tab_ + 3) % 4);
  else if (next_tab)
    _set_tab((tab_ + 1) % 4);
  else if (dx != 0 || dy != 0)
    _move(dx, dy);
  else if (confirm)
    _activate(focus_);
}

int ShopMenu::slot_at(eng::Vec2 p) const {
  int hit = -1;
  for (int k = 0; k < static_cast<int>(slots_.size()); ++k) {
    const ShopSlot& s = slots_[static_cast<std::size_t>(k)];
    if (!holds(s.rect, p)) continue;
    // An ITEM slot wins over other kinds under the same point, the last one if several overlap;
    // otherwise the first hit stays. At x = 1380 between the two character filters, that is the
    // left one.
    if (hit < 0 || s.kind == ShopSlot::Kind::ITEM) hit = k;
  }
  return hit;
}

void ShopMenu::input(eng::InputEvent& e) {
  using T = eng::InputEvent::Type;
  if (leaving_) return;
  // From canvas to design space, where the slots are laid out: a canvas x of 960 becomes 836.
  const eng::Vec2 p{e.x / S, e.y / S};
  if (e.type == T::MOUSE_MOTION) {
    _pointer(p, false, true);
  } else if (e.type == T::MOUSE_BUTTON) {
    // Other buttons and releases return here without marking the event handled.
    if (e.button != 1 || !e.pressed) return;
    _pointer(p, true, false);
  } else if (e.type == T::TOUCH) {
    if (!e.pressed) return;
    _pointer(p, true, false);
  } else if (e.type == T::MOUSE_WHEEL) {
    if (dialog_) return;
    // The button field gives the direction when it is set, dy otherwise. Only the sign is used, so
    // one event turns at most one page.
    const float steps = e.button != 0 ? static_cast<float>(e.button) : e.dy;
    if (steps > 0)
      _turn_page(-1);
    else if (steps < 0)
      _turn_page(1);
  } else {
    return;
  }
  e.handled = true;
}

void ShopMenu::_pointer(eng::Vec2 p, bool press, bool motion) {
  if (leaving_) return;
  if (dialog_) {
    if (!press) return;
    // A press outside the dialog or on its button closes it; elsewhere inside it does nothing.
    if (!holds(DIALOG, p) || holds(dialog_button(), p)) close_dialog();
    return;
  }
  const int k = slot_at(p);
  if (k < 0) return;
  const ShopSlot& s = slots_[static_cast<std::size_t>(k)];
  if (motion) {
    // Hovering moves the focus silently, and only onto ITEM slots. It does not select an icon, so
    // the large panel stays as it is.
    if (s.kind == ShopSlot::Kind::ITEM && k != focus_) focus_ = k;
    return;
  }
  if (!press) return;
  // The first press on a card only focuses it and the next one activates it. A card already
  // focused by hovering is activated at once, while a touch on a new card takes two.
  if (s.carries_item() && k != focus_) {
    focus_ = k;
    sound("move");
    if (tab_ == 2 && s.kind == ShopSlot::Kind::ITEM && s.icon_index >= 0) {
      // s points into slots_, so its index is read before _rebuild() refills the list.
      icon_sel_ = s.icon_index;
      _rebuild();
    }
    return;
  }
  _activate(k);
}

void ShopMenu::set_focus(int slot) {
  // An index out of range is ignored, which keeps focus_ valid.
  if (slot >= 0 && slot < static_cast<int>(slots_.size())) focus_ = slot;
}

// ---- pictures ----

eng::TexturePtr ShopMenu::card(const ShopItem& item) {
  // The prefix keeps an item's card and art apart under the same stem. A null result is stored
  // too, so a missing picture is not looked up again until the cache is cleared.
  const std::string key = "c:" + item.file;
  auto it = cache_.find(key);
  if (it == cache_.end()) it = cache_.emplace(key, ShopData::card_of(item)).first;
  return it->second;
}

eng::TexturePtr ShopMenu::art(const ShopItem& item) {
  const std::string key = "a:" + item.file;
  auto it = cache_.find(key);
  if (it == cache_.end()) it = cache_.emplace(key, ShopData::art_of(item)).first;
  return it->second;
}

eng::TexturePtr ShopMenu::frame() {
  const std::size_t t = static_cast<std::size_t>(std::clamp(tab_, 0, 3));
  // The flag is set before the lookup, so a missing frame image is tried once and then stays null.
  if (!frame_looked_[t]) {
    frame_looked_[t] = true;
    if (eng::texture_exists(FRAMES[t])) frames_[t] = eng::load_texture(FRAMES[t]);
  }
  return frames_[t];
}

}  // namespace game
