/*
 * Lets the player choose where to fight, offline or over a network link. enter_tree restores the
 * stored stage, loads the previews and, online, takes up the link or returns to the lobby. input
 * moves the cursor or notes a tap, and process turns keys and noted taps into move, confirm or
 * back. Online, the host sends its cursor and the start message, and the guest follows them
 * through on_message. _gone marks that the screen is being left: from then on taps, keys, messages
 * and a lost link have no further effect.
 */
#include "game/frontend/stage_select.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/core/input_event.h"
#include "engine/core/scene_tree.h"
#include "engine/input/input.h"
#include "engine/render/canvas.h"
#include "game/core/game_settings.h"
#include "game/core/palette.h"
#include "game/core/ui_sfx.h"
#include "game/fight/fight_scene.h"
#include "game/online/net_link.h"
#include "protocol/protocol.h"

namespace game {

namespace {


constexpr int SC_ENTER = 40;
constexpr int SC_ESCAPE = 41;
constexpr eng::Color GOLD = game::palette::GOLD;
constexpr eng::Color GOLD_HI = game::palette::GOLD_HI;
constexpr eng::Color NIGHT = game::palette::NIGHT;
constexpr const char* HINT_KEYS = "← → : choisir   U / Entrée : combattre   I / Échap : retour";
constexpr const char* HINT_TOUCH = "Touche un décor pour le choisir, touche-le encore pour combattre";
constexpr const char* HINT_GUEST = "L'HÔTE CHOISIT LE DÉCOR…";

void play(const char* name) {
  if (UiSfx* s = UiSfx::find()) s->play(name);
}

void text(eng::Canvas& c, eng::Vec2 p, const std::string& s, float size, eng::Color col) {
  eng::TextStyle st;
  st.size = size;
  st.color = col;
  st.align = eng::HAlign::CENTER;
  st.outline = 6;
  // The outline's alpha follows the text's, so faint text does not keep a solid black rim.
  st.outline_color = eng::Color{0, 0, 0, 0.9f * col.a};
  c.draw_text(p, s, st);
}

// Cover-crops a picture into a rectangle, scaled up by `zoom` and moved sideways by `dx`.
void cover(eng::Canvas& c, const eng::TexturePtr& tex, const eng::Rect2& r, float zoom, float dx, eng::Color tint) {
  // A missing or empty picture draws nothing, which also keeps the divisions below away from zero.
  if (!tex || tex->width() <= 0 || tex->height() <= 0) return;
  const float iw = static_cast<float>(tex->width()), ih = static_cast<float>(tex->height());
  // The larger ratio fills the rectangle and the surplus is cropped: a 1000x1000 picture in a
  // 500x250 rectangle gets scale 0.5, so a region 1000 wide and 500 high is shown, starting at y =
  // 250.
  const float sc = std::max(r.w / iw, r.h / ih) * zoom;
  const float vw = r.w / sc, vh = r.h / sc;
  // dx is in screen units, hence the division by the scale. The clamp keeps the region inside the
  // picture; zoom must not go below 1, or the region would be wider than the picture and the upper
  // bound would drop below 0.
  const float x0 = std::clamp((iw - vw) / 2 - dx / sc, 0.0f, iw - vw);
  const float y0 = (ih - vh) / 2;
  c.draw_texture_region(tex, r, {x0, y0, vw, vh}, tint);
}

}  // namespace

// The game's network link as the screen speaks to it: flat dictionaries both ways.
class NetStageLink : public StageLink {
 public:
  // l must not be null, because its token is taken right here. The token is what later tells
  // whether the raw pointer may still be used.
  explicit NetStageLink(online::NetLink* l) : link_(l), alive_(l->track_token()) {}
  online::NetLink* link() const {
    // The token is checked before closed(), since a link that is gone must not be dereferenced.
    // The other methods go through here and fall back to false, a no-op or a default when it
    // returns null.
    return link_ && eng::token_alive(alive_) && !link_->closed() ? link_ : nullptr;
  }
  bool linked() const override { return link() && link_->linked; }
  bool is_host() const override { return link() && link_->is_host; }
  void send(const nlohmann::json& m) override {
    if (online::NetLink* l = link()) l->send(to_peer(m));
  }
  void close() override {
    if (online::NetLink* l = link()) l->close();
  }
  int suggested_delay() const override { return link() ? link_->suggested_delay() : 3; }
  int next_seq() override { return link() ? link_->next_seq() : 0; }
  std::string apply_start(const nlohmann::json& m) override { return online::NetLink::apply_start(to_peer(m)); }
  void listen(StageSelect& screen) override {
    online::NetLink* l = link();
    if (!l) return;
    l->on_message(&screen, [&screen](const eng::net::PeerValue& m) { screen.on_message(to_json(m)); });
    l->disconnected.connect(&screen, [&screen] { screen.on_disconnected(); });
  }

