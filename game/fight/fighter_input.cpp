/*
 * Turns one player's named device actions into two per-tick tables, held and pressed.
 * poll_for_tick() notes whether ticks were skipped, then runs the virtual poll(), and held() and
 * pressed() only read what that left. Presses are counted per consumer id, taken in the
 * constructor and given back in the destructor.
 */
#include "game/fight/fighter_input.h"

namespace game::fight {

FighterInput::FighterInput(std::string player_prefix, std::shared_ptr<ActionSource> source)
    : prefix_(std::move(player_prefix)), source_(std::move(source)) {
  // Presses made before the source existed (the menu's confirm) never reach the fight.
  if (source_) consumer_id_ = source_->new_consumer();
}

FighterInput::~FighterInput() {
  if (source_) source_->drop_consumer(consumer_id_);
}

std::string FighterInput::real_action(std::string_view canonical) const {
  // The first three characters are cut whatever they are; a shorter name comes back unchanged.
  if (canonical.size() < 3) return std::string(canonical);
  return prefix_ + std::string(canonical.substr(3));
}

void FighterInput::poll(const Fighter* /*fighter*/) {
  clear();
  if (!source_) return;
  for (int i = 0; i < ACTION_COUNT; ++i) {
    std::string real = real_action(ACTIONS[static_cast<std::size_t>(i)]);
    if (!source_->exists(real)) continue;
    // Asking marks the presses seen, also those made while the source was aside.
    bool went_down = source_->presses_since(real, consumer_id_) > 0 && !resumed_;
    pressed_[static_cast<std::size_t>(i)] = went_down;
    // After a gap, a key that is still down reads as held but not as pressed.
    held_[static_cast<std::size_t>(i)] = went_down || source_->is_held(real);
  }
}

void FighterInput::poll_for_tick(const Fighter* fighter, std::int64_t tick) {
  // A last tick of -1 means no poll yet, so the first one is no gap. After tick 7, tick 8 follows
  // on, while 9 or another 7 counts as a gap.
  resumed_ = last_tick_ >= 0 && tick != last_tick_ + 1;
  last_tick_ = tick;
  poll(fighter);
  resumed_ = false;
}

bool FighterInput::held(std::string_view action) const {
  int i = action_index(action);
  return i >= 0 && held_[static_cast<std::size_t>(i)];
}

bool FighterInput::pressed(std::string_view action) const {
  int i = action_index(action);
  return i >= 0 && pressed_[static_cast<std::size_t>(i)];
}

void FighterInput::set_held(std::string_view action, bool value) {
  int i = action_index(action);
  if (i >= 0) held_[static_cast<std::size_t>(i)] = value;
}

void FighterInput::set_pressed(std::string_view action, bool value) {
  int i = action_index(action);
  if (i >= 0) pressed_[static_cast<std::size_t>(i)] = value;
}

void FighterInput::clear() {
  held_.fill(false);
  pressed_.fill(false);
}

}  // namespace game::fight
