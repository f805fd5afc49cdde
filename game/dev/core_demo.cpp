/*
 * Builds a developer page with the interface kit in one column and the profile art beside it. The
 * constructor fills the column with kit rows and buttons, keeps pointers to the few controls the
 * getters expose, then adds an ArtBoard node that paints avatars and flags on the canvas. ArtBoard
 * takes its positions from avatar_center() and flag_rect(), so code that calls these finds the art
 * where it was painted.
 */
#include "game/dev/core_demo.h"

#include <memory>

#include "engine/core/scene_tree.h"
#include "engine/gui/box_container.h"
#include "engine/gui/container.h"
#include "engine/render/canvas.h"
#include "engine/render/node2d.h"
#include "game/core/avatar_art.h"
#include "game/core/flag_art.h"
#include "game/core/game_settings.h"
#include "game/core/touch_controls.h"
#include "game/core/ui_kit.h"

namespace game {

namespace {

using I = std::int64_t;

// The avatars and flags with their names, drawn on the canvas.
class ArtBoard : public eng::Node2D {
 public:
  ArtBoard() : eng::Node2D("ArtBoard") {}
  void draw(eng::Canvas& c) override {
    eng::TextStyle title;
    title.size = 30;
    title.color = UiKit::GOLD;
    title.outline = 6;
    title.outline_color = {0, 0, 0, 0.9f};
    c.draw_text({1010, 50}, "AVATARS", title);
    c.draw_text({1010, 350}, "PAYS", title);
    eng::TextStyle name;
    name.size = 13;
    name.align = eng::HAlign::CENTER;
    name.color = UiKit::DIM;
    for (int i = 0; i < AvatarArt::count(); ++i) {
      const eng::Vec2 at = CoreDemo::avatar_center(i);
      AvatarArt::draw(c, {at.x, at.y}, CoreDemo::AVATAR_RADIUS, i);
      // The name goes 38 + 24 = 62 units below the centre: avatar 0 at y 110 has its text at 172,
      // clear of the next row's circles, which start at 240 - 38 = 202.
      c.draw_text({at.x, at.y + CoreDemo::AVATAR_RADIUS + 24}, AvatarArt::label(i), name);
    }
    for (std::size_t i = 0; i < FlagArt::LIST.size(); ++i) {
      const eng::Rect2 r = CoreDemo::flag_rect(static_cast<int>(i));
      FlagArt::draw(c, {r.x, r.y, r.w, r.h}, FlagArt::LIST[i].code);
      c.draw_text({r.x + r.w / 2, r.y + r.h + 20}, FlagArt::LIST[i].name, name);
    }
  }
};

}  // namespace

// Avatar 13 is column 3, row 1: x = 1060 + 86 * 3 = 1318, y = 110 + 130 = 240. The row must be
// divided as an integer before the cast, or avatars would step down along a row.
eng::Vec2 CoreDemo::avatar_center(int i) {
  return {AVATAR_ORIGIN.x + AVATAR_STEP.x * static_cast<float>(i % 10),
          AVATAR_ORIGIN.y + AVATAR_STEP.y * static_cast<float>(i / 10)};
}

// Flag 9 is column 2, row 1, so its top-left corner is at 1276, 465.
eng::Rect2 CoreDemo::flag_rect(int i) {
  return {FLAG_ORIGIN.x + FLAG_STEP.x * static_cast<float>(i % 7), FLAG_ORIGIN.y + FLAG_STEP.y * static_cast<float>(i / 7),
          FLAG_SIZE.x, FLAG_SIZE.y};
}

CoreDemo::CoreDemo() : eng::Node("CoreDemo") {
  page_ = add<eng::Control>("Page");
  page_->set_anchors_preset(eng::Control::Preset::FULL_RECT);
  page_->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
  UiKit::backdrop(page_, {}, 0.9f);

  auto* frame = page_->add<eng::MarginContainer>();
  frame->set_anchors_preset(eng::Control::Preset::FULL_RECT);
  frame->set_margins(70, 24, 940, 470);
  auto* column = frame->add<eng::VBoxContainer>("Column");
  column->set_separation(8);
  UiKit::section(column, "KIT D'INTERFACE");
  slider_ = UiKit::slider_row(column, "MUSIQUE", "music");
  UiKit::toggle_row(column, "ANNONCEUR", "announcer");
  UiKit::choice_row(column, "QUALITÉ", "quality",
                    {{PrefValue(I{0}), "BASSE"}, {PrefValue(I{1}), "MOYENNE"}, {PrefValue(I{2}), "HAUTE"}});
  UiKit::info_row(column, "VERSION", "développement");
  auto* buttons = column->add<eng::HBoxContainer>("Buttons");
  buttons->set_separation(16);
  primary_ = static_cast<eng::Button*>(buttons->add_child(UiKit::button("JOUER", true)));
  buttons->add_child(UiKit::button("RETOUR"));
  close_ = static_cast<eng::Button*>(buttons->add_child(UiKit::close_button(nullptr)));

  add<ArtBoard>();
  // touch_ stays null when the touch interface is off, so users of touch() have to test it.
  if (GameSettings::touch_ui()) {
    touch_ = add<TouchControls>();
    touch_->set_preview(true);
  }
}

void CoreDemo::register_scene() {
  if (!eng::SceneRegistry::has(PATH)) eng::SceneRegistry::add(PATH, [] { return std::make_unique<CoreDemo>(); });
}

}  // namespace game
