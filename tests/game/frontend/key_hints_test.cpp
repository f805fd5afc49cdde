// The key hints of character select, the training menu and the fight's help name the keys
// bound now, through the same key names as the options screen: the layout's letters, the
// arrows, and a rebinding shows at once.
#include <gtest/gtest.h>

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include "engine/input/key_names.h"
#include "game/core/input_devices.h"
#include "game/fight/fight_scene.h"
#include "game/fight/training_mode.h"
#include "game/frontend/character_select.h"
#include "tests/game/frontend/frontend_fixture.h"

namespace {

// AZERTY swaps A/Q and Z/W.
int azerty(int sc) {
  // These four cases must come before the letter range in the default branch, which would
  // otherwise give A back as 'a' and undo the swap.
  switch (sc) {
    case SDL_SCANCODE_A: return 'q';
    case SDL_SCANCODE_Q: return 'a';
    case SDL_SCANCODE_W: return 'z';
    case SDL_SCANCODE_Z: return 'w';
    default:
      // SDL numbers the scancodes of A to Z in a row, so the offset gives the letter: D lies 3
      // after A and yields 'd'.
      if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'a' + sc - SDL_SCANCODE_A;
      return static_cast<int>(SDL_SCANCODE_TO_KEYCODE(sc));
  }
}

// The same mapping without the swapped letters, so a difference between two cases with the same
// bindings comes from the layout alone.
int qwerty(int sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'a' + sc - SDL_SCANCODE_A;
  return static_cast<int>(SDL_SCANCODE_TO_KEYCODE(sc));
}

struct KeyHints : test_util::FrontendFixture {
  void TearDown() override {
    // The keymap is set by a free function and does not belong to the fixture, so it is cleared
    // here before a later test can see it.
    eng::set_keymap(nullptr);
    FrontendFixture::TearDown();
  }
};

TEST_F(KeyHints, TheHintsNameTheKeysBoundNow) {
  ASSERT_NE(services.input_devices, nullptr);
  using game::CharacterSelect;
  using game::fight::FightScene;
  using game::fight::TrainingMode;
  // A null select or help skips that comparison; training is compared in every case and must be
  // set.
  struct Case {
    const char* what;
    std::function<void()> change;
    const char* select;
    const char* training;
    const char* help;
  };
  // The cases run in order on one fixture and build on each other: the second changes the layout
  // and keeps the bindings, the third changes both.
  const std::vector<Case> cases = {
      {"default keys, AZERTY", [] { eng::set_keymap(azerty); },
       "Déplacer : flèches / ZQSD / croix ou stick    Valider : U, Entrée ou A    Retour : I, Échap ou B",
       "Z S : choisir   Q D : changer   U / Entrée : valider   I / Échap : fermer",
       "J1 : ZQSD + U I O / J K L, ou manette 1   ·   J2 : flèches + pavé num. 4 5 6 / 1 2 3, ou manette 2 (croix ou "
       "stick gauche ; X Y RB / A B RT)"},
      {"the same keys on QWERTY", [] { eng::set_keymap(qwerty); },
       "Déplacer : flèches / WASD / croix ou stick    Valider : U, Entrée ou A    Retour : I, Échap ou B",
       "W S : choisir   A D : changer   U / Entrée : valider   I / Échap : fermer", nullptr},
      {"player 1 on the arrows and H",
       [this] {
         // The case before left QWERTY in place.
         eng::set_keymap(azerty);
         auto* d = services.input_devices;
         d->rebind(0, "up", SDL_SCANCODE_UP);
         d->rebind(0, "down", SDL_SCANCODE_DOWN);
         d->rebind(0, "left", SDL_SCANCODE_LEFT);
         d->rebind(0, "right", SDL_SCANCODE_RIGHT);
         d->rebind(0, "lp", SDL_SCANCODE_H);
       },
       nullptr, "↑ ↓ : choisir   ← → : changer   H / Entrée : valider   I / Échap : fermer",
       "J1 : flèches + H I O / J K L, ou manette 1   ·   J2 :"},
  };
  // The change runs first and the texts are asked for right after it, with no frame between, so
  // they must be built from the current bindings at the call.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    if (c.select) {
      EXPECT_EQ(CharacterSelect::help_keys(), c.select);
    }
    EXPECT_EQ(TrainingMode::menu_keys(), c.training);
    if (c.help) {
      // rfind with position 0 can match at the very start alone, so this is a prefix test. The
      // third case uses it to stop at "J2 :" and leave the rest of the line open.
      EXPECT_EQ(FightScene::help_lines()[0].rfind(c.help, 0), 0u) << FightScene::help_lines()[0];
    }
  }
  // Still under the third case's bindings: the arrows steer and H confirms, next to the fixed
  // Entrée and Échap.
  EXPECT_EQ(TrainingMode::list_keys(), "↑ ↓ : choisir   H / Entrée : lancer le défi   I / Échap : retour");
  // The help's movement line follows player 1's keys too.
  EXPECT_EQ(FightScene::help_lines()[2].rfind("←/→ : marcher   ↑ : sauter", 0), 0u) << FightScene::help_lines()[2];
}

}  // namespace
