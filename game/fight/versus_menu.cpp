/*
 * Turns the end of a fight into a delayed choice menu: the match-end signal arms a countdown,
 * process runs it down and opens the menu, and the chosen item becomes a scene change. The fight
 * is only borrowed by pointer, so each text method copes with its absence.
 */
#include "game/fight/versus_menu.h"

#include <cstdio>

#include "engine/core/scene_tree.h"
#include "game/core/game_settings.h"
#include "game/fight/overlay_menu.h"

namespace game::fight {

namespace {

std::string name_of(const Fighter* f) { return f ? f->content().def.fighter_name : std::string(); }

}  // namespace

VersusMenu::VersusMenu() : eng::CanvasLayer(4, "VersusMenu") { set_process_mode(ProcessMode::ALWAYS); }

void VersusMenu::setup(FightMatch& fight) {
  fight_ = &fight;
  fight.auto_rematch = false;
  // The token ties the callback to this node's life, so a match ending after the node is gone
  // writes nothing into it.
  fight.match_end.connect([this, token = track_token()](Fighter&) {
    if (eng::token_alive(token)) wait_ = AFTER_MATCH;
  });
}

std::string VersusMenu::destination(int index) {
  // Cases follow the order of ITEMS; reordering one without the other would send labels to the
  // wrong scenes.
  switch (index) {
    case 0:
      return GameSettings::fight_scene();
    case 1:
      return STAGE_SELECT;
    case 2:
      return CHARACTER_SELECT;
    default:
      return MAIN_MENU;
  }
}

std::string VersusMenu::winner_text() const {
  if (!fight_ || !fight_->p1 || !fight_->p2) return "";
  const auto& w = fight_->wins();
  return name_of(w[0] > w[1] ? fight_->p1 : fight_->p2) + " gagne le combat";
}

std::string VersusMenu::score_text() const {
  if (!fight_) return "";
  char buf[48];
  std::snprintf(buf, sizeof buf, "%d  –  %d", fight_->wins()[0], fight_->wins()[1]);
  return buf;
}

std::string VersusMenu::fighters_text() const {
  const Fighter* a = fight_ ? fight_->p1 : nullptr;
  const Fighter* b = fight_ ? fight_->p2 : nullptr;
  return name_of(a) + "  contre  " + (b ? name_of(b) : std::string("—"));
}

void VersusMenu::process(double delta) {
  // Zero or less means idle: -1 at the start, or what is left after firing, so one signal opens
  // the menu once.
  if (wait_ <= 0) return;
  wait_ -= delta;
  if (wait_ <= 0) open_end_menu();
}

void VersusMenu::open_end_menu() {
  if (menu_) return;
  add_to_group(TOUCH_MENU_GROUP);
  auto menu = std::make_unique<OverlayMenu>();
  menu->title = TITLE;
  menu->subtitle = winner_text();
  for (const auto& [label, why] : ITEMS) menu->items.emplace_back(label, why);
  menu->cards = {{"RÉSULTAT", score_text()}, {"COMBATTANTS", fighters_text()}};
  menu->chosen.connect(this, [this](int i) { on_chosen(i); });
  menu_ = static_cast<OverlayMenu*>(add_child(std::move(menu)));
  menu_->open_menu();
}

void VersusMenu::on_chosen(int index) {
  menu_->close_menu();
  if (tree()) tree()->change_scene(destination(index));
}

}  // namespace game::fight
