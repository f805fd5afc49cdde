/*
 * Pairs each file key with a pointer to the member it fills, in constexpr arrays of Field rows, so
 * that one loop can walk the fields of a record. FieldMember lets rows for members of different
 * types share an array. The CHARACTER table keeps two orders at once: its row order, used for
 * reading, and contract_at, used for the character contract. The functions over that table can run
 * at compile time, so a place used twice stops the build. key_of goes the other way, from a member
 * to its key.
 */
#pragma once
// The fields of each record type, each named once: its key in the files, the member it fills,
// how it is read (kind, range, default reference) and, for the character, whether it belongs to
// the character contract and whether a character may leave it out. The readers, the overlay
// properties, the validator and the check of FORMAT.md all go through these tables.
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "game/combat/attack_data.h"
#include "game/combat/content_types.h"
#include "game/combat/fighter_def.h"
#include "game/combat/json_record.h"
#include "game/combat/sprite_anim.h"

namespace game {

// Declared only: read_fields takes a pointer to it, so this header does not need the full type.
class ContentLoader;

// Kept apart from the C++ type of the member because the two do not map one to one: TEXT and NAME
// both fill a std::string, and ENUM covers three enumerations. A row states its kind and its
// member separately, so whoever adds a row must pick the kind that suits the member.
enum class FieldKind {
  INT, REAL, BOOL, TEXT, NAME, INT_LIST, REAL_LIST, BOX, BOX_LIST, POINT, COLOUR,
  ANIM_REF, MOVE_REF, MOVE_LIST, IMAGE, ENUM
};

// Each alternative must be a different type, since key_in uses std::get_if by type. A record
// member of a new type needs an alternative here before it can have a row in a table.
template <class R>
using FieldMember =
    std::variant<int R::*, double R::*, bool R::*, std::string R::*, std::vector<int> R::*,
                 std::vector<double> R::*, Box R::*, std::vector<Box> R::*, Point R::*, Color R::*, AnimRef R::*,
                 MoveRef R::*, MoveList R::*, ImagePath R::*, AttackData::Guard R::*, AttackData::Strength R::*,
                 AttackData::Cancel R::*>;

// Rows are written with designated initialisers, which must follow the declaration order of these
// members: a range comes before default_ref, then names, max_len, marks and contract_at. Moving a
// member here breaks rows that set both it and its neighbour.
template <class R>
struct Field {
  // Character contract marks (FighterDef only).
  static constexpr unsigned PROP = 1;      // a property of every character (set by overlays)
  // A separate bit, tested together with PROP: an optional slot carries 1 | 2 = 3, so it matches a
  // search for PROP as well as one for both marks.
  static constexpr unsigned OPTIONAL = 2;  // a property a character may leave empty

