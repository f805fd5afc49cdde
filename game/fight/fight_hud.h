#pragma once
// The fight HUD on the design canvas: faces and names, life bars with their ghost, the
// four-gem super meter, timer and round markers, combo and damage counters, the input display,
// banners with captions. It only reads the fighters and the referee.
#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/node2d.h"
#include "engine/render/texture.h"
#include "game/core/palette.h"
#include "game/fight/sim/fight_match.h"

namespace game::fight {

class FightHud : public eng::Node2D {
 public:
  static constexpr const char* DIR = "assets/ui/hud/";
  static constexpr eng::Vec2 LIFE_POS{150, 30};
  static constexpr float LIFE_WIDTH = 745;
  static constexpr eng::Rect2 LIFE_GEM{150, 62, 1705, 100};
  static constexpr eng::Vec2 SUPER_POS{30, 975};
  static constexpr float SUPER_WIDTH = 620;
  static constexpr std::array<eng::Rect2, 4> SUPER_GEMS{
      eng::Rect2{228, 66, 341, 95}, eng::Rect2{604, 67, 338, 99}, eng::Rect2{978, 67, 337, 99},
      eng::Rect2{1346, 66, 344, 101}};
  static constexpr eng::Rect2 FACE_BOX{22, 22, 122, 104};
  static constexpr eng::Vec2 NAME_POS{176, 150};
  static constexpr eng::Vec2 NAME_BOX{300, 54};
  static constexpr float BANNER_Y = 430, BANNER_W = 1100;
  static constexpr float TOP_BANNER_Y = 300, TOP_BANNER_W = 760;
  static constexpr eng::Color GOLD = game::palette::GOLD;
  static constexpr eng::Color NAVY{0.04f, 0.07f, 0.25f};
  static constexpr int GHOST_HOLD_FRAMES = 40;
  static constexpr double GHOST_FALL = 0.6;
  static constexpr double COMBO_SHOW = 1.5;
  static constexpr double DAMAGE_LIFE = 0.9;
  static constexpr double INPUT_LIFE = 3.5;
  static constexpr std::size_t INPUT_KEEP = 8;
  static constexpr std::array<const char*, 10> DIRS{"", "↙", "↓", "↘", "←", "", "→", "↖", "↑", "↗"};
  static constexpr std::array<const char*, 6> BUTTONS{"PL", "PM", "PF", "JL", "JM", "JF"};

  FightHud();

  const Fighter* p1 = nullptr;
  const Fighter* p2 = nullptr;
  FightMatch* match = nullptr;
  // Whether side 2 is a human (two local players or online).
  bool p2_human = false;
  // The held input word of a side for the input display, none when that side is not shown.
  std::function<std::optional<InputWord>(int side)> input_source;
  // Settings, read every frame unless replaced (tests).
  std::function<double(const char* key)> setting;

  // Banners. `key` names the image ("fight", "round2"...), shown with the image of that name.
  void show_banner(const std::string& key, double duration, bool top = false);
  // Whether the HUD can draw its folder's picture of that name (the folder holds other screens'
  // pictures too).
  static bool draws_image(std::string_view name);
  // The widest, in design units at the largest HUD size, that the HUD draws its picture of that
  // name whole (the bars); 0 for a picture drawn larger or at sizes not known beforehand.
  static float drawn_width(std::string_view name);
  // The HUD draws the name logos small, from its own copy: the logo's path with this mark.
  static constexpr const char* LOGO_COPY = "#hud";
  static float logo_drawn_width();
  void show_fight() { show_banner("fight", 1.3); }
  void show_ko() { show_banner("ko", 1.5); }
  void show_round(int number, bool final);
  void show_round_end(const Fighter* winner, std::string_view cause);
  void show_match_end(const Fighter& winner);
  void on_hit(const Fighter& defender, Outcome outcome);

  void advance(double delta);
  void process(double delta) override { advance(delta); }
  void draw(eng::Canvas& canvas) override;

  // Off in training, whose overlay shows its own combo counter.
  bool combo_shown = true;

