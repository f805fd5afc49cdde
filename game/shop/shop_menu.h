#pragma once
// The catalogue showcase ("scenes/shop"): four tabs (featured, characters, profile icons,
// packs) over the frame image of each tab, every item with its status, a preview and a
// coming-soon dialog. It builds no controls: one list of slots is both the pointer's hit list
// and the graph the directions move the focus over, and one draw pass paints everything in a
// 1672-unit design space scaled to the canvas.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/color.h"
#include "engine/render/math2d.h"
#include "engine/render/node2d.h"
#include "engine/render/texture.h"
#include "game/core/palette.h"
#include "game/core/scene_paths.h"
#include "game/shop/shop_data.h"
#include "game/shop/shop_layout.h"

namespace eng {
class Canvas;
}

namespace game {

struct ShopSlot {
  enum class Kind { BACK, TAB, FILTER, PAGE, PEEK, ITEM, BIGICON };
  Kind kind = Kind::BACK;
  shop_layout::Box rect{};
  int i = 0;  // tab or filter number
  int d = 0;  // page step
  ShopItem item;
  shop_layout::Box img{};
  shop_layout::Box pill{};
  bool hero = false;
  bool pack = false;
  int icon_index = -1;
  bool carries_item() const { return kind == Kind::ITEM || kind == Kind::BIGICON; }
};

struct ShopDialog {
  enum class Kind { PREVIEW, SOON };
  Kind kind = Kind::PREVIEW;
  ShopItem item;
  bool highlight = true;
};

class ShopMenu : public eng::Node2D {
 public:
  static constexpr const char* PATH = scene_path::SHOP;
  static constexpr const char* MENU_SCENE = scene_path::MAIN_MENU;
  static constexpr std::array<const char*, 4> FRAMES = {"assets/ui/shop/frame_une", "assets/ui/shop/frame_persos",
                                                        "assets/ui/shop/frame_icones", "assets/ui/shop/frame_packs"};
  static constexpr const char* LOGO = "assets/ui/menu/logo";
  static constexpr std::array<const char*, 4> TABS = {"À LA UNE", "PERSONNAGES", "ICÔNES", "PACKS"};
  static constexpr std::array<const char*, 2> CHAR_FILTERS = {"TOUS", "NON POSSÉDÉS"};
  static constexpr std::array<const char*, 4> FEATURED = {"pelunari", "temiral", "borulo", "mamiwata"};
  static constexpr const char* HERO_ID = "marekoba";
  static constexpr int PAGE_CHARS = 6;
  static constexpr int PAGE_ICONS = 4;
  // The canvas is 1920 wide; the design space 1672.
  static constexpr float S = 1920.0f / shop_layout::BASE_W;
  static constexpr double FADE_IN = 0.35;
  static constexpr double NOTICE_TIME = 2.2;
  static constexpr double NOTICE_FADE = 0.4;
  static constexpr const char* OWNED_NOTICE = "Déjà dans ta collection";
  static constexpr const char* PEEK_NOTICE = "Choisis d'abord une carte";

  static constexpr eng::Color GOLD = game::palette::GOLD;
  static constexpr eng::Color GOLD_HI{1.0f, 0.94f, 0.7f};
  static constexpr eng::Color NAVY{0.02f, 0.06f, 0.16f};
  static constexpr eng::Color CYAN{0.35f, 0.9f, 1.0f};
  static constexpr eng::Color MUTE{0.72f, 0.74f, 0.86f};
  static constexpr eng::Color CREAM{1.0f, 0.96f, 0.85f};

  ShopMenu();
  ~ShopMenu() override;
  static void register_scene();

  // The catalogue lists as the tabs show them.
  static std::vector<ShopItem> characters(int filter);
  static std::vector<ShopItem> icons(int filter);
  static int page_count(int tab, int n);
  // The part of a W x H picture that covers a w x h rectangle, its vertical focus f from the
  // top (0) to the bottom (1); empty for an empty picture or rectangle.
  static eng::Rect2 cover_source(float W, float H, float w, float h, float f);
  // The focus glow's pulse and the notice's opacity at a time.
  static float pulse(double clock);
  static float notice_alpha(double remaining);

  void ready() override;
  void exit_tree() override;
  void process(double delta) override;
  void input(eng::InputEvent& e) override;
  void draw(eng::Canvas& c) override;

