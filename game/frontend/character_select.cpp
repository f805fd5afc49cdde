/*
 * Presents the fighter selection around a SelectModel that holds the state and its rules. Each
 * frame process gathers actions, keys and taps into one SelectInput, updates the model, turns its
 * events into sounds, voice and scene changes, sends the local choice to an online peer, and
 * refreshes what each side shows before asking for a redraw. Drawing relies on update_sides having
 * picked the poses and pictures first. Peer messages enter the same model through on_peer and use
 * the same event path. Once the model is marked as leaving, the peer's selections are ignored and
 * none are sent.
 */
#include "game/frontend/character_select.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio/audio_player.h"
#include "engine/audio/audio_stream.h"
#include "engine/core/input_event.h"
#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "engine/core/scene_tree.h"
#include "engine/core/utf8.h"
#include "engine/input/input.h"
#include "engine/input/keys.h"
#include "engine/io/resources.h"
#include "game/combat/content_loader.h"
#include "game/combat/fighter_def.h"
#include "game/combat/palettes.h"
#include "game/core/game_settings.h"
#include "game/core/input_devices.h"
#include "game/core/name_logos.h"
#include "game/core/pref.h"
#include "game/core/ui_sfx.h"
#include "game/fight/palette_material.h"
#include "game/fight/resource_content_source.h"
#include "game/frontend/select_stage_fx.h"
#include "game/online/net_link.h"

