/*
 * Builds ready-styled menu controls and the settings rows made from them. The row builders share
 * row(), which lays out the texts on the left and returns the area on the right where the builder
 * puts its control. Rows tied to a setting first fill the control from Pref and then connect its
 * signal, so later changes by the player are written back under the same key. Round slider
 * grabbers are computed as pixels and kept in a cache shared by all sliders.
 */
#include "game/core/ui_kit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

#include "engine/gui/canvas_painter.h"
#include "engine/gui/container.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/renderer_cache.h"
#include "engine/render/texture.h"
#include "game/core/ui_deco.h"

namespace game {

namespace {

using eng::Button;
using eng::Color;
using eng::Control;
using State = eng::Button::State;


// Pictures made on the current renderer; without one there is nothing to draw them with.
eng::GuiImage make_image(int w, int h, const std::vector<std::uint8_t>& rgba, const std::string& name) {
  if (!eng::Renderer::current()) return {};
  eng::Image img;
  img.width = w;
  img.height = h;
  img.pixels = rgba;
  return eng::gui_image(eng::Texture::from_image(img, name));
}

struct DiscCache {
  // Keyed by diameter and packed colour, so sliders styled alike share their discs.
  eng::RendererCache<std::pair<int, std::uint32_t>, eng::GuiImage> images;
  std::function<eng::GuiImage(int, int, const std::vector<std::uint8_t>&, const std::string&)> maker = make_image;
};
DiscCache& discs() {
  static DiscCache c;
  return c;
}

// Rounds each channel to 8 bits, because exact bytes make a dependable map key where floats would
// not. A colour of 0.5, 0.5, 0.5, 1 packs to 0x808080FF, and colours that round to the same bytes
// share one disc.
std::uint32_t pack(Color c) {
  auto b = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return (b(c.r) << 24) | (b(c.g) << 16) | (b(c.b) << 8) | b(c.a);
}

}  // namespace

eng::StyleBox UiKit::box(Color bg, Color border, int width, int radius, float margin) {
  return eng::StyleBox::flat(bg, border, width, radius, margin);
}

std::unique_ptr<eng::Label> UiKit::label(const std::string& text, int size, Color color, eng::TextAlign align,
                                         bool outline) {
  auto l = std::make_unique<eng::Label>(text, size, color);
  l->set_align(align);
  l->set_autowrap(true);
  l->set_mouse_filter(Control::MouseFilter::IGNORE);
  if (outline) l->set_outline(8, Color(0, 0, 0, 0.9f));
  return l;
}

std::unique_ptr<eng::TextureRect> UiKit::cover(const eng::GuiImage& tex) {
  auto t = std::make_unique<eng::TextureRect>(tex, "Cover");
  t->set_expand(true);
  t->set_stretch(eng::TextureRect::Stretch::KEEP_ASPECT_COVERED);
  t->set_anchors_preset(Control::Preset::FULL_RECT);
  t->set_mouse_filter(Control::MouseFilter::IGNORE);
  return t;
}

void UiKit::backdrop(Control* parent, const eng::GuiImage& tex, float dark) {
  // The picture is added before the layer, so the textile lies over it and dims it by dark.
  // Without a valid picture the layer stands alone.
  if (tex.valid()) adopt(parent, cover(tex));
  adopt(parent, std::make_unique<UiDeco::Layer>(dark));
}

std::unique_ptr<Button> UiKit::button(const std::string& text, bool primary, int size) {
  auto b = std::make_unique<Button>(text);
  b->set_font_size(size);
  b->set_focus_mode(Control::FocusMode::ALL);
  style_button(b.get(), primary);
  return b;
}

// Works on any existing button, not just those from button(). It replaces the state styles, the
// focus look and the ink, so a caller wanting other font colours sets them afterwards, as
// toggle_row does.
void UiKit::style_button(Button* b, bool primary) {
  auto styled = [](Color bg, Color border, int width) {
    eng::StyleBox s = box(bg, border, width, 10, 14);
    return s;
  };
  const eng::StyleBox normal = primary ? styled(GOLD, GOLD, 3) : styled({0.06f, 0.05f, 0.14f, 0.9f}, GOLD, 3);
  const eng::StyleBox hover = primary ? styled(GOLD_HI, GOLD_HI, 3) : styled({0.16f, 0.12f, 0.32f, 0.95f}, GOLD_HI, 3);
  const eng::StyleBox disabled = styled({0.2f, 0.2f, 0.2f, 0.6f}, {0.4f, 0.4f, 0.4f}, 2);
  b->set_style(State::NORMAL, normal);
  b->set_style(State::HOVER, hover);
  b->set_style(State::PRESSED, hover);
  b->set_style(State::HOVER_PRESSED, hover);
  b->set_style(State::DISABLED, disabled);
  // A gold button takes a white ring and a lighter face, a dark one a bright gold ring: either
  // way the focus reads against the button's own colours.
  b->set_focus_style(primary ? styled({1, 1, 1, 0.22f}, eng::colors::WHITE, 6)
                             : styled(GOLD_HI.with_alpha(0.12f), GOLD_HI, 5));
  const Color ink = primary ? Color(0.16f, 0.08f, 0.02f) : GOLD;
  for (State s : {State::NORMAL, State::HOVER, State::PRESSED, State::HOVER_PRESSED}) b->set_font_color(s, ink);
  b->set_focus_font_color(ink);
  const eng::Vec2 min = b->custom_minimum_size();
  // Raises the height to at least 76 and leaves the width and any greater height as the caller set
  // them.
  b->set_custom_minimum_size({min.x, std::max(min.y, 76.0f)});
}

std::unique_ptr<Button> UiKit::close_button(std::function<void()> on_close, int size) {
  auto b = std::make_unique<Button>("✕", "CloseButton");
  b->set_font_size(static_cast<int>(size * 0.5));
  b->set_focus_mode(Control::FocusMode::NONE);
  // Half the side as corner radius turns the square button into a circle: size 76 gives radius 38.
  const int radius = size / 2;
  const eng::StyleBox normal = box({0.12f, 0.04f, 0.06f, 0.95f}, DANGER, 3, radius);
  const eng::StyleBox hover = box({0.3f, 0.08f, 0.1f, 0.98f}, GOLD_HI, 3, radius);
  b->set_style(State::NORMAL, normal);
  b->set_style(State::HOVER, hover);
  b->set_style(State::PRESSED, hover);
  b->set_style(State::HOVER_PRESSED, hover);
  b->set_all_font_colors(DANGER);
  b->set_custom_minimum_size({static_cast<float>(size), static_cast<float>(size)});
  // Calling an empty std::function throws, so without a handler nothing is connected and a press
  // does nothing.
  if (on_close) b->pressed.connect(b.get(), [fn = std::move(on_close)] { fn(); });
  return b;
}

void UiKit::style_slider(eng::Slider* s) {
  s->set_track_style(box({0.12f, 0.1f, 0.24f}, GOLD.with_alpha(0.35f), 2, 8));
  s->set_fill_style(box(GOLD, eng::colors::TRANSPARENT, 0, 8), box(GOLD_HI, eng::colors::TRANSPARENT, 0, 8));
  const Color grey{0.5f, 0.5f, 0.5f};
  // Each grabber gives its diameter twice, once to the slider and once to the disc picture, so the
  // two must be changed together. Without a renderer the pictures are invalid, but sizes and
  // colours are still set.
  s->set_grabbers({44, GOLD_HI, disc_image(44, GOLD_HI)}, {52, eng::colors::WHITE, disc_image(52, eng::colors::WHITE)},
                  {44, grey, disc_image(44, grey)});
  s->set_custom_minimum_size({520, 64});
  s->set_focus_mode(Control::FocusMode::ALL);
  s->set_focus_style(eng::StyleBox::none());
}

// Returns the group rather than the heading, so rows added to the result line up below the title
// and its rule.
Control* UiKit::section(Control* parent, const std::string& title) {
  auto* group = adopt(parent, std::make_unique<eng::VBoxContainer>("Section"));
  group->set_separation(4);
  group->set_custom_minimum_size({0, 80});
  auto* holder = adopt(group, std::make_unique<Control>("Heading"));
  holder->set_custom_minimum_size({0, 52});
  holder->set_mouse_filter(Control::MouseFilter::IGNORE);
  // Added before the title so that the text lies over the brush stroke. The holder is a plain
  // control and does not arrange its children, which is why the stroke is placed by hand, starting
  // 30 to the left of the text.
  auto* stroke = adopt(holder, UiDeco::paint("gold", 420, 52, 0.28f));
  stroke->set_position({-30, 0});
  stroke->set_size({420, 52});
  auto* t = adopt(holder, label(title, 34, GOLD, eng::TextAlign::LEFT, true));
  t->set_anchors_preset(Control::Preset::FULL_RECT);
  adopt(group, std::make_unique<UiDeco::Divider>(24));
  return group;
}

// Nests panel, line, then texts and controls side by side. The texts take the spare width, which
// pushes the returned area to the right edge; callers add their control to that area and not to
// the panel.
eng::HBoxContainer* UiKit::row(Control* parent, const std::string& text, const std::string& hint) {
  auto* panel = adopt(parent, std::make_unique<eng::PanelContainer>("Row"));
  panel->set_style(box({0.03f, 0.02f, 0.09f, 0.72f}, {1, 1, 1, 0.08f}, 1, 12, 14));
  panel->set_mouse_filter(Control::MouseFilter::PASS);
  auto* line = adopt(panel, std::make_unique<eng::HBoxContainer>("Line"));
  line->set_separation(24);
  auto* left = adopt(line, std::make_unique<eng::VBoxContainer>("Texts"));
  left->set_separation(2);
  // A title without a hint sits level with the control beside it.
  left->set_alignment(eng::BoxContainer::Alignment::CENTER);
  left->set_h_size_flags(Control::SIZE_EXPAND_FILL);
  left->set_mouse_filter(Control::MouseFilter::PASS);
  adopt(left, label(text, 34));
  if (!hint.empty()) adopt(left, label(hint, 22, DIM.with_alpha(0.8f)));
  auto* area = adopt(line, std::make_unique<eng::HBoxContainer>("Controls"));
  area->set_separation(16);
  area->set_alignment(eng::BoxContainer::Alignment::END);
  area->set_v_size_flags(Control::SIZE_SHRINK_CENTER);
  return area;
}

std::string UiKit::percent_text(double v) {
  char buf[32];
  // Rounding matters because products can fall just short: 0.29 * 100 is slightly under 29 in a
  // double, and a plain cast would show 28.
  std::snprintf(buf, sizeof buf, "%d %%", static_cast<int>(std::lround(v * 100)));
  return buf;
}

eng::Slider* UiKit::slider_row(Control* parent, const std::string& text, const std::string& key,
                               const std::string& hint, double lo, double hi, double step) {
  auto* area = row(parent, text, hint);
  auto* s = adopt(area, std::make_unique<eng::Slider>("Slider"));
  style_slider(s);
  s->set_range(lo, hi, step);
  auto* value = adopt(area, label("", 32, GOLD_HI, eng::TextAlign::RIGHT));
  // A fixed minimum width and no wrapping keep the figure on one line and the slider in place as
  // the text goes from "5 %" to "100 %".
  value->set_custom_minimum_size({110, 0});
  value->set_autowrap(false);
  // Filled from the setting before listening, so building the row writes nothing.
  const double current = Pref::as_real(Pref::get_value(key)).value_or(lo);
  s->set_value_no_signal(current);
  value->set_text(percent_text(current));
  // A drag is many small steps: each is heard at once, the file is written when it rests.
  s->value_changed.connect(s, [value, key](double v) {
    value->set_text(percent_text(v));
    Pref::edit(key, PrefValue(v));
  });
  return s;
}

eng::Button* UiKit::toggle_row(Control* parent, const std::string& text, const std::string& key,
                               const std::string& hint) {
  auto* area = row(parent, text, hint);
  auto* b = adopt(area, button("", false, 32));
  b->set_toggle_mode(true);
  b->set_custom_minimum_size({260, 76});
  // Sets text and colours together for one state. The focus colour is set separately because
  // style_button gave it its own gold ink, which would otherwise remain on the focused button.
  auto show = [b](bool on) {
    b->set_text(on ? ON_TEXT : OFF_TEXT);
    b->set_all_font_colors(on ? OK_GREEN : DIM.with_alpha(0.7f));
    b->set_focus_font_color(on ? OK_GREEN : DIM.with_alpha(0.7f));
  };
  const bool on = Pref::as_bool(Pref::get_value(key)).value_or(false);
  b->set_pressed_no_signal(on);
  // Called by hand because the silent set above does not reach the handler, which is connected
  // further down. An absent or non-boolean setting shows as off.
  show(on);
  b->toggled.connect(b, [show, key](bool now) {
    show(now);
    Pref::set_value(key, PrefValue(now));
  });
  return b;
}

ChoiceRow* UiKit::choice_row(Control* parent, const std::string& text, const std::string& key,
                             std::vector<ChoiceRow::Option> options, const std::string& hint) {
  auto* area = row(parent, text, hint);
  auto* c = adopt(area, std::make_unique<ChoiceRow>());
  c->setup(std::move(options), Pref::get_value(key));
  // Connected after setup, so filling in the stored choice cannot write it back.
  c->changed.connect(c, [key](const PrefValue& v) { Pref::set_value(key, v); });
  return c;
}

eng::Button* UiKit::action_row(Control* parent, const std::string& text, const std::string& button_text,
                               std::function<void()> action, const std::string& hint, bool primary) {
  auto* area = row(parent, text, hint);
  auto* b = adopt(area, button(button_text, primary, 32));
  const eng::Vec2 min = b->custom_minimum_size();
  // Widens the button to at least 300 and keeps the height that style_button chose.
  b->set_custom_minimum_size({std::max(min.x, 300.0f), min.y});
  if (action) b->pressed.connect(b, [fn = std::move(action)] { fn(); });
  return b;
}

eng::Label* UiKit::info_row(Control* parent, const std::string& text, const std::string& value,
                            const std::string& hint) {
  auto* area = row(parent, text, hint);
  // The label is returned so that the caller can change the value later; long values wrap, as
  // label() turns wrapping on.
  auto* l = adopt(area, label(value, 32, GOLD_HI, eng::TextAlign::RIGHT));
  l->set_custom_minimum_size({420, 0});
  return l;
}

std::vector<std::uint8_t> UiKit::disc_pixels(int d, Color c) {
  if (d <= 0) return {};
  // Antialiased: opaque up to a pixel inside the edge, clear at the edge.
  return eng::radial_image(d, [](float dist, float r) { return std::clamp(r - dist, 0.0f, 1.0f); }, c).pixels;
}

void UiKit::set_image_maker(
    std::function<eng::GuiImage(int, int, const std::vector<std::uint8_t>&, const std::string&)> maker) {
  discs().maker = maker ? std::move(maker) : make_image;
  // Discs from the previous maker would otherwise still be handed out.
  discs().images.clear();
}

eng::GuiImage UiKit::disc_image(int d, Color c) {
  auto& cache = discs();
  const std::pair<int, std::uint32_t> key{d, pack(c)};
  if (const eng::GuiImage* kept = cache.images.find(key)) return *kept;
  eng::GuiImage img;
  if (cache.maker) img = cache.maker(d, d, disc_pixels(d, c), "disc_" + std::to_string(d));
  // Unlike UiDeco::tex, a failed image is not kept: a disc asked for before there is a renderer is
  // made on a later call once one exists.
  if (img.valid()) cache.images.put(key, img);
  return img;
}

}  // namespace game
