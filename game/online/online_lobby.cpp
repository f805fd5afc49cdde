/*
 * Connects the Lobby state machine to the engine: enter_tree() hands it the links, account, sounds
 * and scene changes it needs, process() advances it, and paint() shows its state. Keys, typed
 * characters, game actions and pointer presses all become short string ids that go through
 * press(). paint() is the single source of the layout: with a canvas it draws and records the hit
 * areas, and with null it only records them, so what can be pressed matches what is seen.
 */
#include "game/online/online_lobby.h"
#include "game/online/lobby_account.h"
#include "game/online/profile_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/scene_tree.h"
#include "engine/input/input.h"
#include "engine/io/user_data.h"
#include "engine/render/canvas.h"
#include "engine/render/texture_cache.h"
#include "engine/render/triangulate.h"
#include "game/core/avatar_art.h"
#include "game/core/ui_sfx.h"

namespace game::online {

namespace {
constexpr int KEY_RETURN = 40;
constexpr int KEY_ESCAPE = 41;
constexpr int KEY_BACKSPACE = 42;
constexpr int KEY_KP_ENTER = 88;

const eng::Color GOLD{1, 0.82f, 0.32f, 1};
const eng::Color LIGHT_GOLD{1, 0.95f, 0.7f, 1};
const eng::Color DIM{0.78f, 0.78f, 0.84f, 1};
const eng::Color NAVY{0.04f, 0.05f, 0.16f, 1};
constexpr float SHEAR = -0.22f;

// Scales the alpha the colour already has rather than replacing it.
eng::Color alpha(eng::Color c, float a) {
  c.a *= a;
  return c;
}

void text(eng::Canvas& c, eng::Vec2 at, const std::string& s, float size, eng::Color col,
          eng::HAlign align = eng::HAlign::CENTER, bool slanted = false) {
  eng::TextStyle st;
  st.size = size;
  st.color = col;
  st.align = align;
  st.outline = 8;
  // The outline's alpha follows the text's, so pulsing and fading texts do not leave a dark
  // outline behind.
  st.outline_color = {0, 0, 0, 0.9f * col.a};
  if (slanted) st.shear = SHEAR;
  c.draw_text(at, s, st);
}

// Puts two spaces between characters, so "AB7" becomes "A  B  7". It splits by byte and therefore
// suits single-byte characters only.
std::string spaced(const std::string& code) {
  std::string out;
  for (char ch : code) {
    if (!out.empty()) out += "  ";
    out.push_back(ch);
  }
  return out;
}
}  // namespace

// The index links each card to its art, its place from left to right and sel_; the last field is
// the id sent to press().
const OnlineLobby::Card OnlineLobby::CARDS[2] = {
    {"HÉBERGER", "Crée la partie et donne ton code", "assets/ui/menu/art_arcade", "host"},
    {"REJOINDRE", "Tape le code de l'hôte", "assets/ui/menu/art_training", "join"},
};

OnlineLobby::OnlineLobby() : eng::Node2D("OnlineLobby") {}
OnlineLobby::~OnlineLobby() = default;

void OnlineLobby::register_scene() {
  // Makes repeated calls harmless: the scene is added once.
  if (eng::SceneRegistry::has(PATH)) return;
  eng::SceneRegistry::add(PATH, [] { return std::make_unique<OnlineLobby>(); });
}

void OnlineLobby::enter_tree() {
  if (UiSfx* s = UiSfx::find()) s->menu_music(true);
  // A missing image leaves a null texture, and paint() then falls back to plain navy.
  backdrop_ = eng::texture_exists(BACKDROP) ? eng::load_texture(BACKDROP) : nullptr;
  for (int i = 0; i < 2; ++i)
    art_[i] = eng::texture_exists(CARDS[i].art) ? eng::load_texture(CARDS[i].art) : nullptr;
  Lobby::Env env;
  env.account = account ? account() : nullptr;
  if (!env.account) {
    // The environment carries a raw pointer, so this node keeps the fallback account alive for the
    // lobby.
    fallback_account_ = std::make_unique<ClientLobbyAccount>(OnlineAccount::shared(), *tree());
    env.account = fallback_account_.get();
  }
  // The callbacks capture the tree rather than this node, so they rely only on the tree being
  // alive.
  eng::SceneTree* t = tree();
  env.open_link = [t] { return NetLink::open_link(*t); };
  env.current_link = [t] { return NetLink::current(*t); };
  env.open_queue = [](const std::string& url) { return NetLink::open_socket(url); };
  env.sound = [](const char* s) {
    if (UiSfx* u = UiSfx::find()) u->play(s);
  };
  env.go = [t](const std::string& p) { t->change_scene(p); };
  env.open_profile = [t] {
    // Both statics are set before the scene change is requested, so they already hold when the
    // profile screen is made; it then returns to the lobby scene.
    ProfileScreen::first_run = false;
    ProfileScreen::return_scene = Lobby::SELF;
    t->change_scene(Lobby::PROFILE);
  };
  env.local_addresses = [] { return NetLink::local_addresses(); };
  env.config_path = eng::user_data::path(Lobby::CONFIG);
  // Runs after every default is set and before the environment is moved into the lobby, so the
  // hook can replace any entry.
  if (adjust_env) adjust_env(env);
  lobby_ = std::make_unique<Lobby>(std::move(env));
  lobby_->open();
}

void OnlineLobby::process(double delta) {
  if (!lobby_) return;
  // The lobby is updated before its state is read, so the actions below act on this frame's state.
  lobby_->update(delta);
  t_ += delta;
  if (lobby_->state() == Lobby::State::CHOICE) {
    eng::Input* in = eng::Input::current();
    // Checking that the action exists first lets the screen run with no input object or with these
    // actions undefined.
    auto just = [in](const char* a) { return in && in->exists(a) && in->is_action_just_pressed(a); };
    if (just("p1_left") || just("p1_right")) {
      // With two cards, left and right both switch to the other one, which also gives the
      // wrap-around.
      sel_ = 1 - sel_;
      if (UiSfx* u = UiSfx::find()) u->play("move");
    } else if (just("p1_lp")) {
      press(CARDS[sel_].id);
    } else if (just("p1_mp")) {
      press("back");
    }
  }
  queue_redraw();
}

// The common gate for all input. A pending scene change blocks further ids, so a quick second
// press cannot reach the lobby while the screen is on its way out.
void OnlineLobby::press(const std::string& id) {
  if (!lobby_ || id.empty() || (tree() && tree()->has_pending_scene_change())) return;
  lobby_->press(id);
}

// Enter means the highlighted card on the choice screen and "ok" elsewhere. An empty result tells
// input() to leave the key unhandled.
std::string OnlineLobby::key_id(int scancode) const {
  if (scancode == KEY_ESCAPE) return "back";
  if (scancode == KEY_RETURN || scancode == KEY_KP_ENTER)
    return lobby_ && lobby_->state() == Lobby::State::CHOICE ? CARDS[sel_].id : "ok";
  if (scancode == KEY_BACKSPACE) return "del";
  return {};
}

// Maps a typed character to the id of the matching on-screen key, or to nothing. Text of more than
// one byte is refused, which covers any accented letter in UTF-8.
std::string OnlineLobby::text_id(const std::string& typed) const {
  if (!lobby_ || typed.size() != 1) return {};
  char ch = typed[0];
  if (lobby_->internet()) {
    // Room codes are matched in upper case, so a typed "a" is looked up as "A" before the set of
    // room characters decides.
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return Lobby::ROOM_CHARS.find(ch) != std::string_view::npos ? std::string("k") + ch : std::string();
  }
  // Local play takes an address, hence digits and the dot: "7" gives "k7" and a letter gives
  // nothing.
  return (ch >= '0' && ch <= '9') || ch == '.' ? std::string("k") + ch : std::string();
}

void OnlineLobby::input(eng::InputEvent& e) {
  using T = eng::InputEvent::Type;
  if (e.handled || !lobby_) return;
  if (e.type == T::KEY && e.pressed && !e.repeat) {
    std::string id = key_id(e.scancode);
    if (!id.empty()) {
      e.handled = true;
      press(id);
    }
  } else if (e.type == T::TEXT) {
    // The character the keyboard's layout types (an AZERTY "é" key types no digit).
    std::string id = text_id(e.text);
    if (!id.empty()) {
      e.handled = true;
      press(id);
    }
  } else if (e.type == T::MOUSE_MOTION) {
    if (lobby_->state() != Lobby::State::CHOICE) return;
    // Hovering tests the same enlarged outline that the selected card is drawn with. The sound
    // plays only when the selection changes, not on each motion event.
    for (int i = 0; i < 2; ++i)
      if (eng::point_in_polygon({e.x, e.y}, card_polygon(i, i == sel_))) {
        if (i != sel_) {
          sel_ = i;
          if (UiSfx* u = UiSfx::find()) u->play("move");
        }
        break;
      }
  } else if ((e.type == T::MOUSE_BUTTON && e.pressed && e.button == 1) || (e.type == T::TOUCH && e.pressed)) {
    if (press_at({e.x, e.y})) e.handled = true;
  }
}

// Rebuilds the hit areas first, so the test uses the present state rather than the last drawn
// frame. The first area containing the point wins, and the press counts as taken even if press()
// then refuses it.
bool OnlineLobby::press_at(eng::Vec2 p) {
  layout();
  for (const auto& h : hits_) {
    // Cards carry a polygon and buttons a rectangle; an empty polygon marks the second kind.
    const bool in = h.poly.empty() ? h.rect.has_point(p) : eng::point_in_polygon(p, h.poly);
    if (in) {
      press(h.id);
      return true;
    }
  }
  return false;
}

// Card 0 spans x 250 to 930 and card 1 x 990 to 1670, both y 230 to 830; selection adds 14 on each
// side. The corners run top left, top right, bottom right, bottom left, and paint() reads the
// card's bounds from them by index, so this order must stay.
std::vector<eng::Vec2> OnlineLobby::card_polygon(int i, bool selected) {
  float l = 250.0f + 740.0f * static_cast<float>(i), t = 230, r = l + 680, b = t + 600;
  if (selected) {
    l -= 14;
    t -= 14;
    r += 14;
    b += 14;
  }
  return {{l + SLANT, t}, {r, t}, {r - SLANT, b}, {l, b}};
}

void OnlineLobby::layout() { paint(nullptr); }
void OnlineLobby::draw(eng::Canvas& c) { paint(&c); }

// Anything that can be pressed has to be recorded before the canvas is checked; otherwise it would
// be drawn but dead to presses, as press_at() runs this without a canvas.
void OnlineLobby::paint(eng::Canvas* c) {
  hits_.clear();
  if (!lobby_) return;
  const Lobby& L = *lobby_;
  const auto state = L.state();
  const bool net = L.internet();
  const float tt = static_cast<float>(t_);
  // Swings between 0.2 and 1, so waiting texts dim without vanishing.
  const float pulse = 0.6f + 0.4f * std::sin(4 * tt);
  auto button = [&](eng::Rect2 r, const std::string& label, const std::string& id, bool primary = false, float size = 34) {
    hits_.push_back({{}, r, id});
    if (!c) return;
    c->draw_rect(r, primary ? eng::Color{0.8f, 0.656f, 0.256f, 1} : alpha(NAVY, 0.85f));
    c->draw_rect_outline(r, GOLD, 3);
    eng::TextStyle st;
    st.size = size;
    st.color = primary ? NAVY : GOLD;
    st.align = eng::HAlign::CENTER;
    st.align_width = r.w;
    c->draw_text({r.x, r.y + r.h / 2 + size * 0.36f}, label, st);
  };

  if (c) {
    if (backdrop_) {
      const float zoom = 1.04f + 0.02f * std::sin(0.3f * tt);
      const float iw = static_cast<float>(backdrop_->width()), ih = static_cast<float>(backdrop_->height());
      // The larger of the two scales makes the image cover the screen, cropping the excess. The
      // zoom stays between 1.02 and 1.06, so the region taken never reaches past the image's
      // edges.
      const float sc = std::max(1920 / iw, 1080 / ih) * zoom;
      const float vw = 1920 / sc, vh = 1080 / sc;
      c->draw_texture_region(backdrop_, {0, 0, 1920, 1080}, {(iw - vw) / 2, (ih - vh) / 2, vw, vh}, {0.3f, 0.3f, 0.38f, 1});
    } else {
      c->draw_rect({0, 0, 1920, 1080}, NAVY);
    }
    text(*c, {960, state == Lobby::State::CHOICE ? 192.0f : 100.0f}, std::string("VS EN LIGNE · ") + (net ? "INTERNET" : "WI-FI LOCAL"), 60, GOLD,
         eng::HAlign::CENTER, true);
  }
  // Recorded in every state, ahead of the other areas.
  button({40, 34, 240, 84}, "◀ RETOUR", "back");
  if (state == Lobby::State::CHOICE) {
    if (net) button({300, 34, 260, 84}, "PROFIL", "profile");
    button({1480, 34, 400, 84}, std::string("RÉSEAU : ") + (net ? "INTERNET" : "WI-FI"), "mode");
    for (int i = 0; i < 2; ++i) {
      const bool s = i == sel_;
      auto poly = card_polygon(i, s);
      hits_.push_back({poly, {}, CARDS[i].id});
      if (!c) continue;
      const float l = poly[3].x, t = poly[0].y, r = poly[1].x, b = poly[3].y;
      const float w = r - l, h = b - t;
      if (art_[i]) {
        const float iw = static_cast<float>(art_[i]->width()), ih = static_cast<float>(art_[i]->height());
        const float zoom = s ? 1.1f + 0.02f * std::sin(0.8f * tt + static_cast<float>(i)) : 1.0f;
        const float sc = std::max(w / iw, h / ih) * zoom;
        // The visible share of the image in texture coordinates. For a 680 by 600 card and a 1000
        // by 1000 image at zoom 1, the scale is 0.68, so the full width shows and about 0.88 of
        // the height, centred by u0 and v0.
        const float vw = w / sc / iw, vh = h / sc / ih;
        const float u0 = (1 - vw) / 2, v0 = (1 - vh) / 2;
        std::vector<eng::Vec2> uvs;
        for (auto p : poly) uvs.push_back({u0 + (p.x - l) / w * vw, v0 + (p.y - t) / h * vh});
        const float k = s ? 1.0f : 0.5f;
        const eng::Color tint[1] = {{k, k, k, 1}};
        c->draw_textured_polygon(poly, uvs, tint, art_[i]);
      } else {
        c->draw_polygon(poly, alpha(NAVY, s ? 1 : 0.6f));
      }
      // The navy band over the lower 45 %, darker towards the bottom.
      const float top = b - 0.45f * h;
      // How far the slanted left edge has moved in at the band's top, 0.45 of SLANT, so that the
      // band follows both sides of the card.
      const float s0 = SLANT * (b - top) / h;
      std::vector<eng::Vec2> band{{l + s0, top}, {r - SLANT + s0, top}, {r - SLANT, b}, {l, b}};
      const eng::Color bc[4] = {alpha(NAVY, 0), alpha(NAVY, 0), alpha(NAVY, 0.92f), alpha(NAVY, 0.92f)};
      c->draw_textured_polygon(band, {}, bc, nullptr);
      if (s) {
        // A cycle lasts 3.2 seconds: the light crosses during the first 2 and rests for the other
        // 1.2.
        const float phase = std::fmod(0.5f * tt, 1.6f);
        if (phase < 1) {
          const float x = l + (w + 140) * phase - 70;
          std::vector<eng::Vec2> sweep{{x + SLANT, t}, {x + SLANT + 70, t}, {x + 70, b}, {x, b}};
          // Each corner is held between the card's slanted edges at its own height, so the light
          // does not spill outside while entering or leaving.
          for (auto& p : sweep) p.x = std::clamp(p.x, l + SLANT * (b - p.y) / h, r - SLANT * (p.y - t) / h);
          c->draw_polygon(sweep, {1, 1, 1, 0.12f});
        }
        // The wide faint line goes under the thin solid one and gives the selected card its glow.
        c->draw_polyline(poly, alpha(GOLD, 0.3f), 16, true);
        c->draw_polyline(poly, GOLD, 5, true);
      } else {
        c->draw_polyline(poly, alpha(GOLD, 0.5f), 2, true);
      }
      text(*c, {l + 60, b - 100}, CARDS[i].title, s ? 72.0f : 62.0f, s ? LIGHT_GOLD : GOLD, eng::HAlign::LEFT, true);
      text(*c, {l + 50, b - 50}, CARDS[i].subtitle, 30, {1, 1, 1, 0.9f}, eng::HAlign::LEFT);
    }
    if (net) {
      button({610, 856, 700, 100}, "TROUVER UN ADVERSAIRE", "quick", true, 40);
      if (c) {
        const LobbyAccount* a = L.account();
        // An empty name stands for no usable profile yet; the login error is shown instead, or the
        // connecting text when there is none.
        const std::string name = a ? a->profile_name() : std::string();
        if (!name.empty()) {
          const std::string greet = "Tu joues en tant que  " + name;
          eng::TextStyle st;
          st.size = 32;
          // Measured at the same size as the greeting is drawn, so the avatar sits just left of
          // the centred text whatever the name's length.
          const float w = c->measure_text(greet, st);
          AvatarArt::draw(*c, {960 - w / 2 - 44, 987}, 32, a->profile_avatar());
          text(*c, {960, 998}, greet, 32, GOLD);
        } else {
          text(*c, {960, 998}, L.login_error().empty() ? "Connexion au serveur…" : L.login_error(), 32, GOLD);
        }
        text(*c, {960, 1036}, "Ou crée une partie et donne son code de 5 caractères à un ami.", 26, DIM);
      }
    } else if (c) {
      text(*c, {960, 910},
           "Les deux appareils sur le même Wi-Fi, ou l'un connecté au partage de connexion de l'autre.", 28, DIM);
    }
  } else if (state == Lobby::State::HOSTING && c) {
    // This state adds no buttons, so it is skipped without a canvas; only the back button can be
    // pressed here.
    if (net) {
      text(*c, {960, 330}, "CODE DU SALON", 40, DIM);
      text(*c, {960, 540}, L.room_code().empty() ? "…" : spaced(L.room_code()), 140, GOLD);
      text(*c, {960, 660}, L.room_code().empty() ? "Création du salon…" : "En attente de l'autre joueur…", 40,
           {1, 1, 1, pulse});
    } else {
      const auto addrs = NetLink::local_addresses();
      text(*c, {960, 330}, "TON CODE", 40, DIM);
      text(*c, {960, 500}, addrs.empty() ? "pas de réseau" : addrs[0], 110, GOLD);
      // The first address is the large one, and at most two more are listed below it.
      if (addrs.size() > 1) {
        std::string others = "autres : " + addrs[1];
        if (addrs.size() > 2) others += ", " + addrs[2];
        text(*c, {960, 575}, others, 28, DIM);
      }
      text(*c, {960, 680}, "En attente de l'autre joueur…", 40, {1, 1, 1, pulse});
    }
  } else if (state == Lobby::State::JOIN) {
    // Only the field needs the canvas; the keypads below must also run in the layout pass.
    if (c) {
      text(*c, {960, 230}, net ? "CODE DU SALON" : "CODE DE L'HÔTE", 40, DIM);
      c->draw_rect({560, 260, 800, 110}, alpha(NAVY, 0.85f));
      c->draw_rect_outline({560, 260, 800, 110}, GOLD, 3);
      const bool caret = std::fmod(tt, 1.0f) < 0.5f;
      text(*c, {960, 340}, L.address() + (caret ? "_" : " "), 64, eng::colors::WHITE);
    }
    if (net) {
      // Eight columns by four rows: 31 characters, then delete in the last cell. Index 9 falls in
      // column 1, row 1, at (570, 510). ROOM_CHARS is indexed without a check, so it must hold at
      // least 31 characters.
      for (int i = 0; i < 32; ++i) {
        const eng::Rect2 r{440.0f + 130.0f * static_cast<float>(i % 8), 400.0f + 110.0f * static_cast<float>(i / 8), 120, 100};
        if (i < 31) button(r, std::string(1, Lobby::ROOM_CHARS[static_cast<std::size_t>(i)]), std::string("k") + Lobby::ROOM_CHARS[static_cast<std::size_t>(i)], false, 44);
        else button(r, "⌫", "del", false, 44);
      }
      button({1500, 400, 320, 430}, "REJOINDRE", "ok", true, 40);
    } else {
      static const char* KEYS[12] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", ".", "0", "⌫"};
      for (int i = 0; i < 12; ++i) {
        const eng::Rect2 r{690.0f + 185.0f * static_cast<float>(i % 3), 400.0f + 132.0f * static_cast<float>(i / 3), 170, 118};
        // The label doubles as the id's suffix, giving the same ids as text_id(); the last key
        // sends "del" instead.
        button(r, KEYS[i], i == 11 ? std::string("del") : std::string("k") + KEYS[i], false, 48);
      }
      button({1290, 532, 300, 250}, "REJOINDRE", "ok", true, 40);
    }
  } else if (state == Lobby::State::SEARCHING && c) {
    // One to three dots, one more each half second: at 1.2 seconds the quotient 2.4 is cut to 2,
    // giving three.
    const int dots = 1 + static_cast<int>(std::fmod(tt, 1.5f) / 0.5f);
    text(*c, {960, 420}, "RECHERCHE D'UN ADVERSAIRE" + std::string(static_cast<std::size_t>(dots), '.'), 64, GOLD,
         eng::HAlign::CENTER, true);
    const int secs = static_cast<int>(L.search_time());
    char buf[32];
    // Whole seconds only: 75.9 shows as 1:15.
    std::snprintf(buf, sizeof buf, "%d:%02d", secs / 60, secs % 60);
    text(*c, {960, 530}, buf, 56, eng::colors::WHITE);
    text(*c, {960, 630}, "Partie amicale : ton profil compte les victoires, pas encore de classement.", 28, DIM);
  } else if (state == Lobby::State::CONNECTING && c) {
    if (L.matched()) {
      text(*c, {960, 400}, "ADVERSAIRE TROUVÉ", 64, GOLD, eng::HAlign::CENTER, true);
      text(*c, {960, 500}, L.opponent(), 60, eng::colors::WHITE);
      text(*c, {960, 600}, "Connexion…", 54, {1, 1, 1, pulse});
    } else {
      const std::string what = net ? "Connexion au salon " + L.address() : "Connexion à " + L.address();
      text(*c, {960, 520}, what + "…", 54, {1, 1, 1, pulse});
    }
  }
  // Drawn last, over any state. The opacity is the time left, capped at 1, so the message stays
  // solid and then fades in its last second: 0.4 seconds left gives 0.4.
  if (c && L.flash_left() > 0 && !L.flash().empty())
    text(*c, {960, 1072}, L.flash(), 36, alpha(GOLD, static_cast<float>(std::min(L.flash_left(), 1.0))));
}

}  // namespace game::online