  // A view that owns nothing; the tables point it at string literals, which live as long as the
  // program.
  std::string_view key;
  FieldKind kind;
  FieldMember<R> member;
  bool ranged = false;  // lo..hi below; else the bounds of JsonRecord for the kind
  // Bounds of INT rows are stored as double too, which holds every 32-bit integer exactly, so
  // LIMIT loses nothing here.
  double lo = 0, hi = 0;
  std::string_view default_ref = {};  // a reference's default, in the record's folder
  std::span<const std::string_view> names = {};  // an enumeration's members, in order
  // The two move lists of the character replace this default with FighterDef::MAX_MOVES.
  std::size_t max_len = JsonRecord::MAX_LIST;
  // Stays 0 for a field that is read from the files but is no part of the contract, such as
  // max_health.
  unsigned marks = 0;
  // A contract property's place in the contract, which has an order of its own; -1 otherwise.
  int contract_at = -1;
};

// A field whose key is its member's name; `throw` (member `is_throw`) is the one exception.
#define LEG_FIELD(R, name_, kind_, ...) \
  (::game::Field<R>{.key = #name_, .kind = ::game::FieldKind::kind_, .member = &R::name_ __VA_OPT__(, ) __VA_ARGS__})
// Expands to three initialisers. Its commas become argument separators when the table macros pass
// it on, which works because LEG_FIELD takes its tail as __VA_ARGS__.
#define LEG_RANGE(lo_, hi_) .ranged = true, .lo = (lo_), .hi = (hi_)

namespace record_fields {

// The name arrays are namespace-scope constants because Field::names is a span: it refers to the
// array and would dangle if the array were a temporary.
inline constexpr std::array<std::string_view, 3> GUARD_NAMES = {"MID", "LOW", "HIGH"};
inline constexpr std::array<std::string_view, 3> STRENGTH_NAMES = {"LIGHT", "MEDIUM", "HEAVY"};
inline constexpr std::array<std::string_view, 3> CANCEL_NAMES = {"NONE", "SPECIAL", "SUPER"};
inline constexpr int LIMIT = JsonRecord::INT_LIMIT;

// Fixes the record type for the rows below and is undefined right after the table, so that the
// short macro does not reach the files that include this header.
#define LEG_ANIM(name_, ...) LEG_FIELD(SpriteAnim, name_, __VA_ARGS__)
// The members path, sheet_width and sheet_height have no row and so are not read from the record:
// SpriteAnim::read sets the path and the loader sets the size. The grid limits keep the cell count
// small: at most 256 * 256 = 65536, far from overflowing an int.
inline constexpr std::array ANIM = {
    LEG_ANIM(texture, IMAGE),
    LEG_ANIM(hframes, INT, LEG_RANGE(1, SpriteAnim::MAX_GRID)),
    LEG_ANIM(vframes, INT, LEG_RANGE(1, SpriteAnim::MAX_GRID)),
    LEG_ANIM(feet_y, INT),
    LEG_ANIM(feet_x, INT),
    LEG_ANIM(art_scale, REAL, LEG_RANGE(0, 100)),
    LEG_ANIM(cell_scale, REAL_LIST, LEG_RANGE(0, 100)),
    LEG_ANIM(frames, INT_LIST),
    LEG_ANIM(ticks_per_frame, INT, LEG_RANGE(1, 60)),
    // A duration cannot be negative; a pose of 0 ticks is simply never shown.
    LEG_ANIM(pose_ticks, INT_LIST, LEG_RANGE(0, LIMIT)),
    LEG_ANIM(body_x, INT_LIST),
    LEG_ANIM(body_top, INT_LIST),
    LEG_ANIM(step_length_px, REAL, LEG_RANGE(0, 1e6)),
};
#undef LEG_ANIM

#define LEG_MOVE(name_, ...) LEG_FIELD(AttackData, name_, __VA_ARGS__)
// The row for "throw" is written out in full because throw is a C++ keyword: no member can have
// that name, so the macro cannot make both key and member from one token. The array size is
// deduced, so adding a row needs no count to be changed.
inline constexpr std::array MOVE = {
    LEG_MOVE(display_name, TEXT),
    LEG_MOVE(input_action, NAME),
    LEG_MOVE(crouching, BOOL),
    LEG_MOVE(aerial, BOOL),
    LEG_MOVE(blade, BOOL),
    LEG_MOVE(anim, ANIM_REF),
    LEG_MOVE(whiff_anim, ANIM_REF),
    LEG_MOVE(back_anim, ANIM_REF),
    LEG_MOVE(pose_ticks, INT_LIST, LEG_RANGE(0, LIMIT)),  // a 0-tick pose is skipped
    LEG_MOVE(startup, INT, LEG_RANGE(1, 60)),
    LEG_MOVE(active, INT, LEG_RANGE(1, 60)),
    LEG_MOVE(recovery, INT, LEG_RANGE(1, 90)),
    LEG_MOVE(whiff_recovery, INT, LEG_RANGE(1, 90)),
    LEG_MOVE(damage, INT),
    LEG_MOVE(guard, ENUM, .names = GUARD_NAMES),
    LEG_MOVE(strength, ENUM, .names = STRENGTH_NAMES),
    LEG_MOVE(on_hit, INT),
    LEG_MOVE(on_block, INT),
    LEG_MOVE(hitstop, INT, LEG_RANGE(0, 30)),
    LEG_MOVE(hitbox, BOX),
    LEG_MOVE(extend_hurtbox, BOX),
    LEG_MOVE(extend_until, INT),
    LEG_MOVE(pose_hitboxes, BOX_LIST),

    LEG_MOVE(cancel, ENUM, .names = CANCEL_NAMES),
    LEG_MOVE(chain, BOOL),
    LEG_MOVE(cancel_late, INT, LEG_RANGE(0, 15)),
    LEG_MOVE(cancel_max_height, INT),
    LEG_MOVE(juggle, BOOL),
    Field<AttackData>{.key = "throw", .kind = FieldKind::BOOL, .member = &AttackData::is_throw},
    LEG_MOVE(launch_height, INT),

    LEG_MOVE(motion, TEXT),
    LEG_MOVE(motion_window, INT),
    LEG_MOVE(button_buffer, INT),
    LEG_MOVE(meter_cost, INT),
    LEG_MOVE(super_freeze, INT),
    LEG_MOVE(invuln_start, INT),
    LEG_MOVE(invuln_end, INT),
    LEG_MOVE(invuln_air_only, BOOL),
    LEG_MOVE(big_impact, BOOL),
    LEG_MOVE(carry_stand, BOOL),
    LEG_MOVE(counter_start, INT),
    LEG_MOVE(counter_end, INT),
    LEG_MOVE(counter_jump, INT),
    LEG_MOVE(counter_invuln_end, INT),
    LEG_MOVE(counter_fail_frame, INT),
    LEG_MOVE(start_sound, NAME),
    LEG_MOVE(counter_sound, NAME),
    LEG_MOVE(invuln_strikes_only, BOOL),
    LEG_MOVE(knockdown, BOOL),

    LEG_MOVE(attack_fx_anim, ANIM_REF),
    LEG_MOVE(attack_fx_offset, POINT),
    LEG_MOVE(attack_fx_scale, REAL, LEG_RANGE(0, 100)),
    LEG_MOVE(special_aura, BOOL),
    LEG_MOVE(special_aura_color, COLOUR),
    LEG_MOVE(special_aura_amount, INT, LEG_RANGE(1, 96)),
    LEG_MOVE(foreground_during_attack, BOOL),

    LEG_MOVE(active2_start, INT),
    LEG_MOVE(active2_len, INT),

    LEG_MOVE(projectile_anim, ANIM_REF),
    LEG_MOVE(projectile_frame, INT),
    LEG_MOVE(projectile_speed, INT),
    LEG_MOVE(projectile_offset, POINT),
    LEG_MOVE(projectile_hitbox, BOX),
    LEG_MOVE(projectile_trail, BOOL),
    LEG_MOVE(projectile_trail_color, COLOUR),
    LEG_MOVE(projectile_trail_amount, INT, LEG_RANGE(1, 64)),

    LEG_MOVE(carry, BOOL),
    LEG_MOVE(carry_hit_every, INT, LEG_RANGE(1, LIMIT)),
    LEG_MOVE(carry_hit_damage, INT),
    LEG_MOVE(carry_hit_power, INT, LEG_RANGE(1, 3)),
    LEG_MOVE(carry_hitstop, INT, LEG_RANGE(0, 15)),
    LEG_MOVE(carry_hit_sound, NAME),
    LEG_MOVE(slam_damage, INT),
    LEG_MOVE(carry_offset, POINT),
    LEG_MOVE(carry_rise, INT),

    LEG_MOVE(launch_back, INT),
    LEG_MOVE(wave_frames, INT_LIST),
    LEG_MOVE(wave_damage, INT_LIST),
    LEG_MOVE(wave_launch, INT_LIST),
    LEG_MOVE(wave_back, INT_LIST),
    LEG_MOVE(drain, BOOL),
    LEG_MOVE(drain_pose, INT),

    LEG_MOVE(cinematic, BOOL),

    LEG_MOVE(ground_forward, INT),
    LEG_MOVE(air_start, INT),
    LEG_MOVE(air_end, INT),
    LEG_MOVE(air_height, INT),
    LEG_MOVE(air_forward, INT),
    LEG_MOVE(air_attack, BOOL),
};
#undef LEG_MOVE

#define LEG_CHAR(name_, ...) LEG_FIELD(FighterDef, name_, __VA_ARGS__)
// Short names for the rows below; the marks themselves belong to Field.
inline constexpr unsigned PROP = Field<FighterDef>::PROP;
// Includes PROP, so an optional slot is also found among the contract properties; with OPTIONAL
// alone it would be missing from Roster::PROPS.
inline constexpr unsigned OPT = Field<FighterDef>::PROP | Field<FighterDef>::OPTIONAL;
// Row order and contract order differ: sprite_scale stands far down the table but has place 0, and
// jump_back_anim follows jump_forward_anim (9) with place 14. A new contract field at the end of
// the contract takes place 34, and the array size in Roster::PROPS then has to grow from 34 to 35
// (OPTIONAL's as well if the field is optional), or the assertions in Roster fail.
inline constexpr std::array CHARACTER = {
    LEG_CHAR(idle_anim, ANIM_REF, .marks = PROP, .contract_at = 1),
    LEG_CHAR(walk_anim, ANIM_REF, .marks = PROP, .contract_at = 2),
    LEG_CHAR(walk_back_anim, ANIM_REF, .marks = OPT, .contract_at = 3),
    LEG_CHAR(run_anim, ANIM_REF, .marks = PROP, .contract_at = 6),
    LEG_CHAR(dash_anim, ANIM_REF, .marks = OPT, .contract_at = 4),
    LEG_CHAR(back_dash_anim, ANIM_REF, .marks = OPT, .contract_at = 5),
    LEG_CHAR(crouch_anim, ANIM_REF, .marks = PROP, .contract_at = 7),
    LEG_CHAR(jump_anim, ANIM_REF, .marks = PROP, .contract_at = 8),
    LEG_CHAR(jump_forward_anim, ANIM_REF, .marks = OPT, .contract_at = 9),
    LEG_CHAR(jump_back_anim, ANIM_REF, .marks = OPT, .contract_at = 14),
    LEG_CHAR(block_stand_anim, ANIM_REF, .marks = PROP, .contract_at = 10),
    LEG_CHAR(block_crouch_anim, ANIM_REF, .marks = PROP, .contract_at = 11),
    LEG_CHAR(block_hit_anim, ANIM_REF, .marks = OPT, .contract_at = 12),
    LEG_CHAR(block_crouch_hit_anim, ANIM_REF, .marks = OPT, .contract_at = 13),
    LEG_CHAR(block_air_anim, ANIM_REF, .marks = PROP, .contract_at = 18),
    LEG_CHAR(tech_anim, ANIM_REF, .marks = OPT, .contract_at = 15),
    LEG_CHAR(hurt_light_anim, ANIM_REF, .marks = PROP, .contract_at = 19),
    LEG_CHAR(hurt_medium_anim, ANIM_REF, .marks = PROP, .contract_at = 20),
    LEG_CHAR(crouch_hurt_anim, ANIM_REF, .marks = OPT, .contract_at = 16),
    LEG_CHAR(knockdown_anim, ANIM_REF, .marks = PROP, .contract_at = 21),
    LEG_CHAR(knockdown_air_anim, ANIM_REF, .marks = OPT, .contract_at = 17),
    LEG_CHAR(getup_anim, ANIM_REF, .marks = PROP, .contract_at = 22),
    LEG_CHAR(intro_anim, ANIM_REF, .marks = PROP, .contract_at = 23),
    LEG_CHAR(victory_anim, ANIM_REF, .marks = PROP, .contract_at = 24),

    LEG_CHAR(fighter_name, TEXT, .marks = PROP, .contract_at = 28),
    LEG_CHAR(face, IMAGE, .default_ref = "face", .marks = PROP, .contract_at = 29),
    LEG_CHAR(cutin, IMAGE, .default_ref = "super_cutin", .marks = PROP, .contract_at = 30),
    LEG_CHAR(throw_move, MOVE_REF, .default_ref = "grab", .marks = PROP, .contract_at = 27),
    LEG_CHAR(moves, MOVE_LIST, .max_len = FighterDef::MAX_MOVES, .marks = PROP, .contract_at = 25),
    LEG_CHAR(specials, MOVE_LIST, .max_len = FighterDef::MAX_MOVES, .marks = PROP, .contract_at = 26),
    LEG_CHAR(voice_prefix, NAME, .marks = PROP, .contract_at = 31),
    LEG_CHAR(intro_voice, NAME, .marks = PROP, .contract_at = 32),
    LEG_CHAR(intro_voice_frame, INT, LEG_RANGE(0, LIMIT)),
    LEG_CHAR(intro_voice_ticks, INT, LEG_RANGE(0, LIMIT), .marks = PROP, .contract_at = 33),

    LEG_CHAR(max_health, INT, LEG_RANGE(1, LIMIT)),
    LEG_CHAR(max_meter, INT, LEG_RANGE(0, LIMIT)),
    LEG_CHAR(meter_on_special, INT),
    LEG_CHAR(fall_air, INT, LEG_RANGE(1, 600)),
    LEG_CHAR(fall_bump, INT),
    LEG_CHAR(fall_back, INT),
    LEG_CHAR(air_block_enabled, BOOL),

    LEG_CHAR(input_buffer, INT, LEG_RANGE(0, 15)),
    LEG_CHAR(motion_window, INT, LEG_RANGE(5, 40)),
    LEG_CHAR(double_tap_window, INT, LEG_RANGE(4, 30)),

    LEG_CHAR(sprite_scale, REAL, LEG_RANGE(0.05, 20.0), .marks = PROP, .contract_at = 0),
    LEG_CHAR(hurtbox_width, INT),
    LEG_CHAR(hurtbox_width_air, INT),
    LEG_CHAR(hurtbox_height, INT),
    LEG_CHAR(walk_speed, INT),
    LEG_CHAR(walk_back_ratio, REAL, LEG_RANGE(0.1, 1.0)),
    LEG_CHAR(run_speed, INT),
    LEG_CHAR(dash_distance, INT),
    LEG_CHAR(dash_ticks, INT, LEG_RANGE(1, 600)),
    LEG_CHAR(back_dash_distance, INT),
    LEG_CHAR(back_dash_ticks, INT, LEG_RANGE(1, 600)),
    LEG_CHAR(jump_squat, INT, LEG_RANGE(0, 600)),
    LEG_CHAR(jump_air, INT, LEG_RANGE(1, 600)),
    LEG_CHAR(jump_landing, INT, LEG_RANGE(0, 600)),
    LEG_CHAR(jump_height, INT),
    LEG_CHAR(jump_forward_speed, INT),
    LEG_CHAR(jump_back_speed, INT),
    LEG_CHAR(stage_min_x, INT),
    LEG_CHAR(stage_max_x, INT),
};
#undef LEG_CHAR

// The keys of the contract fields that carry all of `marks`, in contract order.
template <std::size_t N>
constexpr std::array<std::string_view, N> keys_marked(unsigned marks) {
  // Slots that no key fills stay empty views. N is not checked here; Roster compares it with
  // count_marked, which makes the size exact.
  std::array<std::string_view, N> out{};
  std::size_t n = 0;
  // The outer loop runs over places, not rows, which sorts the keys without a sort. For both marks
  // the first hits are places 3, 4, 5 and 9: walk_back_anim, dash_anim, back_dash_anim,
  // jump_forward_anim. The test n < N drops surplus keys instead of writing past the array.
  for (int at = 0; at < int(CHARACTER.size()); ++at)
    for (const auto& f : CHARACTER)
      if (f.contract_at == at && (f.marks & marks) == marks && n < N) out[n++] = f.key;
  return out;
}

// Every contract field has one place, and the places run from 0 without a gap.
constexpr bool contract_places_complete() {
  // Counted during the first pass because the upper bound on places depends on the total, which is
  // known only when that pass has ended.
  std::size_t props = 0;
  for (const auto& f : CHARACTER) {
    // A row outside the contract must keep the default -1, so a place given without its PROP mark
    // is refused.
    if ((f.marks & Field<FighterDef>::PROP) == 0) {
      if (f.contract_at != -1) return false;
      continue;
    }
    ++props;
    // Rows are told apart by address, so a row is not compared with itself; two different rows
    // that share a place fail the check.
    for (const auto& g : CHARACTER)
      if (&g != &f && g.contract_at == f.contract_at) return false;
  }
  // With 34 contract fields the highest place allowed is 33.
  for (const auto& f : CHARACTER)
    if (f.contract_at >= int(props)) return false;
  return true;
}
// Evaluated wherever this header is included, so a clash of places shows up as a compile error and
// not as a wrong order at run time.
static_assert(contract_places_complete());

// Ignores contract_at, unlike keys_marked. It gives 34 for PROP and 10 for both marks, the sizes
// Roster asserts for its two arrays.
constexpr std::size_t count_marked(unsigned marks) {
  std::size_t n = 0;
  for (const auto& f : CHARACTER)
    if ((f.marks & marks) == marks) ++n;
  return n;
}

// The key of a member, for messages that name a field.
template <class R, class T, std::size_t N>
constexpr std::string_view key_in(const std::array<Field<R>, N>& table, T R::* member) {
  // The row's member type is tested first, so that the pointers compared have the same type.
  for (const auto& f : table)
    if (const auto* m = std::get_if<T R::*>(&f.member); m && *m == member) return f.key;
  // Reached for a member that has no row: asking for SpriteAnim::sheet_width gives an empty key.
  return {};
}

}  // namespace record_fields

// The field's key for a member of a record: key_of(&AttackData::air_end) is "air_end".
template <class T>
constexpr std::string_view key_of(T SpriteAnim::* m) { return record_fields::key_in(record_fields::ANIM, m); }
// The class in the pointer type selects the table, so callers need not name it. Use this instead
// of spelling a key by hand: for AttackData::is_throw it gives "throw", the key in the files, not
// the member name.
template <class T>
constexpr std::string_view key_of(T AttackData::* m) { return record_fields::key_in(record_fields::MOVE, m); }
template <class T>
constexpr std::string_view key_of(T FighterDef::* m) { return record_fields::key_in(record_fields::CHARACTER, m); }

// Reads every field of the table into `record`, in table order; references load through
// `loader` (which may be null for a table without any).
void read_fields(JsonRecord& rec, SpriteAnim& record, ContentLoader* loader);
// The move table has ANIM_REF rows, so this overload needs a loader, whereas SpriteAnim::read
// passes null for its own table.
void read_fields(JsonRecord& rec, AttackData& record, ContentLoader* loader);
// Needs a loader as well: the character table refers to animations and to moves.
void read_fields(JsonRecord& rec, FighterDef& record, ContentLoader* loader);

}  // namespace game
