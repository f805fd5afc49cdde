// The profile screen through the real tree, with SDL keys, text, mouse and fingers: the name
// filter, saving, the sign-in at entry, the pickers, the avatar carousel, the Google link and
// every way out with its statics.
#include <gtest/gtest.h>

#include "engine/gui/label.h"
#include "engine/gui/line_edit.h"
#include "engine/gui/scroll_container.h"
#include "engine/io/file_util.h"
#include "engine/io/user_data.h"
#include "tests/game/online/online_screen_fixture.h"

using game::ProfileScreen;
using nlohmann::json;

namespace {

// The first four fields are the ones a save sends back; `matches` and `wins` only feed the stats
// line, where 3 and 1 give "3 combats en ligne · 1 victoire".
const json SERVER_PROFILE = {{"name", "Awa"}, {"country", "SN"}, {"avatar", 4}, {"fav_char", "samilore"},
                             {"matches", 3}, {"wins", 1}};

struct ProfileTest : test_util::OnlineScreenFixture {
  // Uses EXPECT and not ASSERT because gtest's fatal checks need a function returning void. The
  // screen is the first child of the current scene, so a pointer kept from before a scene change
  // must be fetched again.
  ProfileScreen* open_profile() {
    EXPECT_TRUE(tree->change_scene(ProfileScreen::PATH));
    tree->step_frames(2);
    eng::Node* root = tree->current_scene();
    auto* s = root ? dynamic_cast<ProfileScreen*>(root->child(0)) : nullptr;
    EXPECT_NE(s, nullptr);
    return s;
  }
  // The server answers logins with `profile` and saves with what was sent.
  void serve(json profile = SERVER_PROFILE) {
    // `profile` is captured by value because the handler runs after `serve` has returned. The save
    // reply echoes the request body, so the account ends up with exactly what the screen sent.
    // Other addresses get an empty optional, which means no reply from here.
    answer = [profile](const game::AccountRequest& r) {
      if (r.url.ends_with("/api/online/login"))
        return std::optional(reply(200, json{{"token", "T"}, {"profile", profile}}));
      if (r.url.ends_with("/api/online/me")) return std::optional(reply(200, json{{"profile", r.body}}));
      if (r.url.ends_with("/api/auth/me")) return std::optional(reply(200, json{{"google", {{"linked", false}}}}));
      return std::optional<eng::net::HttpResponse>();
    };
  }
  // Writes the account state directly, so the screen opens with a token already there and a test
  // can start without a login request.
  void signed_in(json profile = SERVER_PROFILE, bool done = true) {
    account().token = "T";
    account().profile = std::move(profile);
    account().profile_done = done;
  }
  // Searches from the newest request back and gives null when none matches, which the tests use to
  // show that nothing was sent. The pointer goes into `sent`, so it must be used before `sent` is
  // cleared.
  const game::AccountRequest* last(const std::string& end) const {
    for (auto it = sent.rbegin(); it != sent.rend(); ++it)
      if (it->req.url.ends_with(end)) return &it->req;
    return nullptr;
  }
};

}  // namespace

TEST(ProfileRules, NameFilterAndStatsLine) {
  struct Case {
    const char* in;
    const char* out;
    int removed;
  };
  // Letters and digits of several scripts pass, as do space, `_` and `-`; the rest is dropped and
  // counted. The count is in characters, not bytes: the emoji takes four bytes in UTF-8 but counts
  // as 1. In "tab\there" the escape is one tab character between "tab" and "here", hence "tabhere"
  // and 1.
  const Case cases[] = {
      {"Awa Diop", "Awa Diop", 0},    {"A!w@a#", "Awa", 3},       {"Éloïse_2-b", "Éloïse_2-b", 0},
      {"Kofi😀", "Kofi", 1},          {"李小龍", "李小龍", 0},    {"٣٤ Ali", "٣٤ Ali", 0},
      {"a.b,c;d", "abcd", 3},         {"tab\there", "tabhere", 1}, {"<script>", "script", 2},
  };
  for (const auto& c : cases) {
    const auto [out, removed] = ProfileScreen::filter_name(c.in);
    EXPECT_EQ(out, c.out) << c.in;
    EXPECT_EQ(removed, c.removed) << c.in;
  }
  // Zero matches give a sentence of their own instead of counts.
  EXPECT_EQ(ProfileScreen::stats_text(0, 0), "Aucun combat en ligne pour l'instant");
  // French keeps the singular for 0 and 1, so "0 victoire" has no s while 2 takes the plural.
  EXPECT_EQ(ProfileScreen::stats_text(1, 0), "1 combat en ligne · 0 victoire");
  EXPECT_EQ(ProfileScreen::stats_text(5, 2), "5 combats en ligne · 2 victoires");
  EXPECT_EQ(ProfileScreen::favorite_label("marekoba"), "Marekoba");
  EXPECT_EQ(ProfileScreen::favorite_label("zamble"), "Aucun");
}

