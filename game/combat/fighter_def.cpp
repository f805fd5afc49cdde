#include "game/combat/fighter_def.h"

#include <array>
#include <variant>

#include "game/combat/content_loader.h"
#include "game/combat/content_path.h"
#include "game/combat/json_record.h"

namespace game {
namespace {

using Member = std::variant<AnimRef FighterDef::*, MoveRef FighterDef::*, MoveList FighterDef::*,
                            ImagePath FighterDef::*, double FighterDef::*, int FighterDef::*,
                            std::string FighterDef::*>;

struct Property {
  std::string_view name;
  Member member;
};

#define LEG_ANIM_SLOT(n) Property{#n, &FighterDef::n}

const std::array<Property, 24> ANIM_SLOTS = {
    LEG_ANIM_SLOT(idle_anim),          LEG_ANIM_SLOT(walk_anim),         LEG_ANIM_SLOT(walk_back_anim),
    LEG_ANIM_SLOT(run_anim),           LEG_ANIM_SLOT(dash_anim),         LEG_ANIM_SLOT(back_dash_anim),
    LEG_ANIM_SLOT(crouch_anim),        LEG_ANIM_SLOT(jump_anim),         LEG_ANIM_SLOT(jump_forward_anim),
    LEG_ANIM_SLOT(jump_back_anim),     LEG_ANIM_SLOT(block_stand_anim),  LEG_ANIM_SLOT(block_crouch_anim),
    LEG_ANIM_SLOT(block_hit_anim),     LEG_ANIM_SLOT(block_crouch_hit_anim), LEG_ANIM_SLOT(block_air_anim),
    LEG_ANIM_SLOT(tech_anim),          LEG_ANIM_SLOT(hurt_light_anim),   LEG_ANIM_SLOT(hurt_medium_anim),
    LEG_ANIM_SLOT(crouch_hurt_anim),   LEG_ANIM_SLOT(knockdown_anim),    LEG_ANIM_SLOT(knockdown_air_anim),
    LEG_ANIM_SLOT(getup_anim),         LEG_ANIM_SLOT(intro_anim),        LEG_ANIM_SLOT(victory_anim),
};

#undef LEG_ANIM_SLOT

// The properties an overlay may set by name: the animation slots and the identity of a character.
const std::array<Property, 10> OTHER_PROPS = {
    Property{"sprite_scale", &FighterDef::sprite_scale},
    Property{"moves", &FighterDef::moves},
    Property{"specials", &FighterDef::specials},
    Property{"throw_move", &FighterDef::throw_move},
    Property{"fighter_name", &FighterDef::fighter_name},
    Property{"face", &FighterDef::face},
    Property{"cutin", &FighterDef::cutin},
    Property{"voice_prefix", &FighterDef::voice_prefix},
    Property{"intro_voice", &FighterDef::intro_voice},
    Property{"intro_voice_ticks", &FighterDef::intro_voice_ticks},
};

const Property* find_property(std::string_view name) {
  for (const Property& p : ANIM_SLOTS)
    if (p.name == name) return &p;
  for (const Property& p : OTHER_PROPS)
    if (p.name == name) return &p;
  return nullptr;
}

}  // namespace

const std::vector<std::string_view>& FighterDef::anim_slot_names() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> v;
    for (const Property& p : ANIM_SLOTS) v.push_back(p.name);
    return v;
  }();
  return names;
}

AnimRef* FighterDef::anim_slot(std::string_view name) {
  for (const Property& p : ANIM_SLOTS)
    if (p.name == name) return &(this->*std::get<AnimRef FighterDef::*>(p.member));
  return nullptr;
}

const AnimRef* FighterDef::anim_slot(std::string_view name) const {
  return const_cast<FighterDef*>(this)->anim_slot(name);
}

bool FighterDef::set_property(std::string_view name, const PropValue& value) {
  const Property* prop = find_property(name);
  if (!prop) return false;
  return std::visit(
      [&](auto member) {
        using T = std::remove_reference_t<decltype(this->*member)>;
        const T* v = std::get_if<T>(&value);
        if (!v) return false;
        this->*member = *v;
        return true;
      },
      prop->member);
}

std::optional<PropValue> FighterDef::get_property(std::string_view name) const {
  const Property* prop = find_property(name);
  if (!prop) return std::nullopt;
  return std::visit([&](auto member) { return PropValue(this->*member); }, prop->member);
}