  // State, for the tests.
  int tab() const { return tab_; }
  int page() const { return page_; }
  int char_filter() const { return char_filter_; }
  int icon_filter() const { return icon_filter_; }
  int icon_sel() const { return icon_sel_; }
  int focus() const { return focus_; }
  int last_item() const { return last_item_; }
  const std::vector<ShopSlot>& slots() const { return slots_; }
  const std::optional<ShopDialog>& dialog() const { return dialog_; }
  const std::string& notice() const { return notice_; }
  double notice_time() const { return notice_t_; }
  double clock() const { return clock_; }
  bool leaving() const { return leaving_; }
  int pages() const;
  std::size_t cached_pictures() const { return cache_.size(); }
  const std::string& last_sound() const { return last_sound_; }
  int sound_count() const { return sound_count_; }
  // The slot under a design-space point by the pointer's rule, or -1.
  int slot_at(eng::Vec2 p) const;

  // What the screen does, reachable from the tests as from the input.
  void _rebuild();
  void _move(int dx, int dy);
  void _set_tab(int i);
  void _turn_page(int d);
  void _activate(int slot);
  void _say(const std::string& text);
  void _leave();
  void _pointer(eng::Vec2 p, bool press, bool motion);
  // Puts the focus on a slot as the pointer does, silently (the tests start from any slot).
  void set_focus(int slot);

 private:
  struct PrevKeys {
    bool enter = false, escape = false, q = false, e = false;
    bool a = false, b = false, lb = false, rb = false;
  };

  void open_dialog(ShopDialog::Kind kind, const ShopItem& item);
  void close_dialog();
  void sound(const char* name);
  eng::TexturePtr card(const ShopItem& item);
  eng::TexturePtr art(const ShopItem& item);
  eng::TexturePtr frame();

  // Drawing.
  void _text(eng::Canvas& c, const std::string& s, const shop_layout::Box& r, float size, eng::Color col,
             int align = 0, float outline = 0);
  void _text_left(eng::Canvas& c, const std::string& s, eng::Vec2 at, float size, eng::Color col, float outline = 0);
  void _wrap(eng::Canvas& c, const std::string& s, const shop_layout::Box& r, float size, eng::Color col);
  void _cover(eng::Canvas& c, const eng::TexturePtr& tex, const shop_layout::Box& r, float f, eng::Color tint);
  void _reframe(eng::Canvas& c, const shop_layout::Box& r);
  void _restore(eng::Canvas& c, const shop_layout::Box& r);
  void _glow(eng::Canvas& c, int slot);
  void _pill(eng::Canvas& c, const ShopSlot& s, bool large);
  void _tag_soon(eng::Canvas& c, const shop_layout::Box& picture);
  void _icon_circle(eng::Canvas& c, const ShopItem& item, eng::Vec2 center, float r);
  void _draw_card_slot(eng::Canvas& c, int slot);
  void draw_header(eng::Canvas& c);
  void draw_footer(eng::Canvas& c);
  void draw_featured(eng::Canvas& c);
  void draw_hero(eng::Canvas& c, int slot);
  void draw_characters(eng::Canvas& c);
  void draw_icons(eng::Canvas& c);
  void draw_big_icon(eng::Canvas& c, int slot);
  void draw_packs(eng::Canvas& c);
  void draw_pack(eng::Canvas& c, int slot, int k);
  void draw_dialog(eng::Canvas& c);
  void draw_notice(eng::Canvas& c);
  void outline(eng::Canvas& c, const shop_layout::Box& r, float grow_px, eng::Color col, float width_px);

  int tab_ = 0;
  int page_ = 0;
  int char_filter_ = 0;
  int icon_filter_ = 0;
  int icon_sel_ = 0;
  std::vector<ShopSlot> slots_;
  int focus_ = 0;
  int last_item_ = 0;
  std::optional<ShopDialog> dialog_;
  std::string notice_;
  double notice_t_ = 0;
  double clock_ = 0;
  bool leaving_ = false;
  std::map<std::string, eng::TexturePtr> cache_;  // "c:" / "a:" + stem; null when missing
  std::array<eng::TexturePtr, 4> frames_;
  std::array<bool, 4> frame_looked_{};
  eng::TexturePtr logo_;
  bool logo_looked_ = false;
  PrevKeys prev_;
  std::string last_sound_;
  int sound_count_ = 0;
};

}  // namespace game