TEST_F(ProfileTest, TypedTextIsFilteredAndEnterSavesTheTrimmedPseudo) {
  serve();
  signed_in();
  // Set before the screen opens, since this static tells it where to go after a save. It is
  // checked again at the end because it must fall back to the main menu, or the next visit would
  // return to the lobby.
  game::ProfileScreen::return_scene = "scenes/online_lobby";
  ProfileScreen* s = open_profile();
  eng::LineEdit* name = s->name_field();
  EXPECT_EQ(name->text(), "Awa");
  // The focus matters for the rest of the test: `sdl_text` names no field, so typed text reaches
  // this one through the focus.
  EXPECT_TRUE(name->has_focus());
  EXPECT_EQ(s->stats_label()->text(), "3 combats en ligne · 1 victoire");
  EXPECT_EQ(s->title_label()->text(), "MON PROFIL");
  name->set_text("");
  // Six characters with the spaces but two once trimmed, so the minimum of 3 is measured on the
  // trimmed name. The refusal happens before any request leaves.
  sdl_text("  ab  ");
  sdl_key(SDL_SCANCODE_RETURN);
  EXPECT_EQ(s->_status, "Pseudo trop court (3 lettres au moins)");
  EXPECT_EQ(last("/api/online/me"), nullptr);
  name->set_text("");
  // `!` and `@` disappear while typing, but the outer spaces stay in the field until the save
  // trims them. The caret ends at 6: one space, four letters, one space.
  sdl_text(" K!o@fi ");
  EXPECT_EQ(name->text(), " Kofi ");
  EXPECT_EQ(name->caret(), 6);
  name->set_caret(3);
  // The paste is reported as handled although the filter keeps none of it; text and caret must
  // then stay as they were, with the caret still at 3.
  ASSERT_TRUE(name->paste("#%"));
  EXPECT_EQ(name->text(), " Kofi ") << "nothing kept of a paste of symbols";
  EXPECT_EQ(name->caret(), 3);
  sdl_key(SDL_SCANCODE_RETURN);
  // The reply and the scene change need frames to get through before the request and the scene are
  // checked.
  tree->step_frames(4);
  const game::AccountRequest* saved = last("/api/online/me");
  ASSERT_NE(saved, nullptr);
  // Whole-body comparison: the name is trimmed, and `matches` and `wins` must not travel back to
  // the server.
  EXPECT_EQ(saved->body, (json{{"name", "Kofi"}, {"country", "SN"}, {"avatar", 4}, {"fav_char", "samilore"}}));
  EXPECT_EQ(scene(), "scenes/online_lobby");
  EXPECT_EQ(ProfileScreen::return_scene, ProfileScreen::MAIN_MENU);
  EXPECT_FALSE(ProfileScreen::first_run);
  EXPECT_EQ(account().player_name(), "Kofi");
}

// There is no `serve` here, so the first save is still waiting when the second press comes. The
// presses use mouse and finger so that both input paths meet the same guard.
TEST_F(ProfileTest, TwoQuickPressesSendOneSaveAndAFailureKeepsTheScreen) {
  signed_in();
  ProfileScreen* s = open_profile();
  sdl_click(s->main_button()->global_rect().center());
  sdl_tap(s->main_button()->global_rect().center());
  EXPECT_EQ(count("/api/online/me"), 1);
  EXPECT_TRUE(s->main_button()->is_disabled());
  // The reply is given by hand to the pending request. A refusal must enable the button again and
  // keep the typed name, so that the player can correct it and retry.
  sent.back().reply.set(reply(400, json{{"error", "name"}}));
  tree->step_frames(3);
  EXPECT_EQ(s->_status, "Valeur refusée (name).");
  EXPECT_FALSE(s->main_button()->is_disabled());
  EXPECT_EQ(scene(), ProfileScreen::PATH);
  EXPECT_EQ(s->name_field()->text(), "Awa");
}