 private:
  // Carries just top-level strings and integers; booleans, fractions and nested values are dropped
  // without notice, so a new message field has to be one of the two kinds.
  static eng::net::PeerValue to_peer(const nlohmann::json& m) {
    eng::net::PeerValue::Dict d;
    if (!m.is_object()) return eng::net::PeerValue(d);
    for (auto it = m.begin(); it != m.end(); ++it) {
      if (it.value().is_string()) d.emplace_back(it.key(), it.value().get<std::string>());
      else if (it.value().is_number_integer()) d.emplace_back(it.key(), eng::net::PeerValue(it.value().get<std::int64_t>()));
    }
    return eng::net::PeerValue(std::move(d));
  }
  // The reverse of to_peer with the same limits. A value that is not a dictionary becomes an empty
  // object, which on_message then ignores because it has no "t".
  static nlohmann::json to_json(const eng::net::PeerValue& v) {
    nlohmann::json j = nlohmann::json::object();
    if (!v.is_dict()) return j;
    for (const auto& [k, x] : v.dict()) {
      if (x.is_text()) j[k] = x.text();
      else if (x.is_int()) j[k] = x.as_int();
    }
    return j;
  }
  online::NetLink* link_;
  std::weak_ptr<eng::TrackState> alive_;
};

StageSelect::StageSelect() : eng::Node2D("StageSelect") {}
StageSelect::~StageSelect() = default;

void StageSelect::register_scene() {
  // Registering a second time does nothing, so callers need not keep track.
  if (eng::SceneRegistry::has(PATH)) return;
  eng::SceneRegistry::add(PATH, [] { return std::make_unique<StageSelect>(); });
}

// The extra card is the random one. It comes last, so its index equals the number of stages.
int StageSelect::card_count() { return static_cast<int>(GameSettings::STAGES.size()) + 1; }

eng::Vec2 StageSelect::card_size() {
  const float n1 = static_cast<float>(card_count());
  // Shrinks the cards when the row would get too wide: up to 3 cards keep full size, while 5 give
  // (360 - 40) / 560, about 0.57.
  return CARD * std::min(1.0f, (1800.0f / n1 - 40.0f) / 560.0f);
}

eng::Vec2 StageSelect::card_center(int i) {
  const float n = static_cast<float>(card_count() - 1);
  // n is the last index, so the row is centred on x = 960: with 5 cards, card 2 sits there and its
  // neighbours are one card width plus 40 away.
  return {960.0f + (static_cast<float>(i) - n / 2.0f) * (card_size().x + 40.0f), 470.0f};
}

// Both draw and input use this rectangle, so the area that reacts to a tap matches the card as
// drawn, including the larger selected one.
eng::Rect2 StageSelect::card_rect(int i, bool selected) {
  const eng::Vec2 s = card_size() * (selected ? 1.08f : 0.88f);
  const eng::Vec2 c = card_center(i);
  return {c.x - s.x / 2, c.y - s.y / 2, s.x, s.y};
}

void StageSelect::enter_tree() {
  cursor = GameSettings::stage_index();
  previews_.clear();
  // A missing preview still takes a slot as null, because draw indexes previews_ by stage number.
  for (const StageEntry& s : GameSettings::STAGES)
    previews_.push_back(eng::texture_exists(s.preview) ? eng::load_texture(s.preview) : nullptr);
  background_ = eng::texture_exists(BACKGROUND) ? eng::load_texture(BACKGROUND) : nullptr;
  if (GameSettings::online) {
    std::shared_ptr<StageLink> l;
    // current_link, when set, supplies the link in place of the NetLink lookup.
    if (current_link) l = current_link();
    else if (online::NetLink* n = tree() ? online::NetLink::current(*tree()) : nullptr) l = std::make_shared<NetStageLink>(n);
    if (l && l->linked()) {
      link_ = std::move(l);
      host_ = link_->is_host();
      link_->listen(*this);
    } else {
      // The peer was lost between character select and this screen, when nobody listened.
      if (l) l->close();
      GameSettings::online = false;
      _gone = true;
      if (tree()) tree()->change_scene(ONLINE_LOBBY);
    }
  }
}

void StageSelect::go(const std::string& path) {
  // Training goes straight into the fight, built from the set-up chosen here.
  if (tree() && path == fight::FightScene::PATH && eng::SceneRegistry::has(path)) {
    fight::FightScene::open(*tree(), fight::FightScene::chosen_setup());
    _gone = true;
    return;
  }
  // A screen not in this build yet leaves this one working (offline only: online the peer has
  // been told already).
  const bool changed = tree() && tree()->change_scene(path);
  // While _gone stays false the screen keeps reacting, so a failed change offline leaves the
  // player able to choose again.
  _gone = changed || online();
}

void StageSelect::move(int step) {
  const int n = card_count();
  // % keeps the sign in C++, so n is added before the second remainder: with 5 cards, stepping
  // left from 0 gives -1, then 4.
  cursor = ((cursor + step) % n + n) % n;
  play("move");
}

void StageSelect::confirm() {
  const int n = card_count() - 1;
  // The random card is turned into a real stage before anything is stored or sent, so the guest
  // receives a definite index and does not roll its own.
  if (cursor == n) {
    int pick = 0;
    if (random_stage) {
      pick = random_stage(n);
    } else {
      std::random_device rd;
      // STAGES must hold at least one entry, since n is the divisor here.
      pick = static_cast<int>(rd() % static_cast<unsigned>(n));
    }
    // The clamp matters for random_stage, whose result may lie outside 0..n-1.
    cursor = std::clamp(pick, 0, n - 1);
  }
  GameSettings::stage = cursor;
  play("confirm");
  if (is_host()) {
    const nlohmann::json start = {{protocol::KIND, protocol::msg::START},
                                  {"p1", GameSettings::p1_char},
                                  {"p2", GameSettings::p2_char},
                                  {"pal1", GameSettings::p1_palette},
                                  {"pal2", GameSettings::p2_palette},
                                  {"stage", cursor},
                                  {"delay", link_->suggested_delay()},
                                  {protocol::field::SEQ, link_->next_seq()}};
    link_->send(start);
    // The host applies the same message that it sends, so both ends set up the fight from
    // identical values.
    link_->apply_start(start);
    _gone = true;
  }
  if (UiSfx* s = UiSfx::find()) s->menu_music(false);
  go(GameSettings::fight_scene());
}

void StageSelect::back() {
  play("back");
  // The guest has to be told before this screen goes; it follows when on_message sees back_select.
  if (is_host()) link_->send({{"t", "back_select"}});
  go(CHARACTER_SELECT);
}

void StageSelect::leave_online() {
  if (_gone) return;
  // Set before close, so a disconnect reported during closing comes back here and returns at once.
  _gone = true;
  if (link_) link_->close();
  GameSettings::online = false;
  if (tree()) tree()->change_scene(ONLINE_LOBBY);
}

void StageSelect::on_message(const nlohmann::json& m) {
  if (_gone || !m.is_object()) return;
  const auto kind = m.find("t");
  if (kind == m.end() || !kind->is_string()) return;
  const std::string t = kind->get<std::string>();
  if (t == "stage_cur") {
    // A peer's index is checked before it picks a card.
    const auto i = m.find("i");
    if (i == m.end() || !i->is_number_integer()) return;
    const long long v = i->get<long long>();
    // The random card's index is valid here, hence card_count() as the limit. The host repeats its
    // cursor, and an unchanged one is dropped so that the move sound does not play again.
    if (v < 0 || v >= card_count() || v == cursor) return;
    cursor = static_cast<int>(v);
    play("move");
  } else if (t == "start") {
    _gone = true;
    play("confirm");
    if (UiSfx* s = UiSfx::find()) s->menu_music(false);
    // The guest takes the scene to open from apply_start, after the message's settings have been
    // handed over.
    const std::string path = link_ ? link_->apply_start(m) : GameSettings::fight_scene();
    if (tree()) tree()->change_scene(path);
  } else if (t == "back_select") {
    go(CHARACTER_SELECT);
  }
}

void StageSelect::on_disconnected() { leave_online(); }

void StageSelect::process(double delta) {
  t_ += delta;
  queue_redraw();
  if (_gone) {
    // Taps noted before leaving are thrown away so they can't act later.
    tap_confirm_ = tap_back_ = false;
    return;
  }
  eng::Input* in = eng::Input::current();
  // With no input object or an unknown action name this is false, so such a button counts as not
  // pressed.
  auto just = [in](const char* a) { return in && in->exists(a) && in->is_action_just_pressed(a); };
  const bool escape = in && in->is_key_just_pressed(SC_ESCAPE);
  // A guest can leave but not steer: returning here keeps its keys from reaching move, confirm and
  // back.
  if (online() && !host_) {
    if (escape || tap_back_) leave_online();
    tap_confirm_ = tap_back_ = false;
    return;
  }
  if (is_host()) {
    resend_ -= delta;
    // A changed cursor goes out at once, and the same one is repeated each RESEND seconds, so a
    // guest that missed a message catches up.
    if (cursor != last_sent_ || resend_ <= 0) {
      link_->send({{"t", "stage_cur"}, {"i", cursor}});
      last_sent_ = cursor;
      resend_ = RESEND;
    }
  }
  const bool left = just("p1_left") || just("p2_left");
  const bool right = just("p1_right") || just("p2_right");
  const bool ok = just("p1_lp") || just("p1_lk") || just("p2_lp") || (in && in->is_key_just_pressed(SC_ENTER)) ||
                  tap_confirm_;
  const bool bk = just("p1_mp") || escape || tap_back_;
  // Cleared once read, so one tap acts for one frame, even if a direction key wins below.
  tap_confirm_ = tap_back_ = false;
  // One action per frame: moving comes before confirming, and confirming before going back. With
  // left and right together, right wins.
  if (left || right) {
    move(right ? 1 : -1);
  } else if (ok) {
    confirm();
  } else if (bk) {
    back();
  }
}

void StageSelect::input(eng::InputEvent& e) {
  using T = eng::InputEvent::Type;
  const bool press = (e.type == T::MOUSE_BUTTON && e.button == 1 && e.pressed) || (e.type == T::TOUCH && e.pressed);
  if (!press || _gone) return;
  const eng::Vec2 p{e.x, e.y};
  e.handled = true;
  // Tested before the guest check, so a guest on a touch screen can still leave.
  if (GameSettings::touch_ui() && BACK_BTN.has_point(p)) {
    tap_back_ = true;
    return;
  }
  if (online() && !host_) return;
  for (int i = 0; i < card_count(); ++i) {
    if (!card_rect(i, i == cursor).has_point(p)) continue;
    // The first tap on a card selects it and a second one confirms. Confirming is left to process,
    // where keys and taps take the same path.
    if (i == cursor) {
      tap_confirm_ = true;
    } else {
      cursor = i;
      play("move");
    }
    return;
  }
}

void StageSelect::draw(eng::Canvas& c) {
  const float t = static_cast<float>(t_);
  const eng::Rect2 screen{0, 0, 1920, 1080};
  c.draw_rect(screen, NIGHT);
  cover(c, background_, screen, 1.0f, 0, eng::Color{0.33f, 0.33f, 0.33f});
  const int n = card_count() - 1;
  // The random card has no preview, so the dimmed background stays visible for it.
  if (cursor < n) {
    const eng::TexturePtr& pv = previews_[static_cast<std::size_t>(cursor)];
    // The zoom swings between 1.05 and 1.11, which leaves spare picture at the sides for the slow
    // drift of up to 20 either way.
    cover(c, pv, screen, 1.08f + 0.03f * std::sin(0.4f * t), 20 * std::sin(0.25f * t), eng::Color{0.55f, 0.55f, 0.6f});
    c.draw_rect(screen, eng::Color{0.02f, 0.02f, 0.06f, 0.45f});
  }
  text(c, {960, 150}, "CHOIX DU DÉCOR", 72, GOLD);

  for (int i = 0; i <= n; ++i) {
    const bool sel = i == cursor;
    const eng::Rect2 r = card_rect(i, sel);
    if (sel) {
      // Three faint boxes, 18, 12 and 6 larger than the card, overlap toward it and so build a
      // glow that is strongest at its edge.
      for (int k = 3; k >= 1; --k)
        c.draw_style_box(r.grown(6.0f * static_cast<float>(k)),
                         {eng::Color{GOLD.r, GOLD.g, GOLD.b, 0.08f}, {}, 0, 10.0f + 6.0f * static_cast<float>(k)});
    }
    // The index test comes first, because the random card has no slot in previews_. A stage
    // without a preview gets the same "?" card.
    if (i < n && previews_[static_cast<std::size_t>(i)]) {
      const float lum = sel ? 1.0f : 0.5f;
      cover(c, previews_[static_cast<std::size_t>(i)], r, 1.0f, 0, eng::Color{lum, lum, lum});
    } else {
      c.draw_rect(r, eng::Color{0.06f, 0.05f, 0.14f, 0.95f});
      // Sizes are relative to a card height of 240: at 120 the question mark is drawn at 75
      // instead of 150.
      text(c, {r.center().x, r.center().y + 50 * r.h / 240}, "?", 150 * r.h / 240, sel ? GOLD_HI : GOLD);
    }
    c.draw_rect_outline(r, sel ? GOLD_HI : eng::Color{GOLD.r, GOLD.g, GOLD.b, 0.6f}, sel ? 6.0f : 2.0f);
    const std::string name = i < n ? GameSettings::STAGES[static_cast<std::size_t>(i)].name : RANDOM_NAME;
    text(c, {r.center().x, r.bottom() + (sel ? 52.0f : 40.0f)}, name, sel ? 34.0f : 24.0f,
         sel ? GOLD : eng::Color{0.85f, 0.85f, 0.9f});
  }

  const eng::Rect2 info{360, 720, 1200, 230};
  c.draw_style_box(info, {eng::Color{0.03f, 0.03f, 0.09f, 0.82f}, eng::Color{GOLD.r, GOLD.g, GOLD.b, 0.5f}, 2, 16});
  const bool random = cursor >= n;
  // st is null for the random card, so each use below has to test random first.
  const StageEntry* st = random ? nullptr : &GameSettings::STAGES[static_cast<std::size_t>(cursor)];
  text(c, {960, 790}, random ? RANDOM_NAME : st->name, 46, GOLD_HI);
  text(c, {960, 845}, random ? RANDOM_DESC : st->desc, 26, eng::Color{1, 1, 1, 0.92f});
  text(c, {960, 905}, random ? RANDOM_TAG : st->tag, 24, eng::Color{GOLD.r, GOLD.g, GOLD.b, 0.85f});

  const bool touch = GameSettings::touch_ui();
  const bool guest = online() && !host_;
  if (touch || guest) {
    if (touch) {
      c.draw_style_box(BACK_BTN, {eng::Color{0.04f, 0.03f, 0.1f, 0.85f}, GOLD, 3, 14});
      text(c, {BACK_BTN.center().x, BACK_BTN.center().y + 13}, "◀ RETOUR", 36, GOLD);
    }
  }
  // The guest hint wins over the touch hint, because a guest can't choose a stage on either kind
  // of device.
  const char* hint = guest ? HINT_GUEST : touch ? HINT_TOUCH : HINT_KEYS;
  text(c, {960, 1040}, hint, 26, eng::Color{0.8f, 0.8f, 0.85f});
}

}  // namespace game