namespace game {

namespace {

using Step = SelectPlayer::Step;

constexpr int SCANCODE_ENTER = 40;  // the main Enter key, not the keypad's
constexpr eng::Color TAG_INK{0.05f, 0.08f, 0.2f};
constexpr eng::Color TAB_INK{0.04f, 0.07f, 0.2f};

float clamp01(double v) { return static_cast<float>(std::clamp(v, 0.0, 1.0)); }
double ease(double x) { return SelectStageFx::ease_out_back(x); }

// Null stands for a missing picture; users of the result test for it and either fall back to plain
// shapes or draw nothing.
eng::TexturePtr picture(const std::string& path) {
  return eng::texture_exists(path) ? eng::load_texture(path) : nullptr;
}

// Text centred on x with its baseline at y, over a navy outline. Dark ink on the coloured tags
// goes without: a navy ring around navy letters would swallow them.
void text(eng::Canvas& c, eng::Vec2 at, std::string_view s, float size, const eng::Color& col, bool outline = true) {
  eng::TextStyle st;
  st.size = size;
  st.color = col;
  st.align = eng::HAlign::CENTER;
  // The outline grows with the text but not below 6: size 96 gets 19.2, size 22 gets 6.
  st.outline = outline ? std::max(6.0f, size / 5) : 0;
  // The outline shares the text's opacity, so the two fade together.
  st.outline_color = CharacterSelect::NAVY.with_alpha(col.a);
  c.draw_text(at, s, st);
}

// A trapezoid of w x h whose top edge is `inset` shorter at each end.
void trapezoid(eng::Canvas& c, eng::Rect2 r, float inset, const eng::Color& col) {
  const std::array<eng::Vec2, 4> pts = {eng::Vec2{r.x + inset, r.y}, eng::Vec2{r.right() - inset, r.y},
                                        eng::Vec2{r.right(), r.bottom()}, eng::Vec2{r.x, r.bottom()}};
  c.draw_polygon(pts, col);
}

// Grows or shrinks without moving the centre; k = 0 gives an empty rectangle there, which is how
// the pop-in animations begin.
eng::Rect2 scaled_about_centre(const eng::Rect2& r, float k) {
  const eng::Vec2 m = r.center();
  return {m.x - r.w * k / 2, m.y - r.h * k / 2, r.w * k, r.h * k};
}

eng::Color hex(unsigned v) {
  // Takes 0xRRGGBB: 0xfdef42 splits into 253, 239 and 66, each divided by 255, with the opacity
  // left at its default.
  return {static_cast<float>((v >> 16) & 0xff) / 255.0f, static_cast<float>((v >> 8) & 0xff) / 255.0f,
          static_cast<float>(v & 0xff) / 255.0f};
}

void star(eng::Canvas& c, eng::Vec2 centre, float outer, float inner, const eng::Color& col) {
  std::array<eng::Vec2, 10> pts{};
  for (int k = 0; k < 10; ++k) {
    // Starts straight up, since y grows downwards, and turns 36 degrees per point; even points lie
    // on the outer radius and odd ones on the inner, which makes five tips.
    const float ang = -1.5707963f + static_cast<float>(k) * 0.62831853f;
    const float r = k % 2 == 0 ? outer : inner;
    pts[static_cast<std::size_t>(k)] = {centre.x + std::cos(ang) * r, centre.y + std::sin(ang) * r};
  }
  c.draw_polygon(pts, col);
}

void bands(eng::Canvas& c, const eng::Rect2& r, std::initializer_list<unsigned> cols, bool vertical) {
  // Equal stripes in the order given: three colours on a 48 wide flag are 16 wide each when
  // vertical. The division is in floats, so no pixels are lost to rounding.
  const float n = static_cast<float>(cols.size());
  int i = 0;
  for (unsigned col : cols) {
    const float k = static_cast<float>(i++);
    if (vertical)
      c.draw_rect({r.x + r.w * k / n, r.y, r.w / n, r.h}, hex(col));
    else
      c.draw_rect({r.x, r.y + r.h * k / n, r.w, r.h / n}, hex(col));
  }
}

}  // namespace

CharacterSelect::CharacterSelect(std::uint64_t seed) : eng::Node2D("CharacterSelect") {
  // Zero asks for a random seed, built from two draws as high and low halves; any other value is
  // used as given.
  if (seed == 0) seed = (static_cast<std::uint64_t>(eng::visual_rng().randi()) << 32) | eng::visual_rng().randi();
  SelectModel::Env env;
  env.mode = GameSettings::mode;
  env.touch_ui = GameSettings::touch_ui();
  // The model starts offline; whether this visit plays online is decided once in the tree.
  want_online_ = GameSettings::online;
  // The second seed is derived from the first, so the two differ while both still follow from the
  // one argument.
  model_ = std::make_unique<SelectModel>(env, seed, seed ^ 0x9e3779b97f4a7c15ULL);
  loader_ = std::make_unique<ContentLoader>(std::make_shared<ResourceSource>());

  // The table's pictures: a face, an optional thumbnail, else the silhouette.
  const eng::TexturePtr silhouette = picture(SILHOUETTE);
  // Pushed in roster order, so an entry number indexes ROSTER and rows_ alike. Only still pictures
  // are loaded here; animations wait for row_art.
  for (const GridEntry& e : SelectModel::ROSTER()) {
    RowArt art;
    art.face = picture("assets/characters/" + e.folder + "/face");
    art.thumb = picture("assets/ui/select/cells/" + e.key);
    if (!art.face && !art.thumb) art.face = silhouette;
    rows_.push_back(std::move(art));
  }
  cell_ = picture(CELL_ART);
  cursor_ = picture(CURSOR_ART);
  bar_ = picture(BAR_ART);
  medal_ = picture(MEDAL_ART);
  back_ = picture(BACK_ART);
  confirm_ = picture(CONFIRM_ART);
  for (int i = 0; i < 2; ++i) {
    // Each side has its own material, because to_orange is a parameter of the material and a
    // shared one would colour both cursors alike.
    cursor_mat_[static_cast<std::size_t>(i)] = eng::make_material(CURSOR_SHADER);
    cursor_mat_[static_cast<std::size_t>(i)]->set_param("to_orange", i == 0 ? 0.0f : 1.0f);
  }
  holo_mat_ = eng::make_material(HOLO_SHADER);

  fx_ = add<SelectStageFx>();
  screen_ = add<eng::Node2D>("Screen");
  screen_->on_draw = [this](eng::Canvas& c) { draw_screen(c); };
  voice_ = add<eng::AudioPlayer>("Announcer");
  voice_->set_bus("Voice");
  voice_->set_volume_db(ANNOUNCER_DB);
  // Cursors start on their cells, without a glide.
  for (int i = 0; i < 2; ++i)
    sides_[static_cast<std::size_t>(i)].glide =
        SelectModel::CELLS()[static_cast<std::size_t>(model_->players[static_cast<std::size_t>(i)].cursor)].center();
}

CharacterSelect::~CharacterSelect() = default;

void CharacterSelect::register_scene() {
  if (!eng::SceneRegistry::has(PATH)) eng::SceneRegistry::add(PATH, [] { return std::make_unique<CharacterSelect>(); });
}

void CharacterSelect::enter_tree() {
  // Entering the tree a second time must not connect the link's signals again.
  if (started_) return;
  started_ = true;
  if (UiSfx* sfx = UiSfx::find()) sfx->menu_music(true);
  online::NetLink* l = want_online_ && tree() ? online::NetLink::current(*tree()) : nullptr;
  // Online play needs both the setting and a linked connection; otherwise the global flag is
  // cleared too and the visit goes on as a local one.
  if (!l || !l->linked) {
    GameSettings::online = false;
    return;
  }
  link_ = l;
  // The link is not owned here and may go first; link() tests this token before touching the
  // pointer.
  link_alive_ = l->track_token();
  model_->go_online(GameSettings::online_side);
  l->on_message(this, [this](const eng::net::PeerValue& m) { on_peer(m); });
  l->disconnected.connect(this, [this] { leave_online(TXT_PEER_GONE); });
}

std::string CharacterSelect::help_keys() {
  using D = InputDevices;
  return "Déplacer : " + D::hint_directions(1) + " / " + D::hint_directions(0) + " / croix ou stick    Valider : " +
         D::hint_key(0, "lp") + ", Entrée ou A    Retour : " + D::hint_key(0, "mp") + ", Échap ou B";
}

online::NetLink* CharacterSelect::link() const {
  // The order matters: closed() may be called only once the token has shown that the link still
  // exists.
  if (!link_ || !eng::token_alive(link_alive_) || link_->closed()) return nullptr;
  return link_;
}

void CharacterSelect::on_peer(const eng::net::PeerValue& m) {
  // Messages come from the other machine, so their shape is checked: anything but a dictionary is
  // dropped, as are types other than "start" and "sel".
  if (!m.is_dict()) return;
  const std::string t = m.text_or("t", "");
  if (t == "start") {
    // Obeyed also while leaving: the host has fixed the match, stage select is skipped.
    model_->leaving = true;
    if (UiSfx* sfx = UiSfx::find()) sfx->menu_music(false);
    const std::string path = online::NetLink::apply_start(m);
    if (eng::SceneTree* tr = tree()) tr->change_scene(path);
    return;
  }
  if (t != "sel" || model_->leaving) return;
  // The peer always plays the side opposite the local one, so its messages cannot move the local
  // cursor.
  const SelectPlayer& peer = model_->players[static_cast<std::size_t>(1 - model_->local_side)];
  // A missing or non-integer field falls back: cursor and palette to the peer's present values,
  // step to 0.
  auto int_of = [&](const char* key, long long fallback) {
    const eng::net::PeerValue* v = m.get(key);
    return v && v->is_int() ? v->as_int() : fallback;
  };
  if (model_->apply_peer(int_of("cursor", peer.cursor), int_of("step", 0), int_of("palette", peer.palette)))
    handle_events();
}

void CharacterSelect::leave_online(const std::string& text) {
  // Closed through link(), which yields null for a link already gone or closed, so this also works
  // when the peer was the one to leave.
  if (online::NetLink* l = link()) l->close();
  link_ = nullptr;
  GameSettings::online = false;
  model_->leaving = true;
  // With a message the screen stays for LEAVE_AFTER seconds to show it, and process changes the
  // scene when leave_in_ runs out. Without one the change happens at once.
  if (!text.empty()) {
    eng::log_line("select", text);
    model_->flash_text = text;
    model_->flash_life = LEAVE_AFTER;
    leave_in_ = LEAVE_AFTER;
    return;
  }
  if (eng::SceneTree* t = tree()) t->change_scene(SelectModel::LOBBY_SCENE);
}

void CharacterSelect::send_state(double dt) {
  online::NetLink* l = link();
  if (!l || model_->leaving) return;
  const SelectPlayer& me = model_->players[static_cast<std::size_t>(model_->local_side)];
  char buf[48];
  // Packs the choice into one comparable text: cursor 7, step 1 and palette 3 become "7/1/3".
  std::snprintf(buf, sizeof buf, "%d/%d/%d", me.cursor, static_cast<int>(me.step), me.palette);
  resend_ -= dt;
  // A change goes out in the same frame; an unchanged choice is repeated only when the RESEND
  // timer has run out.
  if (buf == last_sent_ && resend_ > 0) return;
  l->send(eng::net::PeerValue(eng::net::PeerValue::Dict{{"t", "sel"},
                                                         {"cursor", me.cursor},
                                                         {"step", static_cast<int>(me.step)},
                                                         {"palette", me.palette}}));
  last_sent_ = buf;
  resend_ = RESEND;
}

void CharacterSelect::input(eng::InputEvent& e) {
  const bool press = (e.type == eng::InputEvent::Type::MOUSE_BUTTON && e.button == 1 && e.pressed) ||
                     (e.type == eng::InputEvent::Type::TOUCH && e.pressed);
  // Only collected here. A left click and a touch become the same kind of tap, and several in one
  // frame all reach the next process call.
  if (press) taps_.push_back({e.x, e.y});
}

void CharacterSelect::gather(SelectInput& in) const {
  const eng::Input* input = eng::Input::current();
  // Without an input system the structure keeps its initial values, and the model still gets its
  // update.
  if (!input) return;
  for (int p = 0; p < 2; ++p)
    for (std::size_t a = 0; a < InputDevices::ACTIONS.size(); ++a) {
      const std::string name = InputDevices::action_name(p, InputDevices::ACTIONS[a]);
      // A press and release inside one frame still counts as held in it.
      in.held[static_cast<std::size_t>(p)][a] = input->is_action_pressed(name) || input->is_action_just_pressed(name);
    }
  // Enter and Escape are read as plain keys beside the mapped actions, again counting a press
  // shorter than a frame.
  in.enter = input->is_key_pressed(SCANCODE_ENTER) || input->is_key_just_pressed(SCANCODE_ENTER);
  in.escape = input->is_key_pressed(eng::key::ESCAPE) || input->is_key_just_pressed(eng::key::ESCAPE);
}

void CharacterSelect::process(double delta) {
  // A negative, infinite or NaN step counts as zero, so no timer or glide is spoilt by one bad
  // frame.
  const double dt = std::isfinite(delta) && delta > 0 ? delta : 0;
  SelectInput in;
  gather(in);
  in.taps = std::move(taps_);
  // A moved-from vector has no guaranteed content; the clear makes sure a tap is not handed over
  // twice.
  taps_.clear();
  // Refreshed every frame before the update, since the settings and the number of pads can change
  // while the screen is open.
  model_->env.mode = GameSettings::mode;
  model_->env.touch_ui = GameSettings::touch_ui();
  const eng::Input* input = eng::Input::current();
  model_->env.pads = input ? static_cast<int>(input->connected_pads().size()) : 0;
  model_->update(dt, in);
  // Handled right after the update that raised them, and before the sides are refreshed for
  // drawing.
  handle_events();
  if (model_->online()) send_state(dt);
  // Negative means no departure is pending. The timer crosses zero once, so the lobby is asked for
  // once, and only if this is still the current scene.
  if (leave_in_ >= 0) {
    leave_in_ -= dt;
    if (leave_in_ < 0)
      if (eng::SceneTree* t = tree(); t && t->current_scene() == this) t->change_scene(SelectModel::LOBBY_SCENE);
  }
  for (int i = 0; i < 2; ++i) {
    fx_->active[static_cast<std::size_t>(i)] = model_->shown(i);
    fx_->ready_state[static_cast<std::size_t>(i)] = model_->players[static_cast<std::size_t>(i)].step == Step::READY;
  }
  update_sides(dt);
  screen_->queue_redraw();
}

void CharacterSelect::handle_events() {
  for (const SelectEvent& e : model_->events()) {
    switch (e.kind) {
      case SelectEvent::Kind::SOUND:
        if (UiSfx* sfx = UiSfx::find()) sfx->play(e.text);
        break;
      case SelectEvent::Kind::ANNOUNCE:
        _announce(e.entry);
        break;
      // Nothing to do here: draw_screen reads the flash text and its remaining life from the
      // model.
      case SelectEvent::Kind::FLASH:
        break;
      case SelectEvent::Kind::SCENE:
        // Back in PICK online leaves online play for the lobby.
        if (model_->online() && e.text == SelectModel::LOBBY_SCENE) {
          leave_online("");
          break;
        }
        if (eng::SceneTree* t = tree()) t->change_scene(e.text);
        break;
    }
  }
}

std::vector<std::string> CharacterSelect::voice_takes(const std::string& announce) {
  std::vector<std::string> takes;
  if (announce.empty()) return takes;
  // Takes are numbered from 1 and the search stops at the first gap: with _1, _2 and _4 present,
  // two are found.
  for (int k = 1; k <= 9; ++k) {
    const std::string path = "assets/audio/voice/" + announce + "_" + std::to_string(k);
    if (!eng::res::exists(path)) break;
    takes.push_back(path);
  }
  return takes;
}

void CharacterSelect::_announce(int entry) {
  // A negative entry means that no fighter is meant, and the player's announcer preference can
  // silence the call.
  if (entry < 0 || !Pref::get_bool("announcer")) return;
  const auto takes = voice_takes(SelectModel::ROSTER()[static_cast<std::size_t>(entry)].announce);
  if (takes.empty()) return;
  const auto& pick = takes[static_cast<std::size_t>(
      model_->rng().randi_range(0, static_cast<std::int64_t>(takes.size()) - 1))];
  auto stream = eng::AudioStream::load(pick);
  if (!stream) return;
  voice_->set_stream(stream);
  voice_->play();
}

float CharacterSelect::name_size(const std::string& name) {
  // Counts characters, not bytes, so an accented letter weighs as one. Names of 12 or more start
  // at the smaller size.
  return eng::utf8::length(name) < 12 ? 30.0f : 24.0f;
}

// width_at measures the name at a given size, which keeps this free of a canvas. At size 30 the
// outline adds 2 x 6 = 12 to the measured width. The floor of 14 ends the loop even for a name
// that still does not fit.
float CharacterSelect::fit_name(const std::string& name, const std::function<float(float)>& width_at) {
  // The plate's inner room with the outline counted; a long name shrinks a point at a time.
  float size = name_size(name);
  while (size > 14 && width_at(size) + 2 * std::max(6.0f, size / 5) > NAME_ROOM) size -= 1;
  return size;
}

// Progress of a cell's appearance from 0 to 1, delayed along the diagonals: column 2, row 1 starts
// at 0.35 + 0.12 = 0.47 s and is complete at 0.87 s. Tags and cursors wait for the value 1.
double CharacterSelect::cell_pop(int cell, double clock) {
  const int col = cell % SelectModel::COLS, row = cell / SelectModel::COLS;
  return std::clamp((clock - 0.35 - (col + row) * 0.04) / 0.4, 0.0, 1.0);
}

int CharacterSelect::idle_cell(const SpriteAnim& idle, double clock) {
  const int n = idle.pose_count();
  // An empty animation leaves before the modulo below, which would divide by zero.
  if (n == 0) return 0;
  // Animations run at 60 ticks per second: with 6 ticks per frame, 1 s gives step 10, and with 4
  // poses that is pose 2. The max guards against a frame length of zero.
  const auto tick = static_cast<long long>(std::floor(clock * 60.0 / std::max(idle.ticks_per_frame, 1)));
  const int cell = idle.frames[static_cast<std::size_t>(tick % n)];
  // A negative frame number has no cell of its own, so the first frame stands in, or cell 0 if
  // that one is negative too.
  return cell >= 0 ? cell : std::max(idle.frames[0], 0);
}

AnimRef CharacterSelect::load_anim(const std::string& path) {
  // Checks for the file with and without its extension first, so a fighter without this animation
  // gives an empty reference instead of a load attempt.
  if (!loader_->exists(path + ".json") && !loader_->exists(path)) return {};
  return loader_->anim(path);
}

const CharacterSelect::RowArt& CharacterSelect::row_art(int entry) {
  RowArt& art = rows_[static_cast<std::size_t>(entry)];
  const GridEntry& e = SelectModel::ROSTER()[static_cast<std::size_t>(entry)];
  // Loaded the first time a side shows the fighter. The outer level tells "not tried yet" from
  // "tried and absent", so a missing animation is looked for once and not every frame.
  if (!art.idle) art.idle = load_anim("assets/characters/" + e.folder + "/idle");
  if (!art.intro) art.intro = e.authored_intro ? load_anim("assets/characters/" + e.folder + "/intro") : AnimRef{};
  return art;
}

eng::MaterialPtr CharacterSelect::palette(int p) {
  // wrap brings any number into the palette range. Number 0 needs no material and gives null; the
  // others are built on first use and shared by both sides.
  const int i = Palettes::wrap(p);
  if (i == 0) return nullptr;
  auto& slot = palettes_[static_cast<std::size_t>(i)];
  if (!slot) slot = palette_material(i);
  return slot;
}

void CharacterSelect::update_sides(double dt) {
  const double clock = model_->clock;
  for (int i = 0; i < 2; ++i) {
    SidePresentation& s = sides_[static_cast<std::size_t>(i)];
    SelectPlayer& p = model_->players[static_cast<std::size_t>(i)];
    const eng::Vec2 target = SelectModel::CELLS()[static_cast<std::size_t>(p.cursor)].center();
    // Exponential approach, independent of the frame rate: a step of 1/60 s covers 1 - exp(-0.4),
    // about a third of the remaining way, and two half steps end where one whole step does.
    const float k = 1.0f - static_cast<float>(std::exp(-24.0 * dt));
    s.glide = {s.glide.x + (target.x - s.glide.x) * k, s.glide.y + (target.y - s.glide.y) * k};

    const int entry = model_->entry_of(i);
    // Hidden first, so that each early continue below leaves the side without a figure or a stale
    // animation.
    s.visible = false;
    s.anim = {};
    if (!model_->shown(i) || entry < 0) continue;
    const RowArt& art = row_art(entry);
    if (!art.idle || !*art.idle) continue;
    // swap counts the seconds since the cursor came to this cell; going back to 0 replays the 0.22
    // s entrance of figure and hologram.
    if (p.cursor != s.shown_cell) {
      s.shown_cell = p.cursor;
      s.swap = 0;
    }
    s.swap += dt;
    s.visible = true;
    // The chosen colours show only once the fighter is picked; while browsing, the sheet keeps its
    // own.
    s.recoloured = p.step != Step::PICK;

    const SpriteAnim& idle = **art.idle;
    const bool intro_ok = art.intro && *art.intro && (*art.intro)->total_ticks() > 0;
    // A negative intro_t means that no intro was asked for. Otherwise it runs in seconds against
    // ticks: 90 ticks last 1.5 s, after which this test fails and the idle takes over.
    if (p.intro_t >= 0 && intro_ok && p.intro_t * 60 < (*art.intro)->total_ticks()) {
      p.intro_t += dt;
      const SpriteAnim& intro = **art.intro;
      const int pose = intro.pose_at(static_cast<int>(std::floor(p.intro_t * 60)));
      // The time has just moved on, so the last step may point past the final pose; -1 then
      // selects the first idle frame below.
      const int cell = pose >= 0 && pose < intro.pose_count() ? intro.frames[static_cast<std::size_t>(pose)] : -1;
      if (cell >= 0) {
        s.anim = *art.intro;
        s.sheet_cell = cell;
      } else {
        s.anim = *art.idle;
        s.sheet_cell = std::max(idle.pose_count() > 0 ? idle.frames[0] : 0, 0);
      }
    } else {
      s.anim = *art.idle;
      s.sheet_cell = idle_cell(idle, clock);
    }

    const std::string& key = SelectModel::ROSTER()[static_cast<std::size_t>(entry)].key;
    // The picture is looked up only when the fighter changes. Its own hologram comes first, then
    // the lore art; with neither, holo stays null and is not drawn.
    if (key != s.holo_key) {
      s.holo_key = key;
      const std::string own = "assets/ui/select/holo/" + key;
      const std::string lore = "assets/ui/lore/art/" + FighterDef::folder_name(key);
      s.holo = picture(own);
      if (!s.holo) s.holo = picture(lore);
    }
  }
}

void CharacterSelect::draw_screen(eng::Canvas& c) {
  // Drawing order is stacking order: holograms lie behind the grid, while cursors and then figures
  // come last, over everything else.
  for (int i = 0; i < 2; ++i) {
    const SidePresentation& s = sides_[static_cast<std::size_t>(i)];
    if (!s.visible || !s.holo) continue;
    const float appear = clamp01(s.swap / 0.22);
    // Scales any picture to HOLO_HEIGHT, starting 5 % larger and settling as it appears. The max
    // avoids a division by zero.
    const float k = HOLO_HEIGHT / static_cast<float>(std::max(s.holo->height(), 1)) * (1 + 0.05f * (1 - appear));
    eng::TextureDraw d;
    d.position = {SelectModel::SIDE_X[static_cast<std::size_t>(i)], HOLO_CENTER_Y};
    d.size = s.holo->size();
    d.pivot = {d.size.x / 2, d.size.y / 2};
    d.scale = {k, k};
    d.flip_h = i == 1;
    d.modulate = {1, 1, 1, appear};
    c.set_material(holo_mat_);
    c.draw_texture_ex(s.holo, d);
    // The material stays on the canvas until replaced, so it is taken off before the next draw.
    c.set_material(nullptr);
  }
  draw_cells(c);

  const double clock = model_->clock;
  // The countdown medal.
  const float medal = static_cast<float>(ease(std::clamp((clock - 0.5) / 0.5, 0.0, 1.0)));
  if (medal_ && medal > 0) c.draw_texture_rect(medal_, scaled_about_centre({890, 226, 140, 140}, medal));
  // The digits wait until the medal has grown past half its size.
  if (medal > 0.5f) {
    const double left = model_->countdown;
    const bool urgent = left <= 5.0 && model_->go_time < 0;
    // In the last five seconds the number swells within each second: 4.9 left gives a factor of
    // about 1.02 and 4.1 left about 1.16, then it drops back with the next digit.
    const float pop = urgent ? 1.0f + 0.18f * (1.0f - static_cast<float>(left - std::floor(left))) : 1.0f;
    char buf[16];
    // Rounded up, so 4.1 s still reads 5 and 0 appears only when the time is used up.
    std::snprintf(buf, sizeof buf, "%d", static_cast<int>(std::ceil(left)));
    text(c, {960, 296 + 24 * pop}, buf, 70 * pop, urgent ? eng::Color{1.0f, 0.4f, 0.3f} : eng::Color{1.0f, 0.93f, 0.7f});
  }

  for (int i = 0; i < 2; ++i) draw_side(c, i);

  if (model_->go_time >= 0) text(c, {960, 560}, "PRÊTS ?", 96, GOLD.with_alpha(clamp01(model_->go_time / 0.3)));
  if (model_->flash_life > 0) text(c, {960, 580}, model_->flash_text, 50, GOLD.with_alpha(clamp01(model_->flash_life / 0.3)));

  // Buttons.
  const float b = static_cast<float>(ease(std::clamp((clock - 0.9) / 0.4, 0.0, 1.0)));
  if (back_ && b > 0) c.draw_texture_rect(back_, scaled_about_centre(SelectModel::BACK_BTN, b));
  if (confirm_ && b > 0) {
    const bool can = model_->can_confirm(model_->local_side);
    // The button pulses by 3.5 % while the local side can confirm; otherwise it is still and half
    // transparent.
    const float pulse = can ? 1.0f + 0.035f * static_cast<float>(std::sin(5 * clock)) : 1.0f;
    c.draw_texture_rect(confirm_, scaled_about_centre(SelectModel::OK_BTN, b * pulse), {1, 1, 1, can ? 1.0f : 0.5f});
  }

  // Tagline.
  char tag[64];
  std::snprintf(tag, sizeof tag, "%d LÉGENDES · UN HÉRITAGE", static_cast<int>(SelectModel::ROSTER().size()));
  text(c, {960, 1016}, tag, 22, GOLD.with_alpha(0.9f));
  // The tagline is measured because its width varies with the roster count; the ornaments then
  // start 24 beyond each end, with d as the direction.
  eng::TextStyle measure;
  measure.size = 22;
  const float half = c.measure_text(tag, measure) / 2;
  for (int d = -1; d <= 1; d += 2) {
    const float inner = 960 + static_cast<float>(d) * (half + 24);
    c.draw_line({inner, 1008}, {inner + static_cast<float>(d) * 150, 1008}, GOLD.with_alpha(0.6f), 2);
    const std::array<eng::Vec2, 4> dia = {eng::Vec2{inner, 1002}, eng::Vec2{inner + 6, 1008}, eng::Vec2{inner, 1014},
                                          eng::Vec2{inner - 6, 1008}};
    c.draw_polygon(dia, GOLD.with_alpha(0.9f));
  }

  // Help line.
  if (GameSettings::touch_ui()) {
    const int me = model_->local_side;
    const bool colour = model_->players[static_cast<std::size_t>(me)].step == Step::COLOR;
    text(c, {960, 1060}, colour ? HELP_TOUCH_COLOR : HELP_TOUCH, 26, {1, 1, 1, 0.85f});
    if (colour)
      for (int d = -1; d <= 1; d += 2) {
        const eng::Rect2 r = SelectModel::_palette_arrow(me, d);
        c.draw_rect(r, {0, 0, 0, 0.5f});
        c.draw_rect_outline(r, ARROW_BLUE, 3);
        text(c, {r.center().x, r.center().y + 14}, d < 0 ? "◀" : "▶", 40, ARROW_BLUE);
      }
  } else {
    text(c, {960, 1060}, help_keys(), 20, {1, 1, 1, 0.65f});
  }

  for (int i = 0; i < 2; ++i) draw_cursor(c, i);
  for (int i = 0; i < 2; ++i) draw_preview(c, i);
}

void CharacterSelect::draw_cells(eng::Canvas& c) {
  const double clock = model_->clock;
  for (int i = 0; i < SelectModel::CELL_COUNT; ++i) {
    const eng::Rect2 base = SelectModel::CELLS()[static_cast<std::size_t>(i)];
    float k = static_cast<float>(ease(cell_pop(i, clock)));
    for (int s = 0; s < 2; ++s)
      if (model_->shown(s) && model_->players[static_cast<std::size_t>(s)].cursor == i) {
        // The break keeps the growth at 7 % when both cursors share a cell.
        k *= 1.07f;
        break;
      }
    const eng::Rect2 r = scaled_about_centre(base, k);
    // Cells that have not popped in yet are almost nothing wide and are skipped.
    if (r.w < 4) continue;
    const int entry = SelectModel::entry_at(i);
    if (cell_)
      c.draw_texture_rect(cell_, r, {1, 1, 1, entry >= 0 ? 0.95f : 0.75f});
    else
      c.draw_rect(r, NAVY.with_alpha(entry >= 0 ? 0.95f : 0.75f));
    if (entry < 0) continue;
    const eng::Rect2 inner{r.x + 6, r.y + 6, r.w - 12, r.h - 12};
    if (inner.w <= 0 || inner.h <= 0) continue;
    // Reads rows_ directly and not through row_art, so drawing the grid does not load every
    // fighter's animations.
    const RowArt& art = rows_[static_cast<std::size_t>(entry)];
    // Columns from 4 onwards show their portraits mirrored.
    const bool mirror = i % SelectModel::COLS >= 4;
    if (art.thumb) {
      c.draw_rect(inner, NAVY);
      c.draw_texture_rect(art.thumb, inner, eng::colors::WHITE, mirror);
    } else if (art.face) {
      c.draw_texture_rect(art.face, inner, eng::colors::WHITE, mirror);
    }
    const eng::Vec2 m = r.center();
    // A diagonal glint that crosses the grid every 5 seconds, since 0.2 x 5 = 1. Cells near the
    // middle of the band light up, within 1/12 either side of 0.5, at no more than 0.2 opacity.
    const double band = std::fmod((m.x + 0.6 * m.y) / 1500.0 - 0.2 * clock, 1.0);
    // fmod keeps the sign of its first argument, and the clock term soon makes it negative; adding
    // 1 brings it back into 0 to 1.
    const double wrapped = band < 0 ? band + 1 : band;
    const float sweep = static_cast<float>(std::max(0.0, 1.0 - std::abs(wrapped - 0.5) * 12));
    if (sweep > 0) c.draw_rect(inner, {1.0f, 0.92f, 0.6f, 0.2f * sweep});
  }
}

void CharacterSelect::draw_side(eng::Canvas& c, int i) {
  const auto si = static_cast<std::size_t>(i);
  const float cx = SelectModel::SIDE_X[si];
  const eng::Color side = SIDE_COLORS[si];
  const SelectPlayer& p = model_->players[si];
  const double clock = model_->clock;
  if (!model_->shown(i)) {
    // An empty side invites a second player only where the model lets one join; otherwise it names
    // the training dummy or the computer.
    if (GameSettings::mode == GameSettings::Mode::VERSUS && model_->_j2_can_join()) {
      text(c, {cx, 450}, "J2 : APPUIE SUR UN BOUTON", 28, GOLD.with_alpha(0.6f + 0.4f * static_cast<float>(std::sin(4 * clock))));
      text(c, {cx, 490}, "pour rejoindre le combat", 22, {1, 1, 1, 0.7f});
    } else {
      text(c, {cx, 450}, GameSettings::mode == GameSettings::Mode::TRAINING ? "MANNEQUIN" : "ORDINATEUR", 30,
           GOLD.with_alpha(0.7f));
    }
    return;
  }
  const char* label = i == 0 ? "P1" : (p.joined ? "P2" : "CPU");
  // The tag above the cursor, once its cell has popped in.
  if (cell_pop(p.cursor, clock) >= 1.0) {
    const eng::Vec2 g = sides_[si].glide;
    // The tag's top lies 0.65 x 98 + 28 = 91.7 above the cursor's centre. It follows the glide,
    // not the cell, so it travels with the cursor.
    const eng::Rect2 r{g.x - 30, g.y - (0.65f * 98 + 28), 60, 26};
    trapezoid(c, r, 8, {side.r * 0.85f, side.g * 0.85f, side.b * 0.85f, 1});
    text(c, {g.x, r.bottom() - 5}, label, 22, TAG_INK, false);
  }
  // The name plate and its tab.
  if (bar_)
    c.draw_texture_rect(bar_, {cx - 150, 782, 300, 60});
  else
    c.draw_rect({cx - 150, 782, 300, 60}, NAVY);
  trapezoid(c, {cx - 140, 760, 62, 24}, 6, side);
  text(c, {cx - 109, 779}, label, 20, TAB_INK, false);

  const int entry = model_->entry_of(i);
  // With no fighter under the cursor, the plate and its tab are still drawn but stay blank.
  if (entry < 0) return;
  const GridEntry& e = SelectModel::ROSTER()[static_cast<std::size_t>(entry)];
  // A drawn logo replaces the written name when there is one; only the text has to be fitted to
  // the plate.
  if (eng::TexturePtr logo = NameLogos::for_key(e.key)) {
    c.draw_texture_rect(logo, NameLogos::fit(logo, {cx - 112, 793, 224, 38}));
  } else {
    const float size = fit_name(e.name, [&](float s) {
      eng::TextStyle st;
      st.size = s;
      return c.measure_text(e.name, st);
    });
    text(c, {cx, 823}, e.name, size, GOLD);
  }
  // The result is ignored: an unknown country code simply leaves the place empty.
  draw_flag(c, e.flag, {cx - 24, 846, 48, 32});
  if (!SelectModel::selectable(entry)) text(c, {cx, 912}, "BIENTÔT", 22, {1, 1, 1, 0.7f});
  if (p.step == Step::COLOR) {
    text(c, {cx, 920}, "<   " + Palettes::name_of(p.palette) + "   >", 34, side);
    text(c, {cx, 952}, "COULEUR DE LA TENUE", 20, {GOLD.r * 0.85f, GOLD.g * 0.85f, GOLD.b * 0.85f, 1});
  } else if (p.step == Step::READY) {
    text(c, {cx, 920}, Palettes::name_of(p.palette), 30, side);
    text(c, {cx, 952}, "PRÊT", 24, side.lightened(0.3f));
  }
}

void CharacterSelect::draw_cursor(eng::Canvas& c, int i) {
  const auto si = static_cast<std::size_t>(i);
  if (!model_->shown(i) || !cursor_) return;
  const SelectPlayer& p = model_->players[si];
  // The cursor waits until its cell has fully popped in, so it does not frame an empty spot.
  if (cell_pop(p.cursor, model_->clock) < 1.0) return;
  // The second side also counts as picking while the model chooses for the computer.
  const bool picking = p.step == Step::PICK || (i == 1 && model_->computer_picking());
  // The picture is drawn about 1.28 times the cell size. While picking it pulses by 3.5 % on top;
  // afterwards it stands still and slightly faded.
  float k = 1.0f / 0.78f;
  if (picking) k *= 1.0f + 0.035f * static_cast<float>(std::sin(9 * model_->clock));
  const eng::Vec2 size{SelectModel::CELL_SIZE.x * k, SelectModel::CELL_SIZE.y * k};
  const eng::Vec2 g = sides_[si].glide;
  c.set_material(cursor_mat_[si]);
  c.draw_texture_rect(cursor_, {g.x - size.x / 2, g.y - size.y / 2, size.x, size.y}, {1, 1, 1, picking ? 1.0f : 0.8f});
  c.set_material(nullptr);
}

void CharacterSelect::draw_preview(eng::Canvas& c, int i) {
  const auto si = static_cast<std::size_t>(i);
  const SidePresentation& s = sides_[si];
  if (!s.visible || !s.anim) return;
  const SpriteAnim& a = *s.anim;
  if (a.texture.empty()) return;
  // Sheets are cached by path, and a missing one is kept as null, so the file is not looked for in
  // every frame.
  auto [slot, fresh] = sheets_.try_emplace(a.texture);
  if (fresh) slot->second = picture(a.texture);
  const eng::TexturePtr& sheet = slot->second;
  if (!sheet) return;
  const float appear = clamp01(s.swap / 0.22);
  const int hf = std::max(a.hframes, 1), vf = std::max(a.vframes, 1);
  const float cw = static_cast<float>(sheet->width()) / static_cast<float>(hf);
  const float ch = static_cast<float>(sheet->height()) / static_cast<float>(vf);
  // Keeps a frame number beyond the sheet from reading outside the texture; the grid is at least 1
  // x 1 by the line before.
  const int cell = std::clamp(s.sheet_cell, 0, hf * vf - 1);
  // Cells are numbered row by row: with 5 columns, cell 7 is column 2 of row 1.
  const eng::Rect2 src{cw * static_cast<float>(cell % hf), ch * static_cast<float>(cell / hf), cw, ch};
  const float scale = IDLE_SCALE * static_cast<float>(a.art_scale) * (1 + 0.06f * (1 - appear));
  // A negative feet_x means that none was given, and the middle of the cell serves instead.
  const float fx = a.feet_x >= 0 ? static_cast<float>(a.feet_x) : cw / 2;
  const float fy = static_cast<float>(a.feet_y);
  eng::Vec2 feet = IDLE_FEET[si];
  // The figure slides 46 units in from the outer edge of its side as it appears, the left one from
  // the left and the right one from the right.
  feet.x += (i == 0 ? -1.0f : 1.0f) * (1 - appear) * 46;
  const bool flip = i == 1;
  // Mirroring moves the feet within the cell: at width 200 with the feet at 80, the flipped feet
  // lie 120 from the left. Using the other distance keeps both figures standing on their mark.
  const float left = flip ? feet.x - (cw - fx) * scale : feet.x - fx * scale;
  c.set_material(s.recoloured ? palette(model_->players[si].palette) : nullptr);
  c.draw_texture_region(sheet, {left, feet.y - fy * scale, cw * scale, ch * scale}, src, {1, 1, 1, appear}, flip);
  c.set_material(nullptr);
}

// Draws the flag of a country code from simple shapes, measured in fractions of r so that any size
// works. An unknown code draws nothing and returns false; the known ones share the gold outline at
// the end.
bool CharacterSelect::draw_flag(eng::Canvas& c, const std::string& code, const eng::Rect2& r) {
  const float l = r.x, t = r.y, w = r.w, h = r.h, rr = r.right(), b = r.bottom();
  const eng::Vec2 mid = r.center();
  if (code == "SN") {
    bands(c, r, {0x00853f, 0xfdef42, 0xe31b23}, true);
    star(c, mid, 0.3f * h, 0.12f * h, hex(0x00853f));
  } else if (code == "ML") {
    bands(c, r, {0x14b53a, 0xfcd116, 0xce1126}, true);
  } else if (code == "BJ") {
    c.draw_rect({l, t, 0.4f * w, h}, hex(0x008751));
    c.draw_rect({l + 0.4f * w, t, 0.6f * w, h / 2}, hex(0xfcd116));
    c.draw_rect({l + 0.4f * w, t + h / 2, 0.6f * w, h / 2}, hex(0xe8112d));
  } else if (code == "BF") {
    bands(c, r, {0xef2b2d, 0x009e49}, false);
    star(c, mid, 0.3f * h, 0.12f * h, hex(0xfcd116));
  } else if (code == "CI") {
    bands(c, r, {0xf77f00, 0xffffff, 0x009e60}, true);
  } else if (code == "CM") {
    bands(c, r, {0x007a5e, 0xce1126, 0xfcd116}, true);
    star(c, mid, 0.3f * h, 0.12f * h, hex(0xfcd116));
  } else if (code == "AO") {
    bands(c, r, {0xcc092f, 0x000000}, false);
    c.draw_circle(mid, 0.2f * h, hex(0xffcb00));
  } else if (code == "ZA") {
    bands(c, r, {0xe03c31, 0x001489}, false);
    const eng::Vec2 fork{l + 0.42f * w, mid.y};
    // The thick arms start at the hoist edge; held inside the flag so their ends do not spill.
    c.push_clip(r);
    // The wide white pass comes first and the narrower green one over it: at height 32 they are
    // 10.88 and 6.4 thick, which leaves a white edge of 2.24 on each side.
    for (auto [col, lw] : {std::pair{0xffffffu, 0.34f * h}, std::pair{0x007749u, 0.2f * h}}) {
      c.draw_line({l, t + 0.6f * lw}, fork, hex(col), lw);
      c.draw_line({l, b - 0.6f * lw}, fork, hex(col), lw);
      c.draw_line(fork, {rr, mid.y}, hex(col), lw);
    }
    c.pop_clip();
    const std::array<eng::Vec2, 3> gold = {eng::Vec2{l, t}, eng::Vec2{l + 0.34f * w, mid.y}, eng::Vec2{l, b}};
    c.draw_polygon(gold, hex(0xffb81c));
    // Smaller than the gold triangle and drawn over it, so gold remains as a border along the
    // slanted sides.
    const std::array<eng::Vec2, 3> black = {eng::Vec2{l, t + 0.12f * h}, eng::Vec2{l + 0.22f * w, mid.y},
                                            eng::Vec2{l, b - 0.12f * h}};
    c.draw_polygon(black, hex(0x000000));
  } else if (code == "GH") {
    bands(c, r, {0xce1126, 0xfcd116, 0x006b3f}, false);
    star(c, mid, 0.3f * h, 0.12f * h, hex(0x000000));
  } else if (code == "EG") {
    bands(c, r, {0xce1126, 0xffffff, 0x000000}, false);
    c.draw_circle(mid, 0.14f * h, hex(0xc09300));
  } else if (code == "NG") {
    bands(c, r, {0x008751, 0xffffff, 0x008751}, true);
  } else if (code == "CG") {
    c.draw_rect(r, hex(0xfbde4a));
    const std::array<eng::Vec2, 3> green = {eng::Vec2{l, t}, eng::Vec2{rr - 0.33f * w, t}, eng::Vec2{l, b - 0.33f * h}};
    c.draw_polygon(green, hex(0x009543));
    const std::array<eng::Vec2, 3> red = {eng::Vec2{rr, b}, eng::Vec2{l + 0.33f * w, b}, eng::Vec2{rr, t + 0.33f * h}};
    c.draw_polygon(red, hex(0xdc241f));
  } else if (code == "CD") {
    c.draw_rect(r, hex(0x007fff));
    // The same diagonal twice, a wide yellow band and then a narrower red one, so yellow shows on
    // both sides of the red.
    for (auto [col, bw] : {std::pair{0xf7d618u, 0.36f * w}, std::pair{0xce1021u, 0.24f * w}}) {
      const std::array<eng::Vec2, 4> q = {eng::Vec2{l, b}, eng::Vec2{l + bw, b}, eng::Vec2{rr, t}, eng::Vec2{rr - bw, t}};
      c.draw_polygon(q, hex(col));
    }
    star(c, {l + 0.2f * w, t + 0.27f * h}, 0.2f * h, 0.08f * h, hex(0xf7d618));
  } else {
    return false;
  }
  c.draw_rect_outline(r.grown(1), GOLD, 2);
  return true;
}

}  // namespace game
