#pragma once
// The shared look of the menus built in code: colours, flat style boxes, labels, buttons, the
// close button, backdrops, section headings and the settings rows that edit a setting
// directly. Every builder makes ordinary interface controls; where it takes a parent it adds
// what it built to that parent, which owns it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/gui/box_container.h"
#include "engine/gui/button.h"
#include "engine/gui/label.h"
#include "engine/gui/slider.h"
#include "engine/gui/style_box.h"
#include "engine/gui/texture_rect.h"
#include "game/core/choice_row.h"
#include "game/core/palette.h"
#include "game/core/pref.h"

namespace game {

class UiKit {
 public:
  static constexpr eng::Color GOLD = game::palette::GOLD;
  static constexpr eng::Color GOLD_HI = game::palette::GOLD_HI;
  static constexpr eng::Color DIM{0.8f, 0.8f, 0.85f};
  static constexpr eng::Color DANGER{1.0f, 0.45f, 0.4f};
  static constexpr eng::Color OK_GREEN{0.5f, 1.0f, 0.6f};
  static constexpr const char* ON_TEXT = "ACTIVÉ";
  static constexpr const char* OFF_TEXT = "DÉSACTIVÉ";

  static eng::StyleBox box(eng::Color bg, eng::Color border, int width = 2, int radius = 12, float margin = 0);
  static std::unique_ptr<eng::Label> label(const std::string& text, int size, eng::Color color = eng::colors::WHITE,
                                           eng::TextAlign align = eng::TextAlign::LEFT, bool outline = false);
  static std::unique_ptr<eng::TextureRect> cover(const eng::GuiImage& tex);
  static void backdrop(eng::Control* parent, const eng::GuiImage& tex = {}, float dark = 0.6f);
  static std::unique_ptr<eng::Button> button(const std::string& text, bool primary = false, int size = 36);
  static void style_button(eng::Button* b, bool primary);
  static std::unique_ptr<eng::Button> close_button(std::function<void()> on_close, int size = 76);
  static void style_slider(eng::Slider* s);

  static eng::Control* section(eng::Control* parent, const std::string& title);
  static eng::HBoxContainer* row(eng::Control* parent, const std::string& text, const std::string& hint = "");
  static eng::Slider* slider_row(eng::Control* parent, const std::string& text, const std::string& key,
                                 const std::string& hint = "", double lo = 0.0, double hi = 1.0, double step = 0.05);
  static eng::Button* toggle_row(eng::Control* parent, const std::string& text, const std::string& key,
                                 const std::string& hint = "");
  static ChoiceRow* choice_row(eng::Control* parent, const std::string& text, const std::string& key,
                               std::vector<ChoiceRow::Option> options, const std::string& hint = "");
  static eng::Button* action_row(eng::Control* parent, const std::string& text, const std::string& button_text,
                                 std::function<void()> action, const std::string& hint = "", bool primary = false);
  static eng::Label* info_row(eng::Control* parent, const std::string& text, const std::string& value,
                              const std::string& hint = "");

  // "85 %" for 0.85: the value times 100 to the nearest whole number.
  static std::string percent_text(double v);
  // The smooth-edged disc of diameter d in colour c, as RGBA bytes (d x d): alpha =
  // clamp(m + 0.5 - distance to (m, m), 0, 1) with m = (d - 1) / 2.
  static std::vector<std::uint8_t> disc_pixels(int d, eng::Color c);
  // The disc as an image, made once per diameter and colour (invalid without a renderer).
  static eng::GuiImage disc_image(int d, eng::Color c);
  // Turns RGBA bytes into an image for the controls: a texture of the current renderer by
  // default; tests replace it (nullptr restores the default).
  static void set_image_maker(std::function<eng::GuiImage(int w, int h, const std::vector<std::uint8_t>& rgba,
                                                          const std::string& name)> maker);
};

}  // namespace game
