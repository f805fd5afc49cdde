/*
 * Works a live options screen with keys and button presses, then checks what it shows, what it
 * stores and where closing it leads. The screen is opened in two ways: as a scene of its own,
 * where closing requests the main menu, or as an overlay over a paused TestHost, where closing
 * emits a signal and the tree stays put. Selecting a tab rebuilds the page, so row controls are
 * looked up again after a rebuild. Results are read back through Pref, the input devices or the
 * files in the temporary user folder. The plain TEST cases need no tree and check texts and styles
 * directly.
 */
#include "game/frontend/options_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <tuple>

#include "engine/audio/wav_writer.h"
#include "engine/gui/scroll_container.h"
#include "engine/io/file_util.h"
#include "engine/gui/slider.h"
#include "engine/input/key_names.h"
#include "engine/io/config_file.h"
#include "engine/render/canvas_layer.h"
#include "game/core/choice_row.h"
#include "game/core/ui_kit.h"
#include "game/core/settings.h"
#include "tests/game/frontend/options_fixture.h"
#include "leg_res_dir.h"

using game::OptionsMenu;
using game::Pref;
using game::PrefValue;

namespace {

using I = std::int64_t;

// A stand-in for the fight's pause menu: it runs while paused, opens the screen in a layer of
// level 20, drops it on `closed`, frees the layer once the screen has left, and counts the
// cancel presses that reach it.
struct TestHost : eng::Node {
  int cancels = 0;
  int closed = 0;
  eng::CanvasLayer* layer = nullptr;
  eng::ControlRef screen;

  eng::Button* menu_button = nullptr;  // the host's own menu, behind the screen

  TestHost() : eng::Node("Host") {
    set_process_mode(ProcessMode::ALWAYS);
    menu_button = add<eng::Button>("REPRENDRE");
    // Focusable and placed on the screen, so it is a real candidate for keyboard navigation;
    // without that, the check that focus stays inside the overlay would prove nothing.
    menu_button->set_focus_mode(eng::Control::FocusMode::ALL);
    menu_button->set_rect({60, 400, 400, 80});
  }
  OptionsMenu* open() {
    auto m = std::make_unique<OptionsMenu>();
    m->overlay = true;
    // Clearing the reference here leaves the layer alone: the screen is still its child at this
    // moment, and process() drops the layer later.
    m->closed.connect(this, [this] {
      ++closed;
      screen = nullptr;
    });
    layer = add<eng::CanvasLayer>(20, "OptionsLayer");
    layer->set_process_mode(ProcessMode::ALWAYS);
    // Taken before the move, because add_child takes over the unique_ptr and m is empty
    // afterwards.
    OptionsMenu* raw = m.get();
    layer->add_child(std::move(m));
    screen = raw;
    return raw;
  }
  void process(double) override {
    // An empty layer means the screen has really left the tree, not merely announced its closing.
    // The pointer is cleared in the same step, so later frames do not touch a freed layer.
    if (layer && !layer->is_queued_for_deletion() && layer->child_count() == 0) {
      layer->queue_free();
      layer = nullptr;
    }
  }
  void unhandled_input(eng::InputEvent& e) override {
    // Input arrives here when nothing before it handled the event, so a count of zero shows that
    // the overlay consumed Escape.
    if (e.is_key_press(SDL_SCANCODE_ESCAPE)) ++cancels;
  }
};

struct OptionsMenuTest : test_util::OptionsFixture {
  // Owned by the tree's root; this is a plain pointer for the tests to look through.
  TestHost* host = nullptr;
  // Opens the overlay first and pauses afterwards, then steps a frame while paused. Whatever the
  // test does next therefore depends on the screen working in a paused tree.
  OptionsMenu* overlay_over_paused_fight() {
    host = static_cast<TestHost*>(tree->root()->add_child(std::make_unique<TestHost>()));
    OptionsMenu* m = host->open();
    tree->set_paused(true);
    tree->step_frames(1);
    return m;
  }
};

}  // namespace

