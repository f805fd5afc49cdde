// The showcase's draw pass: the tab's frame image, then pictures and texts over it, the frame's
// borders and plates painted again over the pictures, then the dialog, the notice and the fade.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/line_break.h"
#include "engine/core/utf8.h"
#include "engine/render/canvas.h"
#include "game/core/avatar_art.h"
#include "game/shop/shop_menu.h"

namespace game {

namespace {

using namespace shop_layout;

// Assumes x0 <= x1 and y0 <= y1: the width and height are passed on as they come.
eng::Rect2 rect(const Box& b) { return {b.x0, b.y0, b.w(), b.h()}; }
// Moves all four sides inward, so a box loses twice that amount in each direction: 100 by 60
// shrunk by 5 is 90 by 50.
Box shrunk(const Box& b, float by) { return {b.x0 + by, b.y0 + by, b.x1 - by, b.y1 - by}; }
// Multiplies the alpha the colour already has rather than replacing it.
eng::Color with(eng::Color c, float a) { return {c.r, c.g, c.b, c.a * a}; }
// Screen pixels in design units.
float px(float pixels) { return pixels / ShopMenu::S; }
// A design font size as the screen draws it: the scaled size cut to whole points.
float font(float size) { return std::floor(size * ShopMenu::S) / ShopMenu::S; }

constexpr eng::Color OWNED_GREEN{0.62f, 1.0f, 0.7f};
constexpr eng::Color BAND{0.0f, 0.02f, 0.07f};
constexpr eng::Color SOON_TINT{0.58f, 0.62f, 0.8f};
constexpr eng::Color ART_TINT{0.62f, 0.66f, 0.85f};
constexpr eng::Color CELL_TINT{0.72f, 0.74f, 0.92f};
constexpr eng::Color BODY{0.9f, 0.92f, 1.0f};

}  // namespace

// ---- primitives ----

void ShopMenu::_text(eng::Canvas& c, const std::string& s, const Box& r, float size, eng::Color col, int align,
                     float outline_w) {
  if (s.empty()) return;
  eng::TextStyle st;
  st.size = font(size);
  st.color = col;
  // The sign of align picks the side: negative is left, zero the middle, positive right.
  st.align = align < 0 ? eng::HAlign::LEFT : align > 0 ? eng::HAlign::RIGHT : eng::HAlign::CENTER;
  st.align_width = r.w();
  st.outline = outline_w;
  // The outline's alpha follows the text's, so a text that fades takes its outline along: at alpha
  // 0.5 the outline has 0.425.
  st.outline_color = {0, 0, 0, 0.85f * col.a};
  // The y handed over lies 0.34 of the cut font size under the box's middle, which centres
  // capitals by eye. A size of 20 in a box from 100 to 140 draws at 126.8.
  c.draw_text({r.x0, (r.y0 + r.y1) / 2 + 0.34f * st.size}, s, st);
}

// Takes the drawing point itself, with no box and no centring: at.y goes to the canvas unchanged,
// unlike the y _text works out.
void ShopMenu::_text_left(eng::Canvas& c, const std::string& s, eng::Vec2 at, float size, eng::Color col,
                          float outline_w) {
  if (s.empty()) return;
  eng::TextStyle st;
  st.size = font(size);
  st.color = col;
  st.outline = outline_w;
  st.outline_color = {0, 0, 0, 0.85f * col.a};
  c.draw_text(at, s, st);
}

// Uses the box's left, top and width. Its bottom does not clip, so a longer text runs on below it.
void ShopMenu::_wrap(eng::Canvas& c, const std::string& s, const Box& r, float size, eng::Color col) {
  eng::TextStyle st;
  st.size = font(size);
  st.color = col;
  eng::LineBreakRules rules;
  // Measures with the same style that draws the lines below, so the breaks fit what appears. The
  // style has to be complete before break_lines runs, since the lambda refers to it.
  rules.width = [&](std::u32string_view cps) { return c.measure_text(eng::utf8::encode(cps), st); };
  rules.break_at = eng::break_at_plain_space;
  std::vector<std::string> lines = eng::break_lines(s, r.w(), rules);
  // A single empty line counts as no text at all.
  if (lines.size() == 1 && lines.front().empty()) lines.clear();
  // The first line sits one font size under the top and the next ones 1.35 sizes apart: with size
  // 20 they are at 20, 47 and 74 from r.y0.
  float y = r.y0 + st.size;
  for (const std::string& l : lines) {
    c.draw_text({r.x0, y}, l, st);
    y += 1.35f * st.size;
  }
}

// Fills the box with the part of the texture that cover_source picks from both sizes and f. With
// no texture or an empty part it draws nothing, so callers paint a plain backing first where the
// frame must not show through.
void ShopMenu::_cover(eng::Canvas& c, const eng::TexturePtr& tex, const Box& r, float f, eng::Color tint) {
  if (!tex) return;
  const eng::Rect2 src = cover_source(static_cast<float>(tex->width()), static_cast<float>(tex->height()), r.w(), r.h(), f);
  if (src.empty()) return;
  c.draw_texture_region(tex, rect(r), src, tint);
}

// Copies one area of the frame image back to the place it came from, which brings its borders and
// plates above a picture drawn earlier. It must therefore run after the pictures and before the
// texts. With no frame image it leaves the pictures as they are.
void ShopMenu::_restore(eng::Canvas& c, const Box& r) {
  const eng::TexturePtr f = frame();
  if (!f) return;
  // The frame is stretched over the whole canvas: its pixels map onto the design space.
  const float fx = static_cast<float>(f->width()) / BASE_W;
  // Frame pixels per design unit. A frame 1080 pixels high gives exactly S.
  const float fy = static_cast<float>(f->height()) / (1080.0f / S);
  c.draw_texture_region(f, rect(r), {r.x0 * fx, r.y0 * fy, r.w() * fx, r.h() * fy});
}

// Restores a border 8 units wide in four strips. The side strips start below the top one and end
// above the bottom one, so no corner is painted twice: a box of 100 by 60 gets two strips of 100
// by 8 and two of 8 by 44.
void ShopMenu::_reframe(eng::Canvas& c, const Box& r) {
  const float t = 8;
  _restore(c, {r.x0, r.y0, r.x1, r.y0 + t});
  _restore(c, {r.x0, r.y1 - t, r.x1, r.y1});
  _restore(c, {r.x0, r.y0 + t, r.x0 + t, r.y1 - t});
  _restore(c, {r.x1 - t, r.y0 + t, r.x1, r.y1 - t});
}

// The box is in design units but the growth and the line width are in screen pixels, so lines keep
// their thickness whatever S is.
void ShopMenu::outline(eng::Canvas& c, const Box& r, float grow_px, eng::Color col, float width_px) {
  c.draw_rect_outline(rect(r).grown(px(grow_px)), col, px(width_px));
}

// Does nothing unless the slot has the focus, so callers call it for each card without asking
// first. The bounds check matters because focus_ may hold an index that slots_ does not have.
void ShopMenu::_glow(eng::Canvas& c, int slot) {
  if (slot != focus_ || slot < 0 || slot >= static_cast<int>(slots_.size())) return;
  const Box& r = slots_[static_cast<std::size_t>(slot)].rect;
  const float p = pulse(clock_);
  // The halo is four lines grown by 2, 5, 8 and 11 pixels, with the alpha divided by 1, 2, 3 and 4
  // so that it fades outwards. The sharper line after the loop lies over it.
  for (int g = 0; g < 4; ++g)
    outline(c, r, 2.0f + 3.0f * static_cast<float>(g), with(CYAN, 0.14f * p / static_cast<float>(g + 1)), 3);
  outline(c, r, 1, with(CYAN, 0.55f + 0.4f * p), 3.5f);
}

void ShopMenu::_pill(eng::Canvas& c, const ShopSlot& s, bool large) {
  const float size = large ? 24.0f : 21.0f;
  // Two outcomes only: whatever is not owned reads as coming soon.
  if (ShopData::status_of(s.item) == ShopData::Status::OWNED)
    _text(c, "✓  POSSÉDÉ", s.pill, size, OWNED_GREEN);
  else
    _text(c, "BIENTÔT", s.pill, size, MUTE);
}

void ShopMenu::_tag_soon(eng::Canvas& c, const Box& picture) {
  // A fixed tag of 112 by 30, set 10 units in from the picture's top left corner. It does not
  // shrink with a small picture.
  const Box b{picture.x0 + 10, picture.y0 + 10, picture.x0 + 10 + 112, picture.y0 + 10 + 30};
  c.draw_rect(rect(b), {0.02f, 0.04f, 0.12f, 0.85f});
  c.draw_rect_outline(rect(b), with(GOLD, 0.8f), px(1.5f));
  _text(c, "BIENTÔT", b, 16, GOLD);
}

// Paints from the back forward: a gold disc, a slightly smaller dark disc that leaves a gold ring,
// then the portrait.
void ShopMenu::_icon_circle(eng::Canvas& c, const ShopItem& item, eng::Vec2 at, float r) {
  // The ring is 5% of the radius but at least 3 units: 10.75 for a radius of 215, and 3 for radii
  // up to 60.
  c.draw_circle(at, r + std::max(3.0f, 0.05f * r), GOLD, AvatarArt::SIDES);
  c.draw_circle(at, r, {0.03f, 0.06f, 0.18f, 1}, AvatarArt::SIDES);
  const eng::TexturePtr tex = art(item);
  // Without a usable picture the ring and the dark disc remain as the icon. The size test also
  // keeps zero sizes out of crop_uvs.
  if (!tex || tex->width() <= 0 || tex->height() <= 0) return;
  std::vector<eng::Vec2> pts, uvs;
  // Points and texture coordinates are matched by index, so both lists have to keep the order and
  // the number of corners AvatarArt gives.
  for (const ArtPoint& p : AvatarArt::portrait_points({at.x, at.y}, r))
    pts.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
  for (const ArtPoint& p : AvatarArt::crop_uvs(tex->width(), tex->height()))
    uvs.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
  const eng::Color tint[1] = {ART_TINT};
  c.draw_textured_polygon(pts, uvs, tint, tex);
}

// ---- cards ----

void ShopMenu::_draw_card_slot(eng::Canvas& c, int k) {
  // k is used without a check: the callers pass indexes from their own loop over slots_.
  const ShopSlot& s = slots_[static_cast<std::size_t>(k)];
  const bool soon = ShopData::status_of(s.item) == ShopData::Status::SOON;
  if (s.item.kind == "icon") {
    c.draw_rect(rect(s.img), {0.03f, 0.08f, 0.2f, 1});
    // The shorter side decides, so the circle fits in both directions: a picture of 200 by 150
    // gives a radius of 57. Its centre sits 6 units below the middle.
    const float r = 0.38f * std::min(s.img.w(), s.img.h());
    _icon_circle(c, s.item, {(s.img.x0 + s.img.x1) / 2, (s.img.y0 + s.img.y1) / 2 + 6}, r);
  } else if (const eng::TexturePtr tex = card(s.item)) {
    _cover(c, tex, s.img, 0.2f, soon ? SOON_TINT : eng::colors::WHITE);
  } else {
    // No card picture: a plain fill stands in, so the frame image does not show through the hole.
    c.draw_rect(rect(s.img), {0.05f, 0.09f, 0.22f, 1});
  }
  if (soon) _tag_soon(c, s.img);
  c.draw_rect({s.img.x0, s.img.y1 - 10, s.img.w(), 10}, with(BAND, 0.5f));
  // The order counts from here: the border covers the picture's edges, the focus glow goes over
  // the restored border, and the texts come last so that neither hides them.
  _reframe(c, s.rect);
  _glow(c, k);
  _text_left(c, s.item.name, {s.rect.x0 + 22, s.img.y1 + 28}, 25, CREAM);
  // The second line names where the item comes from, or its title when that is empty.
  _text_left(c, s.item.from.empty() ? s.item.title : s.item.from, {s.rect.x0 + 22, s.img.y1 + 49}, 17, MUTE);
  _pill(c, s, false);
}

void ShopMenu::draw_hero(eng::Canvas& c, int k) {
  const ShopSlot& s = slots_[static_cast<std::size_t>(k)];
  // Inset by 5 while the restored border is 8 wide, so the border overlaps the picture by 3 units
  // and no gap shows between them.
  const Box r = shrunk(s.rect, 5);
  c.draw_rect(rect(r), {0.04f, 0.09f, 0.24f, 1});
  _cover(c, art(s.item), r, 0.03f, eng::colors::WHITE);
  c.draw_rect({r.x0, r.y1 - 330, r.w(), 330}, with(BAND, 0.4f));
  _reframe(c, s.rect);
  // The picture has just covered these plates of the frame; they come back before the texts that
  // follow.
  for (const Box& p : HERO_PLATES) _restore(c, p);
  _glow(c, k);
  // This text and the next three stand at fixed places of the canvas, not relative to s.rect:
  // moving the hero slot means moving them too.
  _text(c, "SÉLECTION ROYALE", {98, 138, 330, 176}, 19, GOLD);
  _text_left(c, s.item.name, {84, 706}, 66, GOLD, 3);
  _text_left(c, s.item.title, {86, 746}, 30, CREAM);
  _text_left(c, "Personnage jouable · " + s.item.from, {86, 776}, 21, MUTE);
  _pill(c, s, true);
}

void ShopMenu::draw_featured(eng::Canvas& c) {
  for (int k = 0; k < static_cast<int>(slots_.size()); ++k) {
    const ShopSlot& s = slots_[static_cast<std::size_t>(k)];
    // The other slots are painted elsewhere: the tabs and the back arrow by draw_header, the page
    // arrows and the peek button by draw_footer.
    if (s.kind != ShopSlot::Kind::ITEM) continue;
    if (s.hero)
      draw_hero(c, k);
    else
      _draw_card_slot(c, k);
  }
}

void ShopMenu::draw_characters(eng::Canvas& c) {
  _text_left(c, "AGRANDIS TA LÉGENDE", {116, 162}, 30, CREAM);
  for (int k = 0; k < static_cast<int>(slots_.size()); ++k) {
    const ShopSlot& s = slots_[static_cast<std::size_t>(k)];
    if (s.kind == ShopSlot::Kind::FILTER) {
      // For a filter slot, i is the index of its label in CHAR_FILTERS, and the active filter is
      // compared with that same index.
      _text(c, CHAR_FILTERS[static_cast<std::size_t>(s.i)], s.rect, 19, s.i == char_filter_ ? GOLD_HI : MUTE);
      if (k == focus_) outline(c, s.rect, 2, with(CYAN, 0.8f), 3);
    } else if (s.kind == ShopSlot::Kind::ITEM) {
      _draw_card_slot(c, k);
    }
  }
}

void ShopMenu::draw_big_icon(eng::Canvas& c, int k) {
  const ShopSlot& s = slots_[static_cast<std::size_t>(k)];
  const Box& r = s.rect;
  c.draw_rect(rect(shrunk(r, 5)), {0.03f, 0.08f, 0.22f, 1});
  // The centre is 270 below the top and the gold disc reaches 225.75 from it, so the circle ends
  // at 495.75, clear of the band that starts at 556.
  _icon_circle(c, s.item, {(r.x0 + r.x1) / 2, r.y0 + 270}, 215);
  c.draw_rect({r.x0 + 5, r.y0 + 556, r.w() - 10, 70}, with(BAND, 0.25f));
  _reframe(c, r);
  for (const Box& p : BIG_ICON_PLATES) _restore(c, p);
  _glow(c, k);
  _text(c, "ICÔNE DE PROFIL", {118, 148, 360, 176}, 18, GOLD);
  _text(c, s.item.name, {60, 665, 802, 730}, 52, GOLD, 0, 3);
  _text(c, "Une icône pour ton profil, visible des autres joueurs", {60, 724, 802, 770}, 21, MUTE);
  _pill(c, s, true);
  _text(c, "APERÇU", BIG_ICON_CAPTION, 24, GOLD_HI);
}

void ShopMenu::draw_icons(eng::Canvas& c) {
  // All filter labels go first, in a pass of their own, so the focus outlines and cards of the
  // second loop lie above them.
  for (const ShopSlot& s : slots_)
    if (s.kind == ShopSlot::Kind::FILTER)
      _text(c, ShopData::ICON_CATEGORIES[static_cast<std::size_t>(s.i)], s.rect, 19, s.i == icon_filter_ ? GOLD_HI : MUTE);
  for (int k = 0; k < static_cast<int>(slots_.size()); ++k) {
    const ShopSlot& s = slots_[static_cast<std::size_t>(k)];
    if (s.kind == ShopSlot::Kind::FILTER) {
      if (k == focus_) outline(c, s.rect, 2, with(CYAN, 0.8f), 3);
    } else if (s.kind == ShopSlot::Kind::BIGICON) {
      draw_big_icon(c, k);
    } else if (s.kind == ShopSlot::Kind::ITEM) {
      _draw_card_slot(c, k);
      // The icon shown large gets a thin gold outline in the list, left out when it also has the
      // focus because the glow already marks it.
      if (s.icon_index == icon_sel_ && k != focus_) outline(c, s.rect, 1, with(GOLD, 0.7f), 2.5f);
    }
  }
}

// panel is the pack's index in ShopData::PACKS and picks the table of small cells; k is the slot's
// index.
void ShopMenu::draw_pack(eng::Canvas& c, int k, int panel) {
  const ShopSlot& s = slots_[static_cast<std::size_t>(k)];
  const Box& pic = s.img;
  c.draw_rect(rect(pic), {0.04f, 0.08f, 0.22f, 1});
  const std::vector<std::string>& members = s.item.members;
  // At most three members share the picture. With no members n is 0 and the loop is skipped, so
  // nothing is divided by it.
  const int n = std::min(3, static_cast<int>(members.size()));
  for (int m = 0; m < n; ++m) {
    const float w = pic.w() / static_cast<float>(n);
    // Equal slices from left to right: a picture 300 wide with three members is cut at 100 and
    // 200.
    const Box slice{pic.x0 + pic.w() * static_cast<float>(m) / static_cast<float>(n), pic.y0,
                    pic.x0 + pic.w() * static_cast<float>(m) / static_cast<float>(n) + w, pic.y1};
    const eng::TexturePtr tex = art(ShopData::character(members[static_cast<std::size_t>(m)]));
    // A member without art leaves the dark backing in its slice, without the dividing line.
    if (!tex) continue;
    _cover(c, tex, slice, 0.02f, ART_TINT);
    c.draw_line({slice.x0, slice.y0}, {slice.x0, slice.y1}, {0, 0, 0, 0.5f}, px(1.5f));
  }
  c.draw_rect({pic.x0, pic.y1 - 150, pic.w(), 150}, with(BAND, 0.5f));
  _tag_soon(c, pic);
  _reframe(c, s.rect);
  _glow(c, k);
  _text(c, s.item.name, {s.rect.x0, pic.y1 - 92, s.rect.x1, pic.y1 - 40}, 40, GOLD, 0, 3);
  char count[48];
  // Counts all members, not just those pictured: a pack of five shows three slices and the number
  // 5.
  std::snprintf(count, sizeof count, "%d personnages", static_cast<int>(members.size()));
  _text(c, count, {s.rect.x0, pic.y1 - 44, s.rect.x1, pic.y1 - 10}, 22, CREAM);
  const Box* cells = panel == 0 ? PACK_CELLS_1.data() : panel == 1 ? PACK_CELLS_2.data() : PACK_CELLS_3.data();
  // The pointer above has lost the table's length, so these counts must stay in step with the
  // three PACK_CELLS tables. Too large a number would read past the end.
  const int ncells = panel == 0 ? 4 : panel == 1 ? 3 : 6;
  for (int m = 0; m < std::min(static_cast<int>(members.size()), ncells); ++m) {
    const Box cell = shrunk(cells[m], 2);
    // A member without a card picture leaves its cell as the frame image paints it.
    _cover(c, card(ShopData::character(members[static_cast<std::size_t>(m)])), cell, 0.2f, CELL_TINT);
  }
  _text(c, "BIENTÔT", s.pill, 26, {0.16f, 0.08f, 0.02f, 1});
}

void ShopMenu::draw_packs(eng::Canvas& c) {
  _text(c, "DES COLLECTIONS À INCARNER", {580, 122, 1092, 156}, 25, CREAM);
  // Goes through the packs in the order of PACKS and looks up the slot with the same id, so the
  // panel number follows PACKS even if the slots are in another order.
  for (int p = 0; p < static_cast<int>(ShopData::PACKS.size()); ++p)
    for (int k = 0; k < static_cast<int>(slots_.size()); ++k)
      if (slots_[static_cast<std::size_t>(k)].pack && slots_[static_cast<std::size_t>(k)].item.id == ShopData::PACKS[static_cast<std::size_t>(p)].id)
        draw_pack(c, k, p);
}

// ---- header, footer, overlays ----

void ShopMenu::draw_header(eng::Canvas& c) {
  // The logo is looked up once. The flag is set before the test, so a missing file is not searched
  // for again at each frame.
  if (!logo_looked_) {
    logo_looked_ = true;
    if (eng::texture_exists(LOGO)) logo_ = eng::load_texture(LOGO);
  }
  if (logo_ && logo_->width() > 0 && logo_->height() > 0) {
    // The smaller ratio fits the whole logo without distortion: 400 by 100 in a box of 200 by 100
    // gives 0.5, so 200 by 50, placed at the box's top left.
    const float k = std::min(LOGO_BOX.w() / static_cast<float>(logo_->width()), LOGO_BOX.h() / static_cast<float>(logo_->height()));
    c.draw_texture_rect(logo_, {LOGO_BOX.x0, LOGO_BOX.y0, static_cast<float>(logo_->width()) * k,
                                static_cast<float>(logo_->height()) * k});
  }
  _text(c, "←", {318, 14, 368, 64}, 46, GOLD_HI);
  // The arrow has no colour of its own for the focus: it glows like a card.
  if (focus_ >= 0 && focus_ < static_cast<int>(slots_.size()) &&
      slots_[static_cast<std::size_t>(focus_)].kind == ShopSlot::Kind::BACK)
    _glow(c, focus_);
  _text_left(c, "BOUTIQUE", {402, 54}, 44, CREAM);
  for (int i = 0; i < 4; ++i) {
    const bool focused = focus_ >= 0 && focus_ < static_cast<int>(slots_.size()) &&
                         slots_[static_cast<std::size_t>(focus_)].kind == ShopSlot::Kind::TAB &&
                         slots_[static_cast<std::size_t>(focus_)].i == i;
    // The open tab stays gold even under the focus; white marks a focused tab that is not open.
    const eng::Color col = i == tab_ ? GOLD_HI : focused ? eng::colors::WHITE : MUTE;
    _text(c, TABS[static_cast<std::size_t>(i)], {TAB_X[static_cast<std::size_t>(i)] - 110, 72, TAB_X[static_cast<std::size_t>(i)] + 110, 112}, 25, col);
  }
}

void ShopMenu::draw_footer(eng::Canvas& c) {
  auto focused_kind = [&](ShopSlot::Kind kind, int d) {
    if (focus_ < 0 || focus_ >= static_cast<int>(slots_.size())) return false;
    const ShopSlot& s = slots_[static_cast<std::size_t>(focus_)];
    // The direction d counts only for the page arrows, which share one kind; other kinds ignore
    // it.
    return s.kind == kind && (kind != ShopSlot::Kind::PAGE || s.d == d);
  };
  _text_left(c, "◉  APERÇU", {84, 912}, 22, focused_kind(ShopSlot::Kind::PEEK, 0) ? GOLD_HI : MUTE);
  // Only the characters and icons tabs have pages, so the rest of the footer is theirs.
  if (tab_ != 1 && tab_ != 2) return;
  char counter[32];
  // page_ counts from zero: the first of three pages reads 1 / 3.
  std::snprintf(counter, sizeof counter, "%d / %d", page_ + 1, pages());
  _text(c, counter, PAGE_COUNTER, 24, eng::colors::WHITE);
  for (const ShopSlot& s : slots_) {
    if (s.kind != ShopSlot::Kind::PAGE) continue;
    const bool on = focused_kind(ShopSlot::Kind::PAGE, s.d);
    if (tab_ == 2) {
      c.draw_rect(rect(s.rect), NAVY);
      c.draw_rect_outline(rect(s.rect), on ? GOLD_HI : with(GOLD, 0.8f), px(2));
    }
    _text(c, s.d < 0 ? "‹" : "›", s.rect, 40, on ? GOLD_HI : GOLD);
  }
}

void ShopMenu::draw_dialog(eng::Canvas& c) {
  // Needs an open dialog: draw tests dialog_ before calling.
  const ShopDialog& d = *dialog_;
  // A veil over the whole canvas darkens the page behind the dialog.
  c.draw_rect({0, 0, BASE_W, 1080.0f / S}, {0, 0.01f, 0.05f, 0.78f});
  c.draw_rect(rect(DIALOG), {0.03f, 0.07f, 0.19f, 1});
  c.draw_rect_outline(rect(DIALOG), GOLD, px(3));
  c.draw_rect_outline(rect(DIALOG).grown(-px(8)), with(GOLD, 0.3f), px(1.5f));
  const Box art_box{DIALOG.x0 + 32, DIALOG.y0 + 32, DIALOG.x0 + 32 + 250, DIALOG.y0 + 32 + 330};
  c.draw_rect(rect(art_box), {0.04f, 0.09f, 0.24f, 1});
  _cover(c, art(d.item), art_box, 0.05f, eng::colors::WHITE);
  c.draw_rect_outline(rect(art_box), with(GOLD, 0.8f), px(2));
  const float x = art_box.x1 + 36;
  // Only the right edge is used, as the limit for the wrapped texts.
  const Box column{x, DIALOG.y0, DIALOG.x1 - 30, DIALOG.y1};
  _text_left(c, d.kind == ShopDialog::Kind::PREVIEW ? "APERÇU" : "BIENTÔT DISPONIBLE", {x, DIALOG.y0 + 66}, 22, GOLD);
  _text_left(c, d.item.name, {x, DIALOG.y0 + 124}, 46, CREAM, 3);
  _text_left(c, d.item.title.empty() ? d.item.from : d.item.title, {x, DIALOG.y0 + 164}, 24, MUTE);
  if (d.kind == ShopDialog::Kind::SOON)
    _wrap(c, "Ce contenu n'est pas encore jouable. Il arrivera dans une prochaine mise à jour.",
          {x, DIALOG.y0 + 200, column.x1, DIALOG.y0 + 320}, 24, BODY);
  else
    _wrap(c, d.item.title + " · " + d.item.from, {x, DIALOG.y0 + 200, column.x1, DIALOG.y0 + 280}, 24, BODY);
  const Box b = dialog_button();
  c.draw_rect(rect(b), {0.06f, 0.1f, 0.24f, 1});
  if (d.highlight)
    c.draw_rect_outline(rect(b), GOLD_HI, px(3));
  else
    c.draw_rect_outline(rect(b), with(GOLD, 0.6f), px(2));
  _text(c, "FERMER", b, 26, eng::colors::WHITE);
}

void ShopMenu::draw_notice(eng::Canvas& c) {
  const float a = notice_alpha(notice_t_);
  // Nothing is drawn once the notice has faded. Until then panel, border and text share the factor
  // a: at 0.5 the panel has alpha 0.47.
  if (a <= 0) return;
  c.draw_rect(rect(NOTICE), {0.03f, 0.05f, 0.14f, 0.94f * a});
  c.draw_rect_outline(rect(NOTICE), with(GOLD, a), px(2));
  _text(c, notice_, NOTICE, 24, {1, 1, 1, a});
}

void ShopMenu::draw(eng::Canvas& c) {
  // Everything up to pop_transform is given in design units. Leaving early in between would keep
  // the scale on the canvas for whatever is drawn next.
  c.push_transform(eng::Transform2D::scaling({S, S}));
  const eng::Rect2 screen{0, 0, BASE_W, 1080.0f / S};
  if (const eng::TexturePtr f = frame())
    c.draw_texture_rect(f, screen);
  else
    c.draw_rect(screen, {0.02f, 0.04f, 0.11f, 1});
  draw_header(c);
  switch (tab_) {
    case 0: draw_featured(c); break;
    case 1: draw_characters(c); break;
    case 2: draw_icons(c); break;
    default: draw_packs(c); break;
  }
  draw_footer(c);
  // The overlays follow the page: the dialog covers it, the notice stays readable above the
  // dialog, and the opening fade covers them all.
  if (dialog_) draw_dialog(c);
  draw_notice(c);
  // The black goes from opaque at clock 0 to clear at FADE_IN, and is half transparent midway.
  if (clock_ < FADE_IN) c.draw_rect(screen, {0, 0, 0, static_cast<float>(1 - clock_ / FADE_IN)});
  c.pop_transform();
}

}  // namespace game