std::optional<FighterDef> FighterDef::load(ContentLoader& loader, const std::string& path) {
  std::optional<nlohmann::json> object = loader.read_object(path);
  if (!object) return std::nullopt;
  std::string folder = ContentPath::folder_of(path);
  FighterDef d;
  d.face.path = folder + "/face";
  d.cutin.path = folder + "/super_cutin";
  JsonRecord rec(*object, path, folder, loader.notes());

  for (const Property& p : ANIM_SLOTS) {
    std::string ref;
    if (rec.get_ref(p.name, ref))
      d.*std::get<AnimRef FighterDef::*>(p.member) = ref.empty() ? AnimRef() : loader.anim(ref, path);
  }

  rec.get_text("fighter_name", d.fighter_name);
  rec.get_ref("face", d.face.path);
  rec.get_ref("cutin", d.cutin.path);
  std::string throw_ref = folder + "/grab";
  rec.get_ref("throw_move", throw_ref);
  if (!throw_ref.empty()) d.throw_move = loader.move(throw_ref, path);
  auto move_list = [&](std::string_view key, MoveList& out) {
    std::vector<std::string> refs;
    if (!rec.get_ref_list(key, refs, MAX_MOVES)) return;
    out.clear();
    for (const std::string& ref : refs) {
      if (MoveRef m = loader.move(ref, path)) out.push_back(m);
    }
  };
  move_list("moves", d.moves);
  move_list("specials", d.specials);
  rec.get_name("voice_prefix", d.voice_prefix);
  rec.get_name("intro_voice", d.intro_voice);
  rec.get_int("intro_voice_frame", d.intro_voice_frame, 0, JsonRecord::INT_LIMIT);
  rec.get_int("intro_voice_ticks", d.intro_voice_ticks, 0, JsonRecord::INT_LIMIT);

  rec.get_int("max_health", d.max_health, 1, JsonRecord::INT_LIMIT);
  rec.get_int("max_meter", d.max_meter, 0, JsonRecord::INT_LIMIT);
  rec.get_int("meter_on_special", d.meter_on_special);
  rec.get_int("fall_air", d.fall_air, 1, 600);
  rec.get_int("fall_bump", d.fall_bump);
  rec.get_int("fall_back", d.fall_back);
  rec.get_bool("air_block_enabled", d.air_block_enabled);

  rec.get_int("input_buffer", d.input_buffer, 0, 15);
  rec.get_int("motion_window", d.motion_window, 5, 40);
  rec.get_int("double_tap_window", d.double_tap_window, 4, 30);

  rec.get_real("sprite_scale", d.sprite_scale, 0.05, 20.0);
  rec.get_int("hurtbox_width", d.hurtbox_width);
  rec.get_int("hurtbox_width_air", d.hurtbox_width_air);
  rec.get_int("hurtbox_height", d.hurtbox_height);
  rec.get_int("walk_speed", d.walk_speed);
  rec.get_real("walk_back_ratio", d.walk_back_ratio, 0.1, 1.0);
  rec.get_int("run_speed", d.run_speed);
  rec.get_int("dash_distance", d.dash_distance);
  rec.get_int("dash_ticks", d.dash_ticks, 1, 600);
  rec.get_int("back_dash_distance", d.back_dash_distance);
  rec.get_int("back_dash_ticks", d.back_dash_ticks, 1, 600);
  rec.get_int("jump_squat", d.jump_squat, 0, 600);
  rec.get_int("jump_air", d.jump_air, 1, 600);
  rec.get_int("jump_landing", d.jump_landing, 0, 600);
  rec.get_int("jump_height", d.jump_height);
  rec.get_int("jump_forward_speed", d.jump_forward_speed);
  rec.get_int("jump_back_speed", d.jump_back_speed);
  rec.get_int("stage_min_x", d.stage_min_x);
  rec.get_int("stage_max_x", d.stage_max_x);
  rec.finish();

  if (d.stage_max_x < d.stage_min_x) {
    rec.note(in_quotes("stage_max_x") + " inférieur à " + in_quotes("stage_min_x") + " : ramené à " +
             std::to_string(d.stage_min_x));
    d.stage_max_x = d.stage_min_x;
  }
  return d;
}

FighterDef FighterDef::load_first(ContentLoader& loader) {
  std::string path = std::string(FIRST_FOLDER) + "/" + std::string(FILE_NAME);
  if (auto d = load(loader, path)) return *d;
  return FighterDef();
}

}  // namespace game
