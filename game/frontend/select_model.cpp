/*
 * Runs the fighter selection for two sides as a step machine fed by update() with elapsed time and
 * held buttons. Input becomes fresh presses, which act() applies to a side's step: PICK a fighter,
 * then COLOR, then READY. Once both sides are READY, go_time counts up from 0 and hand_over()
 * writes the choices into GameSettings. The second side may be a joined player, the computer,
 * whose pick is shown as a short run of hops, or an online peer moved by apply_peer(). Sounds,
 * voice lines, messages and scene changes are only queued as events, which the next update() or
 * apply_peer() clears, so they must be read in between.
 */
#include "game/frontend/select_model.h"

#include <algorithm>
#include <cmath>

#include "game/combat/fighter_def.h"
#include "game/combat/palettes.h"

namespace game {

namespace {

using Step = SelectPlayer::Step;

// Indexes into one side's held array, so this order must match the order in which SelectInput is
// filled.
enum Button { LEFT, RIGHT, UP, DOWN, LP, MP, HP, LK, MK, HK };

struct AuthoredRow {
  int cell;  // 0..17 in a 6 x 3 block
  const char* name;
  bool playable;
  const char* key;
  // Empty when the fighter has no voice line; announce() then queues nothing.
  const char* announce;
  const char* flag;
  bool face;
  bool intro;
};

// A row's position here is its entry number, as returned by entry_at() and carried by ANNOUNCE
// events. The cells 0 to 17 each occur once; if two rows shared a cell, entry_at() would find only
// the later one.
constexpr AuthoredRow AUTHORED[] = {
    {8, "KOR BELAM", true, "korbelam", "ann_name_korbelam", "SN", true, true},
    {3, "PELUNARI VRÉTO", true, "pelunari", "ann_name_pelunari", "ML", true, true},
    {15, "FEMME LÉOPARD", false, "leoparde", "", "", true, false},
    {10, "DULVARAN", true, "dulvaran", "ann_name_dulvaran", "BJ", true, true},
    {9, "SAMILORE", true, "samilore", "ann_name_samilore", "BF", true, false},
    {14, "MAREKOBA TIYEL", true, "marekoba", "ann_name_marekoba", "ML", true, true},
    {1, "ZAMBLE", false, "zamble", "", "CI", false, false},
    {7, "WENARO LA TIBUKÉ", false, "wenaro", "", "CM", false, false},
    {13, "MAMI WATA", false, "mamiwata", "", "", false, false},
    {2, "TABRESI VENDAR Iᵉʳ", false, "tabresi", "", "CG", false, false},
    {4, "KASIFO", false, "kasifo", "", "CD", false, false},
    {16, "SHANGO", false, "shango", "", "NG", false, false},
    {12, "OYA", false, "oya", "", "NG", false, false},
    {6, "TEMIRAL", false, "temiral", "", "AO", false, false},
    {11, "BORULO", false, "borulo", "", "ZA", false, false},
    {5, "ANUBIS", false, "anubis", "", "EG", false, false},
    {0, "ANANSI", false, "anansi", "", "GH", false, false},
    {17, "FADI KESSO", false, "fadikesso", "", "ML", false, false},
};

// Modulo that also brings negative values into 0..n-1: wrap(-1, 6) is (-1 + 6) % 6 = 5, where
// plain % would leave -1. n must be positive.
int wrap(int v, int n) { return ((v % n) + n) % n; }

}  // namespace

const std::vector<GridEntry>& SelectModel::ROSTER() {
  static const std::vector<GridEntry> rows = [] {
    std::vector<GridEntry> out;
    for (const AuthoredRow& a : AUTHORED) {
      GridEntry e;
      // Places the 6 x 3 block in a grid COLS wide, starting at column 1. Authored cell 8 is row
      // 1, column 2 of the block and becomes COLS + 3.
      e.cell = (a.cell / 6) * COLS + 1 + a.cell % 6;
      e.name = a.name;
      e.playable = a.playable;
      e.key = a.key;
      e.announce = a.announce;
      e.flag = a.flag;
      e.folder = FighterDef::folder_name(e.key);
      e.authored_face = a.face;
      e.authored_intro = a.intro;
      out.push_back(std::move(e));
    }
    return out;
  }();
  return rows;
}

const std::array<eng::Rect2, SelectModel::CELL_COUNT>& SelectModel::CELLS() {
  static const std::array<eng::Rect2, CELL_COUNT> cells = [] {
    std::array<eng::Rect2, CELL_COUNT> out{};
    for (int i = 0; i < CELL_COUNT; ++i)
      out[static_cast<std::size_t>(i)] = {GRID_ORIGIN.x + static_cast<float>(i % COLS) * CELL_PITCH.x,
                                          GRID_ORIGIN.y + static_cast<float>(i / COLS) * CELL_PITCH.y, CELL_SIZE.x,
                                          CELL_SIZE.y};
    return out;
  }();
  return cells;
}

// Looks the cell up in a table inverted once from ROSTER(). Returns -1 for an empty cell and also
// for a cell off the grid, so callers can pass an unchecked cell.
int SelectModel::entry_at(int cell) {
  static const std::array<int, CELL_COUNT> grid = [] {
    std::array<int, CELL_COUNT> g{};
    g.fill(-1);
    const auto& rows = ROSTER();
    for (std::size_t r = 0; r < rows.size(); ++r) g[static_cast<std::size_t>(rows[r].cell)] = static_cast<int>(r);
    return g;
  }();
  if (cell < 0 || cell >= CELL_COUNT) return -1;
  return grid[static_cast<std::size_t>(cell)];
}

// Both the table and GameSettings must allow the fighter. A false result still leaves the cell
// open to the cursor; pick() then only shows TXT_SOON.
bool SelectModel::selectable(int entry) {
  if (entry < 0) return false;
  const GridEntry& e = ROSTER()[static_cast<std::size_t>(entry)];
  return e.playable && GameSettings::is_playable(e.key);
}

int SelectModel::_cell_of(const std::string& key) {
  for (const GridEntry& e : ROSTER())
    if (e.key == key) return e.cell;
  return DEFAULT_CELL;
}

// d is -1 for the left arrow and 1 for the right one. The 100 wide box is centred 190 from SIDE_X,
// so the left arrow spans SIDE_X - 240 to SIDE_X - 140.
eng::Rect2 SelectModel::_palette_arrow(int side, int d) {
  return {SIDE_X[static_cast<std::size_t>(side)] + static_cast<float>(d) * 190 - 50, 880, 100, 70};
}

SelectModel::SelectModel(Env e, std::uint64_t seed, std::uint64_t shuffle_seed)
    : env(e), rng_(seed), shuffle_(shuffle_seed) {
  players[0].joined = true;
  players[0].palette = 0;
  players[1].joined = false;
  players[1].palette = 1;
  // A preselected fighter is used once and then emptied. An unknown key puts the cursor on
  // DEFAULT_CELL.
  if (!preselect.empty()) {
    players[0].cursor = _cell_of(preselect);
    preselect.clear();
  }
  prev_joined2_ = players[1].joined;
  // This screen plays offline; the online variant is decided by the screen that owns a link.
  GameSettings::online = false;
}

bool SelectModel::can_confirm(int side) const {
  const SelectPlayer& p = players[static_cast<std::size_t>(side)];
  return p.step == Step::COLOR || (p.step == Step::PICK && selectable(entry_of(side)));
}

void SelectModel::update(double dt, const SelectInput& in) {
  events_.clear();
  // The negated test also catches NaN, which fails every comparison. A bad step counts as no time
  // passed, so it cannot corrupt the clocks.
  if (!(dt >= 0) || !std::isfinite(dt)) dt = 0;
  clock += dt;
  flash_life = std::max(0.0, flash_life - dt);

  std::array<Presses, 2> presses{read_side(0, in), read_side(1, in)};
  if (online_) {
    // The local player plays with player 1's controls on either side; the peer's side moves
    // only by its messages.
    SelectInput mine = in;
    mine.held[static_cast<std::size_t>(local_side)] = in.held[0];
    const auto keep = prev_held_;
    // The previous state must come from the same controls as the current one. With local_side 1,
    // comparing player 1's buttons with player 2's old state would turn a held button into a new
    // press at every update. The real history is put back afterwards.
    prev_held_[static_cast<std::size_t>(local_side)] = keep[0];
    presses = {};
    presses[static_cast<std::size_t>(local_side)] = read_side(local_side, mine);
    prev_held_ = keep;
  }
  // Side 0 acts first, which settles ties. If both confirm palette 3 in one update, player 1 keeps
  // it, _ready_player() moves player 2 to 4 (given at least five palettes), and player 2 then
  // becomes READY with 4.
  if (!leaving)
    for (int side = 0; side < 2; ++side) act(side, presses[static_cast<std::size_t>(side)]);
  // Stored after the presses are read, and also while leaving, so that a button held down counts
  // as one press.
  prev_held_ = in.held;
  prev_enter_ = in.enter;
  prev_escape_ = in.escape;

  _update_cpu(dt);

  // A negative go_time means no launch is under way.
  if (go_time >= 0) {
    go_time += dt;
    if (go_time > LAUNCH_TIME && !leaving) {
      hand_over();
      return;
    }
  }
  _tick_timer(dt);
}

SelectModel::Presses SelectModel::read_side(int side, const SelectInput& in) {
  const auto s = static_cast<std::size_t>(side);
  auto down = [&](int b) { return in.held[s][static_cast<std::size_t>(b)] && !prev_held_[s][static_cast<std::size_t>(b)]; };
  Presses p;
  p.left = down(LEFT);
  p.right = down(RIGHT);
  p.up = down(UP);
  p.down = down(DOWN);
  p.confirm = down(LP) || down(LK);
  p.back = down(MP) || down(MK);
  bool other = down(HP) || down(HK);
  if (side == local_side) {
    p.confirm = p.confirm || (in.enter && !prev_enter_);
    p.back = p.back || (in.escape && !prev_escape_);
    take_taps(side, in.taps, p);
  }
  // Computed after the taps, so OK and back taps count too. The HP and HK buttons matter only
  // here, as a way to join.
  p.any = p.confirm || p.back || other;
  return p;
}

// Turns taps into the same presses as the buttons. The tests run from the most specific area to
// the grid, and a tap stops at its first match, so in COLOR a tap on a palette arrow does not also
// confirm through a cell beneath it.
void SelectModel::take_taps(int side, const std::vector<eng::Vec2>& taps, Presses& p) const {
  const SelectPlayer& me = players[static_cast<std::size_t>(side)];
  for (const eng::Vec2& t : taps) {
    if (BACK_BTN.has_point(t)) {
      p.back = true;
      continue;
    }
    if (OK_BTN.has_point(t)) {
      if (me.step != Step::READY) p.confirm = true;
      continue;
    }
    if (me.step == Step::COLOR) {
      if (_palette_arrow(side, -1).grown(20).has_point(t)) {
        p.left = true;
        continue;
      }
      if (_palette_arrow(side, 1).grown(20).has_point(t)) {
        p.right = true;
        continue;
      }
    }
    const auto& cells = CELLS();
    for (int c = 0; c < CELL_COUNT; ++c) {
      if (!cells[static_cast<std::size_t>(c)].has_point(t)) continue;
      // The first tap on a fighter moves the cursor there and a second one confirms it. In COLOR a
      // tap on any grid cell confirms the colour.
      if (me.step == Step::PICK && entry_at(c) >= 0) {
        if (c == me.cursor)
          p.confirm = true;
        else
          p.jump = c;
      } else if (me.step == Step::COLOR) {
        p.confirm = true;
      }
      break;
    }
  }
}

void SelectModel::act(int side, const Presses& p) {
  // Input is frozen once the launch has started; online, a peer leaving READY can still cancel it
  // through apply_peer().
  if (go_time >= 0) return;
  if (side == 1 && cpu_time >= 0) return;
  SelectPlayer& me = players[static_cast<std::size_t>(side)];
  if (!me.joined) {
    // The press that joins is used up here, so it does not also pick the fighter under the cursor.
    if (env.mode == GameSettings::Mode::VERSUS && p.any) {
      me.joined = true;
      flash(TXT_JOINED);
    }
    return;
  }
  switch (me.step) {
    case Step::PICK:
      // One move per update: left wins over right, then up, then down. Any direction outranks a
      // tap, and a jump outranks a confirm.
      if (p.left || p.right || p.up || p.down) {
        sound("move", side);
        if (p.left)
          _move(side, -1, 0);
        else if (p.right)
          _move(side, 1, 0);
        else if (p.up)
          _move(side, 0, -1);
        else
          _move(side, 0, 1);
      } else if (p.jump >= 0) {
        me.cursor = p.jump;
        sound("move", side);
      } else if (p.confirm) {
        pick(side);
      } else if (p.back && side == local_side) {
        sound("back", side);
        go(online_ ? LOBBY_SCENE : MENU_SCENE);
      }
      break;
    case Step::COLOR:
      if (p.left) {
        sound("move", side);
        me.palette = _free_palette(side, me.palette - 1, -1);
      } else if (p.right) {
        sound("move", side);
        me.palette = _free_palette(side, me.palette + 1, 1);
      } else if (p.confirm) {
        sound("confirm", side);
        _ready_player(side);
      } else if (p.back) {
        me.step = Step::PICK;
        sound("back", side);
      }
      break;
    case Step::READY:
      if (p.back) me.step = Step::COLOR;
      break;
  }
}

void SelectModel::pick(int side) {
  SelectPlayer& me = players[static_cast<std::size_t>(side)];
  const int entry = entry_of(side);
  if (entry < 0) return;
  if (selectable(entry)) {
    announce(side);
    me.step = Step::COLOR;
    me.palette = _free_palette(side, me.palette, 1);
    sound("pick", side);
    me.intro_t = 0;
  } else {
    if (!ROSTER()[static_cast<std::size_t>(entry)].announce.empty()) announce(side);
    flash(TXT_SOON);
  }
}

// Steps in one direction, wrapping at the edges, until it meets a filled cell. Going right from
// the block's last column passes the empty columns and lands on column 1. If nine steps find
// nothing, the cursor stays.
void SelectModel::_move(int side, int dx, int dy) {
  SelectPlayer& me = players[static_cast<std::size_t>(side)];
  int col = wrap(me.cursor, COLS);
  int row = wrap(me.cursor / COLS, ROWS);
  for (int i = 0; i < 9; ++i) {
    col = wrap(col + dx, COLS);
    row = wrap(row + dy, ROWS);
    const int cell = row * COLS + col;
    if (entry_at(cell) >= 0) {
      me.cursor = cell;
      return;
    }
  }
}

int SelectModel::_free_palette(int side, int from, int dir) const {
  const int n = Palettes::count();
  int p = wrap(from, n);
  const SelectPlayer& other = players[static_cast<std::size_t>(1 - side)];
  // Only a joined opponent who is READY reserves a palette. If that is 3, stepping right from 2
  // gives 4 and stepping left from 4 gives 2, given at least five palettes. One extra step is
  // enough because only one palette is reserved.
  if (other.joined && other.step == Step::READY && p == other.palette) p = wrap(p + (dir >= 0 ? 1 : -1), n);
  return p;
}

void SelectModel::_ready_player(int side) {
  SelectPlayer& me = players[static_cast<std::size_t>(side)];
  SelectPlayer& other = players[static_cast<std::size_t>(1 - side)];
  me.step = Step::READY;
  // The first to confirm keeps the colour; an opponent still choosing is moved on. This is left
  // out online, where the peer's palette comes from its messages.
  if (!online_ && other.joined && other.step == Step::COLOR && other.palette == me.palette)
    other.palette = _free_palette(1 - side, other.palette + 1, 1);
  if (me.step == Step::READY && other.step == Step::READY) {
    go_time = 0;
    return;
  }
  if (online_) {
    flash(TXT_WAIT_PEER);
    return;
  }
  // Player 1 is ready alone. In versus, if a second player can join, _tick_timer() gives them one
  // countdown before the computer steps in; otherwise it starts at once.
  if (side == 0 && !other.joined) {
    if (env.mode == GameSettings::Mode::VERSUS && _j2_can_join())
      flash(TXT_WAIT_P2);
    else
      _start_cpu();
  }
}

void SelectModel::_start_cpu() {
  SelectPlayer& p1 = players[0];
  SelectPlayer& p2 = players[1];
  p2.palette = p1.palette == 0 ? 1 : 0;
  const int mine = entry_of(0);
  const std::string key = mine >= 0 ? ROSTER()[static_cast<std::size_t>(mine)].key : GameSettings::DEFAULT_CHAR;
  // The opponents are drawn from shuffle_ and the decorative hops from rng_, so the hops do not
  // disturb the order of opponents.
  GameSettings::arcade_opponents = GameSettings::arcade_opponents_for(key, shuffle_);
  const std::string& pick = GameSettings::arcade_opponents.front();
  hops.clear();
  const auto rows = static_cast<std::int64_t>(ROSTER().size());
  // Six random cells, possibly repeated or not selectable, then the true opponent: seven hops,
  // with indexes 0 to 6.
  for (int i = 0; i < 6; ++i)
    hops.push_back(ROSTER()[static_cast<std::size_t>(rng_.randi_range(0, rows - 1))].cell);
  hops.push_back(_cell_of(pick));
  cpu_time = 0;
}

void SelectModel::_update_cpu(double dt) {
  if (cpu_time < 0 || hops.empty()) return;
  cpu_time += dt;
  // The small margin keeps 0.96 s on the last hop despite rounding.
  const int hop = std::min(static_cast<int>(std::floor(cpu_time / HOP_TIME + 1e-9)), 6);
  SelectPlayer& p2 = players[1];
  p2.cursor = hops[static_cast<std::size_t>(hop)];
  // The step test makes the computer's arrival and its voice line happen once, although the last
  // hop stays current in later updates.
  if (hop >= 6 && p2.step != Step::READY) {
    p2.step = Step::READY;
    announce(1);
  }
  // Leaves the last hop on show for its own time plus one second. If player 1 has gone back to
  // COLOR, the launch waits; confirming again starts it directly in _ready_player().
  if (cpu_time > HOP_TIME * 7 + 1.0 && players[0].step == Step::READY && go_time < 0 && !leaving) go_time = 0;
}

bool SelectModel::waiting_for_p2() const {
  // Versus on a desktop: player 1 READY and nobody has joined as player 2. The countdown keeps
  // running so that the computer can step in, as the versus choice promises.
  return !online_ && env.mode == GameSettings::Mode::VERSUS && players[0].step == Step::READY &&
         !players[1].joined && cpu_time < 0;
}

void SelectModel::_tick_timer(double dt) {
  if (go_time >= 0 || leaving) return;
  // A second player joining restarts the countdown, so that they get the full time to choose.
  if (players[1].joined != prev_joined2_) {
    countdown = PICK_TIME;
    prev_joined2_ = players[1].joined;
  }
  std::vector<int> pending;
  for (int side = 0; side < 2; ++side) {
    const bool controlled = !online_ || side == local_side;
    const SelectPlayer& p = players[static_cast<std::size_t>(side)];
    if (controlled && p.joined && p.step != Step::READY) pending.push_back(side);
  }
  const bool waiting = waiting_for_p2();
  // The countdown stands still when no local side has a choice left and no second player is
  // awaited.
  if (pending.empty() && !waiting) return;
  countdown -= dt;
  if (countdown > 0) return;
  countdown = PICK_TIME;
  for (int side : pending) {
    SelectPlayer& p = players[static_cast<std::size_t>(side)];
    if (p.step == Step::PICK) {
      // When time runs out, a cursor on a fighter that cannot be chosen falls back to
      // DEFAULT_CELL; otherwise the fighter under it is taken.
      if (!selectable(entry_of(side))) p.cursor = DEFAULT_CELL;
      announce(side);
      p.palette = _free_palette(side, p.palette, 1);
      p.intro_t = 0;
      p.step = Step::COLOR;
    }
    sound("confirm", side);
    _ready_player(side);
  }
  // waiting was read before the forced choices. If this timeout has just made player 1 READY, it
  // is false, and a second player still gets a fresh countdown to join.
  if (waiting && waiting_for_p2()) _start_cpu();
}

// Writes the final choices into GameSettings before queuing the stage scene. A side with no entry
// under its cursor gets DEFAULT_CHAR.
void SelectModel::hand_over() {
  leaving = true;
  const SelectPlayer& p1 = players[0];
  const SelectPlayer& p2 = players[1];
  auto key_of = [](int side_entry) {
    return side_entry >= 0 ? ROSTER()[static_cast<std::size_t>(side_entry)].key : std::string(GameSettings::DEFAULT_CHAR);
  };
  const std::string k1 = key_of(entry_of(0));
  const std::string k2 = key_of(entry_of(1));
  int pal2 = p2.palette;
  // Against the computer a mirror match must not show two identical fighters; online both
  // devices apply the same rule to the same state and agree.
  if ((!p2.joined || online_) && k1 == k2 && p1.palette == pal2) pal2 = (pal2 + 1) % Palettes::count();
  GameSettings::set_p1_palette(p1.palette);
  GameSettings::set_p2_palette(pal2);
  GameSettings::p2_human = p2.joined;
  GameSettings::set_p1_char(k1);
  GameSettings::set_p2_char(k2);
  go(STAGE_SCENE);
}

void SelectModel::go_online(int side) {
  online_ = true;
  GameSettings::online = true;
  local_side = side == 1 ? 1 : 0;
  players[0].joined = players[1].joined = true;
  players[1].palette = 1;
  // Marks the join as already seen, so _tick_timer() does not restart the countdown for it.
  prev_joined2_ = true;
}

// Applies one peer message to the side that is not local. Returns false, with the selection
// unchanged, when offline, leaving, or given a bad cursor or step. The range checks come before
// the narrowing to int, so a huge value cannot wrap into a valid one.
bool SelectModel::apply_peer(long long cursor, long long step, long long palette) {
  events_.clear();
  if (!online_ || leaving) return false;
  // What the peer sends is checked before it moves anything here.
  if (cursor < 0 || cursor >= CELL_COUNT || entry_at(static_cast<int>(cursor)) < 0) return false;
  if (step < 0 || step > 2) return false;
  Step next = static_cast<Step>(step);
  // A peer cannot be past PICK on a fighter that is not selectable on this device; the cursor is
  // still followed.
  if (next != Step::PICK && !selectable(entry_at(static_cast<int>(cursor)))) next = Step::PICK;
  const int n = Palettes::count();
  SelectPlayer& peer = players[static_cast<std::size_t>(1 - local_side)];
  if (static_cast<int>(cursor) != peer.cursor && next == Step::PICK) sound("move", 1 - local_side);
  peer.cursor = static_cast<int>(cursor);
  // Any palette number is folded into range: with 8 palettes, -3 becomes 5 and 11 becomes 3.
  peer.palette = static_cast<int>(((palette % n) + n) % n);
  if (next != peer.step && next == Step::COLOR) announce(1 - local_side);
  peer.step = next;
  if (players[0].step == Step::READY && players[1].step == Step::READY) {
    // A repeated READY message must not restart a launch already counting.
    if (go_time < 0) go_time = 0;
  } else if (next != Step::READY && go_time >= 0) {
    go_time = -1;
  }
  return true;
}

// A new message replaces the current one and restarts its display time.
void SelectModel::flash(const std::string& text) {
  flash_text = text;
  flash_life = FLASH_TIME;
  events_.push_back({SelectEvent::Kind::FLASH, text, 0, -1});
}

void SelectModel::sound(const char* name, int side) { events_.push_back({SelectEvent::Kind::SOUND, name, side, -1}); }

void SelectModel::announce(int side) {
  const int entry = entry_of(side);
  if (entry < 0 || ROSTER()[static_cast<std::size_t>(entry)].announce.empty()) return;
  events_.push_back({SelectEvent::Kind::ANNOUNCE, ROSTER()[static_cast<std::size_t>(entry)].announce, side, entry});
}

// Sets leaving, which stops player input, the timer and peer messages; the scene change itself is
// left to whoever reads the event.
void SelectModel::go(const char* scene) {
  leaving = true;
  events_.push_back({SelectEvent::Kind::SCENE, scene, 0, -1});
}

}  // namespace game