TEST_F(OptionsMenuTest, OverlayClosesAloneAndSwallowsTheCancel) {
  OptionsMenu* m = overlay_over_paused_fight();
  int closed = 0;
  // A second listener beside the host's own, so the test can see that one close reaches both and
  // is signalled once.
  m->closed.connect([&] { ++closed; });
  EXPECT_EQ(m->tab(), 0);
  EXPECT_EQ(m->page_title()->text(), "AUDIO");
  EXPECT_EQ(m->page_subtitle()->text(), "Volumes et sons");
  EXPECT_EQ(eng::Gui::of(tree.get())->focus_owner(), m->tab_button(0)) << "the first tab takes the focus";

  // Works while paused: the focus moves down the tab list and accept shows that tab.
  key(SDL_SCANCODE_DOWN);
  key(SDL_SCANCODE_RETURN);
  EXPECT_EQ(m->tab(), 1);
  EXPECT_EQ(m->page_title()->text(), "AFFICHAGE");
  // Navigation never leaves the screen for the host's menu behind it.
  for (int sc : {SDL_SCANCODE_LEFT, SDL_SCANCODE_UP, SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_RIGHT}) {
    // The focus is checked after each key rather than at the end, since a later key could bring a
    // strayed focus back. Left and the repeated Up push against the edges of the tab list, where a
    // search for a neighbour could reach the host's button.
    key(sc);
    EXPECT_TRUE(m->is_ancestor_of(eng::Gui::of(tree.get())->focus_owner())) << sc;
  }
  EXPECT_FALSE(host->menu_button->has_focus());

  // The back sound is silenced first, so the check below can be met just by the Escape that
  // follows.
  stop_sound("back");
  key(SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(host->closed, 1);
  EXPECT_EQ(host->cancels, 0) << "the host behind never sees the cancel";
  EXPECT_TRUE(sound_playing("back"));
  // Two frames cover the two delayed steps: the closed screen leaving its layer, and the host
  // finding that layer empty.
  tree->step_frames(2);
  EXPECT_FALSE(host->screen) << "the overlay freed itself";
  EXPECT_EQ(host->layer, nullptr) << "and the host dropped its layer";
  EXPECT_TRUE(tree->is_paused()) << "the fight stays paused";
  EXPECT_EQ(tree->requested_scene_path(), "") << "no scene change";
  // The next Escape is the host's.
  key(SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(host->cancels, 1);
  EXPECT_EQ(closed, 1);
}

TEST_F(OptionsMenuTest, AsAScreenClosingGoesToTheMainMenu) {
  // Both ways out must behave alike, and each pass opens a new screen. No frame is stepped after
  // closing, so the main menu is requested but not built, and m can still be read for the button's
  // text.
  for (bool by_escape : {false, true}) {
    OptionsMenu* m = open_scene();
    ASSERT_NE(m, nullptr);
    int closed = 0;
    m->closed.connect([&] { ++closed; });
    if (by_escape) {
      key(SDL_SCANCODE_ESCAPE);
    } else {
      m->back_button()->press();
    }
    EXPECT_EQ(closed, 1) << by_escape;
    EXPECT_EQ(tree->requested_scene_path(), OptionsMenu::MENU_SCENE) << by_escape;
    EXPECT_EQ(m->back_button()->text(), "◀  RETOUR");
  }
}

TEST_F(OptionsMenuTest, CheckForUpdatesLeavesThePausedFightForTheBoot) {
  // Without the boot screen in the build, the paused fight and the overlay stay as they were.
  for (bool boot_there : {false, true}) {
    // Removed at the start of each pass, so the result does not depend on what was registered
    // earlier. The second pass then adds an empty node under the boot path, which is enough for
    // the scene change to succeed.
    eng::SceneRegistry::remove(OptionsMenu::BOOT_SCENE);
    if (boot_there)
      eng::SceneRegistry::add(OptionsMenu::BOOT_SCENE, [] { return std::make_unique<eng::Node>("Boot"); });
    game::PackManager::check_requested = false;
    OptionsMenu* m = overlay_over_paused_fight();
    m->_select_tab(4);
    auto* check = row_control<eng::Button>(m->page(), "Vérifier les mises à jour");
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->text(), "VÉRIFIER");
    check->press();
    tree->step_frames(1);
    EXPECT_EQ(tree->is_paused(), !boot_there) << boot_there;
    // The path is empty in the first pass because the host was added straight to the root, without
    // a scene change.
    EXPECT_EQ(tree->current_scene_path(), boot_there ? OptionsMenu::BOOT_SCENE : "") << boot_there;
    EXPECT_EQ(host->closed, 0) << "leaving for the boot is not a close";
    EXPECT_EQ(game::PackManager::check_requested, boot_there) << "the boot is told to check even on a full build";
    if (!boot_there) {
      EXPECT_TRUE(host->screen) << "the overlay is still open";
      // The first pass leaves its overlay open, so the host must go before the second pass adds
      // another one; otherwise two screens would compete for the focus and the input.
      host->queue_free();
      tree->step_frames(1);
    }
  }
}

TEST_F(OptionsMenuTest, ResetGroupsTouchOnlyTheirKeys) {
  // The two groups are listed by hand, apart from the screen's own reset code. A setting that
  // joins a group must be added here too, or the check for it fails.
  const std::vector<std::string> audio_keys = {"master", "music", "sfx", "voice", "mute_unfocused"};
  const std::vector<std::string> display = {"fullscreen", "vsync",     "fps_cap",        "show_fps",      "hud_scale",
                                            "shake",      "hit_flash", "damage_numbers", "combo_counter", "quality"};
  std::vector<std::string> all;
  for (const auto& d : Pref::DEFAULTS) all.emplace_back(d.key);
  struct Case {
    int tab;
    const char* row;
    const char* button;
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {0, "Remettre l'audio par défaut", "RÉINITIALISER", audio_keys},
      {1, "Remettre l'affichage par défaut", "RÉINITIALISER", display},
      {3, "Tout remettre par défaut", "TOUT RÉINITIALISER", all},
  };
  OptionsMenu* m = open_scene();
  ASSERT_NE(m, nullptr);
  for (const Case& c : cases) {
    // Every setting away from its default, and one key rebound.
    for (const auto& d : Pref::DEFAULTS) {
      // Booleans are flipped, integers become 1 and doubles become their lower bound plus 0.1.
      // This works as long as no default equals the value written: an integer setting with a
      // default of 1 would look reset even when its group was left alone. All keys are set again
      // for each case, so no case leans on the one before.
      if (std::holds_alternative<bool>(d.value)) Pref::set_value(d.key, PrefValue(!std::get<bool>(d.value)));
      if (std::holds_alternative<I>(d.value)) Pref::set_value(d.key, PrefValue(I{1}));
      if (std::holds_alternative<double>(d.value)) Pref::set_value(d.key, PrefValue(d.lo + 0.1));
    }
    services.input_devices->rebind(0, "lp", SDL_SCANCODE_F);
    // Read after the rebind, so the text holds the changed key and the comparison after the reset
    // would reveal a rewrite with other bindings.
    const std::string controls = data.read("controls.cfg");
    m->_select_tab(c.tab);
    auto* b = row_control<eng::Button>(m->page(), c.row);
    ASSERT_NE(b, nullptr) << c.row;
    EXPECT_EQ(b->text(), c.button);
    stop_sound("move");
    // The press rebuilds the page this button sits on, so b is not used after it.
    b->press();
    EXPECT_TRUE(sound_playing("move")) << "the page is shown again";
    for (const auto& d : Pref::DEFAULTS) {
      const bool in_group = std::find(c.keys.begin(), c.keys.end(), d.key) != c.keys.end();
      // The equality cuts both ways: a key in the group must be back at its default, and a key
      // outside it must still differ.
      EXPECT_EQ(Pref::get_value(d.key) == d.value, in_group) << c.row << ": " << d.key;
    }
    EXPECT_EQ(services.input_devices->key_label(0, "lp"), eng::key_display_name(SDL_SCANCODE_F)) << c.row;
    EXPECT_EQ(data.read("controls.cfg"), controls) << "key bindings are never reset here";
    // What the next start reads.
    const game::Settings next;
    for (const auto& d : Pref::DEFAULTS) EXPECT_EQ(next.get_value(d.key), Pref::get_value(d.key)) << d.key;
  }
}

TEST_F(OptionsMenuTest, SlidersKeepTheirRangeAndBothViewsShowOneSetting) {
  OptionsMenu* m = open_scene();
  ASSERT_NE(m, nullptr);
  m->_select_tab(1);
  auto* hud = row_control<eng::Slider>(m->page(), "Taille du HUD");
  ASSERT_NE(hud, nullptr);
  // The label with the percentage is the second child of the slider's parent.
  auto* shown = dynamic_cast<eng::Label*>(hud->parent()->child(1));
  // The slider runs from 0.8 to 1.25. Asking for 2.0 is held at 1.25 and shows 125 %, asking for
  // 0.1 is raised to 0.8, and 1.1 lies inside the range and is kept.
  for (auto [asked, kept, text] : {std::tuple{2.0, 1.25, "125 %"}, {0.1, 0.8, "80 %"}, {1.1, 1.1, "110 %"}}) {
    hud->set_value(asked);
    EXPECT_DOUBLE_EQ(hud->value(), kept) << asked;
    EXPECT_NEAR(std::get<double>(Pref::get_value("hud_scale")), kept, 1e-9) << asked;
    EXPECT_EQ(shown->text(), text) << asked;
  }
  auto* caps = row_control<game::ChoiceRow>(m->page(), "Images par seconde");
  ASSERT_NE(caps, nullptr);
  EXPECT_EQ(caps->current_label(), "60");
  caps->step(1);
  caps->step(1);
  EXPECT_EQ(Pref::get_value("fps_cap"), PrefValue(I{0})) << "120, then no cap";

  // The same setting has a row on tab 1 and another on tab 3. It is written through the first, and
  // the second is built afterwards, so it must read the stored value to show 0.35.
  row_control<eng::Slider>(m->page(), "Secousses d'écran")->set_value(0.35);
  m->_select_tab(3);
  auto* comfort = row_control<eng::Slider>(m->page(), "Secousses d'écran");
  ASSERT_NE(comfort, nullptr);
  EXPECT_NEAR(comfort->value(), 0.35, 1e-9);
  EXPECT_EQ(row_hint(m->page(), "Secousses d'écran"), "À 0, l'image ne bouge plus à l'impact");
}

TEST_F(OptionsMenuTest, ShowingATabRebuildsScrolledToTheTop) {
  OptionsMenu* m = open_scene();
  ASSERT_NE(m, nullptr);
  m->_select_tab(2);
  // The page needs a frame of layout before it has a height to scroll through.
  tree->step_frames(1);
  eng::ScrollContainer* scroll = m->scroll();
  scroll->set_scroll(scroll->max_scroll());
  // Guards the test itself: on a page too short to scroll, the check for 0 below would pass
  // without proving anything.
  ASSERT_GT(scroll->scroll(), 0);
  eng::Node* old_page = m->page();
  stop_sound("move");
  m->_select_tab(2);
  // Checked before another frame is stepped, so the jump to the top belongs to selecting the tab
  // and does not wait for layout. Selecting the tab that is already open counts as a full rebuild.
  EXPECT_EQ(scroll->scroll(), 0);
  EXPECT_NE(m->page(), old_page);
  EXPECT_TRUE(sound_playing("move"));
  tree->step_frames(1);
  EXPECT_EQ(scroll->content(), m->page()) << "the old rows are gone";
  for (int i = 0; i < 7; ++i) EXPECT_EQ(m->tab_button(i)->is_pressed(), i == 2) << i;
}

TEST_F(OptionsMenuTest, PhoneAndTouchPagesShowTheirRows) {
  struct Case {
    bool phone;
    bool touch_arg;
    bool fullscreen_row;
    bool touch_rows;
  };
  // A desktop shows the full screen row and no touch rows. The touch argument adds the touch rows
  // and keeps full screen, while a phone has the touch rows but no full screen row.
  for (const Case c : {Case{false, false, true, false}, Case{false, true, true, true}, Case{true, false, false, true}}) {
    eng::os::set_args(c.touch_arg ? std::vector<std::string>{"touch"} : std::vector<std::string>{});
    eng::os::set_feature("phone", c.phone);
    // Must follow the two settings above and come before the screen opens, or the pages would be
    // built from the previous case's answer.
    Pref::forget_mobile();
    OptionsMenu* m = open_scene();
    ASSERT_NE(m, nullptr);
    m->_select_tab(1);
    EXPECT_EQ(find_row(m->page(), "Plein écran") != nullptr, c.fullscreen_row) << c.phone << c.touch_arg;
    m->_select_tab(2);
    EXPECT_EQ(has_label(m->page(), "TACTILE"), c.touch_rows) << c.phone << c.touch_arg;
    EXPECT_EQ(find_row(m->page(), "Opacité des boutons") != nullptr, c.touch_rows);
  }
}

TEST_F(OptionsMenuTest, KeyCaptureTakesOneRealKey) {
  OptionsMenu* m = open_scene();
  ASSERT_NE(m, nullptr);
  auto& dev = *services.input_devices;
  m->_select_tab(2);
  EXPECT_EQ(row_text(m->page(), "Joueur 1"), "CLAVIER");
  const std::string p1_lp = dev.key_label(0, "lp");
  // Searches the page afresh on each call, because starting or ending a capture rebuilds the rows
  // and old button pointers go stale.
  auto button = [&](int p, const char* label) {
    // The two players' rows share titles: the first is player 1's.
    eng::Node* section = m->page();
    std::vector<eng::Button*> found;
    // A std::function, since the lambda has to call itself by name.
    std::function<void(eng::Node*)> walk = [&](eng::Node* n) {
      for (const auto& ch : n->children()) {
        if (ch->is_queued_for_deletion()) continue;
        if (ch->name() == "Row") {
          auto* t = dynamic_cast<eng::Label*>(ch->find("Line/Texts")->child(0));
          if (t && t->text() == label) found.push_back(dynamic_cast<eng::Button*>(ch->find("Line/Controls")->child(0)));
        }
        walk(ch.get());
      }
    };
    walk(section);
    // Exactly two matches are required, one per player. A missing or extra row gives nullptr
    // instead of the wrong player's button.
    return found.size() == 2 ? found[static_cast<std::size_t>(p)] : nullptr;
  };
  ASSERT_NE(button(0, "Poing léger"), nullptr);
  EXPECT_EQ(button(0, "Poing léger")->text(), p1_lp);

  // A first capture, moved to another row by pressing its button.
  button(0, "Poing léger")->press();
  EXPECT_EQ(button(0, "Poing léger")->text(), "Appuie sur une touche…");
  button(1, "Pied fort (sans coup pour l'instant)")->press();
  ASSERT_TRUE(m->capture());
  EXPECT_EQ(m->capture()->p, 1);
  EXPECT_EQ(button(0, "Poing léger")->text(), p1_lp);
  EXPECT_EQ(button(1, "Pied fort (sans coup pour l'instant)")->text(), "Appuie sur une touche…");
  // Changing tab drops it.
  m->_select_tab(0);
  EXPECT_FALSE(m->capture());
  m->_select_tab(2);

  // Repeats and keys without a physical code are refused; Enter becomes the key.
  button(0, "Poing léger")->press();
  // Neither event may end the capture: the first is a held key, and the second carries a keycode
  // but scancode 0, which leaves nothing to bind.
  key(SDL_SCANCODE_G, /*repeat=*/true);
  key(0);
  EXPECT_TRUE(m->capture()) << "still waiting";
  EXPECT_EQ(dev.key_label(0, "lp"), p1_lp);
  // Enter is also the accept key, so the capture has to take it before the focused button does.
  key(SDL_SCANCODE_RETURN);
  EXPECT_FALSE(m->capture());
  EXPECT_EQ(dev.key_label(0, "lp"), eng::key_display_name(SDL_SCANCODE_RETURN));
  EXPECT_EQ(button(0, "Poing léger")->text(), eng::key_display_name(SDL_SCANCODE_RETURN));
  EXPECT_EQ(m->tab(), 2) << "Enter went to the capture, not to a button";
  // The file is read directly, because the label alone would look right even if the binding lived
  // just in memory. The key is stored as its scancode number, under the player's section.
  eng::ConfigFile cfg;
  ASSERT_TRUE(cfg.load(data.file("controls.cfg")));
  EXPECT_EQ(cfg.get_value("p1", "lp"), nlohmann::json(SDL_SCANCODE_RETURN)) << "saved at once";

  // From the keyboard: accept on a focused key button starts the capture, and the focus keeps
  // its spot through both rebuilds.
  eng::Gui* gui = eng::Gui::of(tree.get());
  gui->set_focus(button(0, "Pied moyen"));
  // Enter is now player 1's light punch as well, and still works as accept in the menu.
  key(SDL_SCANCODE_RETURN);
  ASSERT_TRUE(m->capture());
  EXPECT_EQ(m->capture()->action, "mk");
  // The button is looked up again on purpose: the focus must be on the rebuilt one at the same
  // place, not on the one that was pressed.
  EXPECT_EQ(gui->focus_owner(), button(0, "Pied moyen"));
  key(SDL_SCANCODE_G);
  EXPECT_EQ(dev.key_label(0, "mk"), eng::key_display_name(SDL_SCANCODE_G));
  EXPECT_EQ(gui->focus_owner(), button(0, "Pied moyen"));

  // Escape cancels without closing; the next Escape closes.
  button(0, "Pied léger")->press();
  const std::string lk = dev.key_label(0, "lk");
  key(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(m->capture());
  EXPECT_EQ(dev.key_label(0, "lk"), lk);
  // The last requested path is still that of the options screen, which open_scene asked for; a
  // close would have replaced it with the menu's.
  EXPECT_EQ(tree->requested_scene_path(), OptionsMenu::PATH) << "still open";
  // Player 2's reset keeps player 1's keys.
  button(1, "Gauche")->press();
  key(SDL_SCANCODE_H);
  EXPECT_EQ(dev.key_label(1, "left"), eng::key_display_name(SDL_SCANCODE_H));
  // Left for player 2 goes from H back to the left arrow, while player 1's light punch stays on
  // Enter from the earlier capture.
  row_control<eng::Button>(m->page(), "Touches du joueur 2 par défaut")->press();
  EXPECT_EQ(dev.key_label(1, "left"), eng::key_display_name(SDL_SCANCODE_LEFT));
  EXPECT_EQ(dev.key_label(0, "lp"), eng::key_display_name(SDL_SCANCODE_RETURN));
  key(SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(tree->requested_scene_path(), OptionsMenu::MENU_SCENE);
}

TEST_F(OptionsMenuTest, AboutShowsTheInstalledGamePatch) {
  struct Case {
    const char* installed;  // nullptr: no file
    const char* shown;
  };
  // A dash stands for no usable game entry: no file, text that is not JSON, another pack's entry
  // alone, or an entry that is not an object. An object without a version gives "v?", and the
  // number 7 gives "v7".
  const Case cases[] = {
      {nullptr, "—"},
      {"pas du json", "—"},
      {R"({"sabreur":{"version":"2","sha256":"x"}})", "—"},
      {R"({"game":"7"})", "—"},
      {R"({"game":{"sha256":"x"}})", "v?"},
      {R"({"game":{"version":7,"sha256":"x"}})", "v7"},
  };
  OptionsMenu* m = open_scene();
  ASSERT_NE(m, nullptr);
  for (const Case& c : cases) {
    // Removed before each case, so the one without a file really has none and no case reads its
    // predecessor's text.
    eng::fs::remove_file(data.file("packs/installed.json"));
    if (c.installed) {
      eng::fs::make_dirs(data.file("packs"));
      data.write("packs/installed.json", c.installed);
    }
    // Selecting the tab again rebuilds the page, which is what makes it read the changed file.
    m->_select_tab(6);
    EXPECT_EQ(row_text(m->page(), "Mise à jour du jeu"), c.shown) << (c.installed ? c.installed : "(none)");
  }
  EXPECT_EQ(row_text(m->page(), "Velquors Fighters"), "0.1");
  // SetUp cleared the feature flags, so the device counts as a computer and not as a phone.
  EXPECT_EQ(row_text(m->page(), "Appareil"), eng::os::system_name() + " · ordinateur");
  EXPECT_TRUE(has_label(m->page(), "Carte de l'Afrique : Natural Earth, domaine public."));
}

TEST(OptionsTexts, PackTitlesAndSizes) {
  struct Case {
    const char* id;
    const char* title;
  };
  // Some titles cannot be derived from the id, such as "Marekoba Tiyel" from "marekoba". An id
  // without a title of its own has its underscores turned into spaces and its words capitalised,
  // so "le_grand_roi" becomes "Le Grand Roi".
  for (const Case& c : {Case{"marekoba", "Marekoba Tiyel"}, Case{"game", "Mise à jour du jeu"},
                        Case{"mami_wata", "Mami Wata"}, Case{"nouveau", "Nouveau"}, Case{"le_grand_roi", "Le Grand Roi"}})
    EXPECT_EQ(OptionsMenu::pack_title(c.id), c.title) << c.id;
  // Sizes are rounded down to whole units of 1048576 bytes: 921600 bytes give 0, and one byte
  // short of two units gives 1. A negative size shows as 0.
  EXPECT_EQ(OptionsMenu::mebibytes(900 * 1024), "0 Mo");
  EXPECT_EQ(OptionsMenu::mebibytes(2 * 1048576 - 1), "1 Mo");
  EXPECT_EQ(OptionsMenu::mebibytes(-5), "0 Mo");
}

TEST_F(OptionsMenuTest, VoiceSampleUsesTheFirstFileThatExists) {
  // mkdtemp replaces the X characters in place, so it needs a writable string and not a literal.
  std::string tmpl = "/tmp/leg_voice_XXXXXX";
  const std::string root = ::mkdtemp(tmpl.data());
  eng::fs::make_dirs(root + "/assets/audio/voice");
  // One second of constant samples, long enough to be still playing when the check comes right
  // after the press. It is the sole voice file under this root, so the button has to find this
  // one.
  eng::fs::write_file_atomic(root + "/assets/audio/voice/ann_draw_1.wav",
                             eng::wav16_bytes(std::vector<std::int16_t>(22050, 1000), 1, 22050));
  eng::res::init(root);
  OptionsMenu* m = open_scene();
  ASSERT_NE(m, nullptr);
  auto* test = row_control<eng::Button>(m->page(), "Tester la voix");
  ASSERT_NE(test, nullptr);
  EXPECT_EQ(test->text(), "▶  VOIX");
  test->press();
  EXPECT_TRUE(m->voice_player()->is_playing());
  EXPECT_EQ(m->voice_player()->bus(), "Voice") << "the voice volume applies";
  // Stopped by hand, or the first playback could still be running and spoil the check for silence.
  m->voice_player()->stop();
  eng::fs::remove_file(root + "/assets/audio/voice/ann_draw_1.wav");
  // The root is set up again once the file is gone, so the second press looks at the folder as it
  // now stands. The button is still valid, because playing a sample does not rebuild the page.
  eng::res::init(root);
  test->press();
  EXPECT_FALSE(m->voice_player()->is_playing()) << "no sample, no sound";
  // The usual resource folder is put back before the temporary one is deleted, so the root does
  // not point at a missing folder.
  eng::res::init(LEG_DEFAULT_RES_DIR);
  eng::fs::remove_tree(root);
}

TEST(OptionsTexts, TheHelpPromisesOnlyTheButtonsTheFightersUse) {
  // Every button a move of the built fighters is bound to, read from the generated content.
  std::set<std::string> used;
  const std::filesystem::path root = std::filesystem::path(LEG_DEFAULT_RES_DIR) / "assets/characters";
  ASSERT_TRUE(std::filesystem::is_directory(root));
  for (const auto& f : std::filesystem::recursive_directory_iterator(root)) {
    if (f.path().extension() != ".json") continue;
    const std::string text = eng::fs::read_file(f.path().string()).value_or("");
    // The text is scanned rather than parsed as JSON. After each "input_action" the next "p1_" is
    // found and the two characters behind it are kept, so "p1_lp" adds "lp". A longer name is cut
    // short, as "p1_left" to "le", which matches no button looked up below.
    for (std::size_t at = text.find("\"input_action\""); at != std::string::npos;
         at = text.find("\"input_action\"", at + 1)) {
      const std::size_t p = text.find("p1_", at);
      if (p != std::string::npos) used.insert(text.substr(p + 3, 2));
    }
  }
  // Without this, finding no moves at all would turn the checks below into a demand that the help
  // names no strength.
  ASSERT_FALSE(used.empty());
  const std::string hit = OptionsMenu::HELP_TOPICS[2].second;
  for (const auto& [strength, word] : {std::pair{"h", "fort"}, {"m", "moyen"}, {"l", "léger"}}) {
    // A strength counts as used when its punch or its kick is bound to a move, and the help must
    // name it exactly in that case. Adding the first move of a strength therefore means changing
    // the help text too.
    const bool has = used.count(std::string(strength) + "p") || used.count(std::string(strength) + "k");
    EXPECT_EQ(hit.find(word) != std::string::npos, has) << word << ": " << hit;
  }
  for (const auto& a : OptionsMenu::KEY_ACTIONS) {
    // Keeps the punch and kick actions: two characters, starting with l, m or h. Longer names such
    // as "left" are passed over.
    if (std::string_view(a.action).size() != 2 || std::string_view("lmh").find(a.action[0]) == std::string_view::npos) continue;
    // A bracketed note in the label, as in "Pied fort (sans coup pour l'instant)", must be there
    // exactly when no move uses the button.
    EXPECT_EQ(std::string(a.label).find('(') == std::string::npos, used.count(a.action) > 0) << a.label;
  }
}

TEST_F(OptionsMenuTest, RightFromATabEntersItsPageAndLeftComesBack) {
  OptionsMenu* m = open_scene();
  ASSERT_NE(m, nullptr);
  eng::Gui* g = eng::Gui::of(tree.get());
  // Finds the first focusable control in tree order, or nullptr on a page that has none. It is
  // worked out from the page itself, so it follows the rows when they change.
  auto first_control = [&]() -> eng::Control* {
    std::function<eng::Control*(eng::Node*)> walk = [&](eng::Node* n) -> eng::Control* {
      for (const auto& ch : n->children()) {
        if (ch->is_queued_for_deletion()) continue;
        auto* c = dynamic_cast<eng::Control*>(ch.get());
        if (c && c->focus_mode() == eng::Control::FocusMode::ALL) return c;
        if (eng::Control* found = walk(ch.get())) return found;
      }
      return nullptr;
    };
    return walk(m->page());
  };
  for (int tab = 0; tab < static_cast<int>(OptionsMenu::TABS.size()); ++tab) {
    m->_select_tab(tab);
    // Lets the new page be laid out before the focus moves by direction.
    tree->step_frames(1);
    g->set_focus(m->tab_button(tab));
    eng::Control* first = first_control();
    key(SDL_SCANCODE_RIGHT);
    // On a page with nothing to focus, Right leaves the focus on the tab.
    EXPECT_EQ(g->focus_owner(), first ? first : m->tab_button(tab)) << OptionsMenu::TABS[static_cast<std::size_t>(tab)].name;
    EXPECT_EQ(m->tab(), tab) << "the page stays";
    if (!first) continue;
    // The way back is tried just for a button that has a left neighbour set. Other first controls,
    // such as sliders, are left out of this check.
    if (dynamic_cast<eng::Button*>(first) && first->focus_neighbor(eng::Control::Side::LEFT)) {
      key(SDL_SCANCODE_LEFT);
      EXPECT_EQ(g->focus_owner(), m->tab_button(tab)) << OptionsMenu::TABS[static_cast<std::size_t>(tab)].name;
    }
  }
  // Right from the way out enters the page too.
  m->_select_tab(0);
  tree->step_frames(1);
  g->set_focus(m->back_button());
  key(SDL_SCANCODE_RIGHT);
  EXPECT_EQ(g->focus_owner(), first_control());
  EXPECT_EQ(tree->current_scene_path(), OptionsMenu::PATH);
}

TEST(OptionsLook, AFocusedGoldButtonShowsItsFocus) {
  for (bool primary : {true, false}) {
    auto b = game::UiKit::button("RETOUR", primary, 40);
    const eng::StyleBox& normal = b->style(eng::Button::State::NORMAL);
    const eng::StyleBox& focus = b->focus_style();
    // Adds up the differences in red, green and blue and leaves alpha out. Three channels that
    // each differ by 0.2 give 0.6 and count as far apart; by 0.1 they give 0.3 and do not.
    const auto far = [](eng::Color a, eng::Color c) {
      return std::abs(a.r - c.r) + std::abs(a.g - c.g) + std::abs(a.b - c.b) > 0.5f;
    };
    // The focus border has to stand out from the button's fill as well as from its usual border,
    // and be thicker too, so the focus does not rest on colour alone.
    EXPECT_TRUE(far(focus.border, normal.bg) && far(focus.border, normal.border)) << primary;
    EXPECT_GT(focus.border_width, normal.border_width) << primary;
  }
}