  // What the tests read.
  struct Combo {
    int hits = 0;
    int dmg = 0;
    double t = 0;
    double pop = 0;
  };
  struct Entry {
    std::string txt;
    double t = 0;
  };
  const Combo& combo(int side) const { return combo_[static_cast<std::size_t>(side)]; }
  const std::string& banner() const { return banner_; }
  bool banner_top() const { return banner_top_; }
  double banner_len() const { return banner_len_; }
  const std::string& next_banner() const { return next_banner_; }
  const std::string& caption() const { return caption_; }
  double caption_alone() const { return caption_alone_; }
  double ghost(int side) const { return ghost_[static_cast<std::size_t>(side)]; }
  const std::deque<Entry>& inputs(int side) const { return inputs_[static_cast<std::size_t>(side)]; }
  const std::vector<Entry>& pops() const { return pops_; }

  // Pure rules.
  struct RoundBanner {
    std::string first;
    double first_len = 0;
    std::string queued;  // empty: none
  };
  // `image`: the per-round image of that number exists.
  static RoundBanner round_banner(int number, bool final, bool image);
  static double gem_fill(double meter_ratio, int gem);
  static int numpad(bool left, bool right, bool up, bool down);
  static std::string input_text(InputWord held);
  static std::string combo_text(const Combo& c, bool counter_on);  // empty: nothing shown
  // One frame of a ghost bar: f the life ratio now.
  static void ghost_step(double& ghost, int& hold, double& last, double f, double delta);
  static double banner_scale(double p);
  static double banner_alpha(double p);
  // The top edge at a HUD scale: each side's round diamonds (centres, half-diagonal), where each
  // side's damage numbers end (side 1) or start (side 2) so they stay outside the diamonds, and
  // where the arcade ladder's word and markers sit below the timer and the diamonds.
  struct TopEdge {
    std::array<std::vector<eng::Vec2>, 2> diamonds;
    float diamond_half = 15;
    std::array<float, 2> pop_x{};
    float ladder_word_y = 150, ladder_y = 182;
  };
  static TopEdge top_edge(int rounds_to_win, double hud_scale);
  bool has_image(const std::string& key) const;
  // The characters the HUD may draw in a match of the two fighters, by size and outline: making
  // their glyphs before the fight keeps the font's atlas from growing while the match runs.
  struct TextRun {
    std::string chars;
    float size = 0;
    float outline = 0;
  };
  static std::vector<TextRun> text_runs(const std::string& name1, const std::string& name2);

 private:
  double setting_or(const char* key) const;
  eng::TexturePtr image(const std::string& key) const;
  void draw_bars(eng::Canvas& c, double k);
  // A bar's empty picture for both sides, the second mirrored: one run of one texture.
  static void draw_bar_backs(eng::Canvas& c, const eng::TexturePtr& back, eng::Vec2 pos, float width);
  void draw_gem(eng::Canvas& c, const eng::TexturePtr& full, const eng::TexturePtr& frame, eng::Vec2 pos, float width,
                const eng::Rect2& gem, double u, const eng::Color& tint, bool mirror);
  void text(eng::Canvas& c, eng::Vec2 at, const std::string& s, float size, float outline, eng::Color col, int align,
            float alpha);

  bool hooked_ = false;
  std::array<Combo, 2> combo_{};
  std::array<int, 2> hp_prev_{-1, -1};
  std::vector<Entry> pops_;  // txt, t; side kept in pop_side_
  std::vector<int> pop_side_;
  std::array<std::deque<Entry>, 2> inputs_{};
  std::array<std::string, 2> inputs_last_{};
  std::string banner_;
  double banner_t_ = 0, banner_len_ = 0;
  bool banner_top_ = false;
  std::string next_banner_;
  std::string caption_;
  double caption_alone_ = 0;
  std::array<double, 2> ghost_{1.0, 1.0};
  std::array<int, 2> ghost_delay_{0, 0};
  std::array<double, 2> last_{1.0, 1.0};
  double time_ = 0;
  mutable std::vector<std::pair<std::string, eng::TexturePtr>> images_;
};

}  // namespace game::fight