TEST_F(ProfileTest, UnknownValuesShowDefaultsAndGoBackUnchanged) {
  serve();
  // The country and the favourite are values the screen has no entry for. It shows its default
  // captions but keeps the raw values, so the save below sends "ZZ" and "zamble" back untouched.
  signed_in({{"name", "Awa"}, {"country", "ZZ"}, {"avatar", 19}, {"fav_char", "zamble"}});
  ProfileScreen* s = open_profile();
  EXPECT_EQ(s->country_button()->caption, "Non précisé");
  EXPECT_EQ(s->favorite_button()->caption, "Favori : Aucun");
  sdl_click(s->next_button()->global_rect().center());
  EXPECT_EQ(s->p_avatar, 0) << "19 wraps to 0";
  // Two steps back from 0 go to 19 and then 18, so the carousel wraps in both directions over 0 to
  // 19.
  sdl_tap(s->prev_button()->global_rect().center());
  sdl_tap(s->prev_button()->global_rect().center());
  EXPECT_EQ(s->p_avatar, 18);
  s->save();
  tree->step_frames(3);
  ASSERT_NE(last("/api/online/me"), nullptr);
  EXPECT_EQ(last("/api/online/me")->body,
            (json{{"name", "Awa"}, {"country", "ZZ"}, {"avatar", 18}, {"fav_char", "zamble"}}));
}

TEST_F(ProfileTest, PickersScrollWhenNeededChooseAndClose) {
  signed_in();
  ProfileScreen* s = open_profile();
  sdl_click(s->country_button()->global_rect().center());
  ASSERT_TRUE(s->picker_open());
  // The name field must give up the focus while a picker covers it, or keys would still edit the
  // pseudo.
  EXPECT_FALSE(s->name_field()->has_focus());
  tree->step_frames(2);
  // This chain of children follows the picker's nesting down to the list, the second child of the
  // innermost box. Changing the picker's layout means changing it here and in the favourites part
  // below.
  auto* scroll = dynamic_cast<eng::ScrollContainer*>(
      s->picker()->child(0)->child(0)->child(0)->child(1));
  ASSERT_NE(scroll, nullptr);
  EXPECT_GT(scroll->max_scroll(), 0) << "21 countries need more than 720";
  EXPECT_GE(scroll->size().x, 1014);
  EXPECT_EQ(scroll->size().y, 720);
  // Escape closes the picker and nothing else.
  sdl_key(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(s->picker_open());
  EXPECT_EQ(scene(), ProfileScreen::PATH);

  sdl_tap(s->favorite_button()->global_rect().center());
  tree->step_frames(2);
  ASSERT_TRUE(s->picker_open());
  scroll = dynamic_cast<eng::ScrollContainer*>(s->picker()->child(0)->child(0)->child(0)->child(1));
  ASSERT_NE(scroll, nullptr);
  // The favourites fit in their 450 units of height, so there is nothing to scroll, unlike the
  // countries.
  EXPECT_EQ(scroll->max_scroll(), 0);
  EXPECT_GE(scroll->size().x, 500);
  EXPECT_EQ(scroll->size().y, 450);
  // Child 4 of the list is the entry for "marekoba"; adding or reordering favourites before it
  // moves this index.
  const eng::Control* entry = dynamic_cast<eng::Control*>(scroll->content()->child(4));
  ASSERT_NE(entry, nullptr);
  sdl_click(entry->global_rect().center());
  EXPECT_FALSE(s->picker_open());
  EXPECT_EQ(s->p_char, "marekoba");
  EXPECT_EQ(s->favorite_button()->caption, "Favori : Marekoba");
  // A press outside the panel closes without a choice.
  sdl_click(s->favorite_button()->global_rect().center());
  tree->step_frames(2);
  ASSERT_TRUE(s->picker_open());
  // A point near the corner of the window, outside the panel. The earlier choice must survive.
  sdl_click({20, 20});
  EXPECT_FALSE(s->picker_open());
  EXPECT_EQ(s->p_char, "marekoba");
  // Without a picker, Escape leaves (normal mode).
  sdl_key(SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(scene(), ProfileScreen::MAIN_MENU);
}

TEST_F(ProfileTest, FirstRunSignsInAtEntryAndOffersLaterWhileOffline) {
  // A default pseudo on the server, a first run: the field stays empty.
  serve({{"name", "Joueur0042"}, {"avatar", 2}});
  // Set before opening, because the title, the button text and the hidden stats line depend on it.
  // No token is set either, so entering the screen sends the one login counted below.
  ProfileScreen::first_run = true;
  ProfileScreen* s = open_profile();
  tree->step_frames(5);
  EXPECT_EQ(count("/api/online/login"), 1);
  EXPECT_EQ(s->title_label()->text(), "CRÉE TON PROFIL");
  EXPECT_EQ(s->main_button()->text(), "COMMENCER");
  EXPECT_FALSE(s->stats_label()->is_visible());
  // Only the name is held back: the avatar 2 from the same server profile is shown.
  EXPECT_EQ(s->name_field()->text(), "");
  EXPECT_EQ(s->p_avatar, 2);
  EXPECT_EQ(s->status_label()->text(), ProfileScreen::FIRST_RUN_HINT);
  EXPECT_FALSE(s->later_button()->is_visible());
  sdl_key(SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(scene(), ProfileScreen::PATH) << "Escape does nothing in a first run";
  sdl_click(s->back_button()->global_rect().center());
  EXPECT_EQ(scene(), ProfileScreen::PATH) << "the back button is not there";

  // Offline: the message, PLUS TARD, and a save that signs in again instead of sending.
  tree->change_scene("scenes/main_menu");
  tree->step_frames(1);
  // The saved account file goes first, so the fresh shared account cannot find the old token in
  // it. The fake transport is then set up again for the new account, and `sent` is cleared so that
  // the counts restart at zero.
  eng::fs::remove_file(eng::user_data::path(game::OnlineAccount::FILE_NAME));
  game::OnlineAccount::replace_shared(nullptr);
  SetUpTransport();
  sent.clear();
  // A status of -1 plays the failed connection, which the screen reports as `NO_NETWORK`.
  answer = [](const game::AccountRequest&) { return std::optional(reply(-1, json())); };
  ProfileScreen::first_run = true;
  s = open_profile();
  tree->step_frames(3);
  EXPECT_EQ(s->_status, game::OnlineAccount::NO_NETWORK);
  EXPECT_TRUE(s->later_button()->is_visible());
  sdl_text("Kofi");
  sdl_key(SDL_SCANCODE_RETURN);
  tree->step_frames(3);
  // One login at entry and one from the Enter key: without a token the save turns into another
  // sign-in, so no profile is sent.
  EXPECT_EQ(count("/api/online/login"), 2);
  EXPECT_EQ(count("/api/online/me"), 0);
  EXPECT_EQ(s->name_field()->text(), "Kofi") << "a late sign-in leaves typed text alone";
  sdl_tap(s->later_button()->global_rect().center());
  EXPECT_EQ(scene(), ProfileScreen::MAIN_MENU);
  EXPECT_FALSE(ProfileScreen::first_run);
  // PLUS TARD ends the first-run mode but must not mark the profile as done.
  EXPECT_FALSE(account().profile_done);
}

TEST_F(ProfileTest, GoogleLinkFromTheProfile) {
  struct Case {
    json done;
    std::string status;
  };
  const Case cases[] = {
      {{{"status", "done"}, {"token", "G"}, {"profile", {{"name", "Awa"}}}, {"email", "awa@example.com"}, {"how", "linked"}},
       "Compte Google lié (awa@example.com)."},
      {{{"status", "done"}, {"token", "G"}, {"profile", {{"name", "Zola"}}}, {"email", "z@example.com"}, {"how", "restored"}},
       "Profil retrouvé : Zola"},
      {{{"status", "refused"}}, ProfileScreen::REFUSED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    // The account is shared by all the cases. An address left from the previous link would make
    // the button start out as linked.
    account().google_email.clear();
    signed_in();
    // `polls` starts at 0 for each case and the lambda is mutable so that it can count: the first
    // status request gets "pending", the second the final answer.
    answer = [&c, polls = 0](const game::AccountRequest& r) mutable {
      if (r.url.ends_with("/google/start"))
        return std::optional(reply(200, json{{"url", "https://accounts.example.com/x"}, {"state", "S"}}));
      if (r.url.find("/google/status") != std::string::npos)
        return std::optional(reply(200, ++polls < 2 ? json{{"status", "pending"}} : c.done));
      return std::optional<eng::net::HttpResponse>();
    };
    ProfileScreen* s = open_profile();
    sdl_click(s->google_button()->global_rect().center());
    tree->step_frames(3);
    EXPECT_EQ(s->_status, ProfileScreen::IN_BROWSER);
    EXPECT_TRUE(s->google_button()->is_disabled());
    // Long enough for the pending poll and the one after it.
    seconds(5);
    EXPECT_EQ(s->_status, c.status);
    const bool linked = c.done.value("status", "") == "done";
    // A link that succeeded leaves the button disabled, while a refusal enables it for another
    // try.
    EXPECT_EQ(s->google_button()->is_disabled(), linked);
    if (linked) {
      EXPECT_EQ(s->google_button()->text(), ProfileScreen::GOOGLE_LINKED + c.done.value("email", ""));
      // With "restored" the server's profile replaces the local one, so the field changes from Awa
      // to Zola, and the token T becomes G.
      EXPECT_EQ(s->name_field()->text(), c.done["profile"].value("name", ""));
      EXPECT_EQ(account().token, "G");
    }
  }
}
