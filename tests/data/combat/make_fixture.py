#!/usr/bin/env python3
"""Writes the small test character under assets/characters/sabreur/ (run from this folder).
Cells are 4 x 4 pixels so that the whole fixture stays tiny."""
import json, os, struct, zlib

FOLDER = "assets/characters/sabreur"
CELL = 4


def png(path, width, height):
    raw = b"".join(b"\x00" + bytes([90, 90, 90, 255]) * width for _ in range(height))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(os.path.join(FOLDER, path), "wb") as f:
        f.write(data)


def record(name, fields):
    with open(os.path.join(FOLDER, name + ".json"), "w", encoding="utf-8") as f:
        json.dump(fields, f, ensure_ascii=False, indent=1)
        f.write("\n")


def anim(name, hframes, vframes=1, **fields):
    png(name + ".png", hframes * CELL, vframes * CELL)
    rec = {"texture": name + ".png", "hframes": hframes, "vframes": vframes, "feet_y": 3,
           "frames": list(range(hframes * vframes))}
    rec.update(fields)
    record(name, rec)


os.makedirs(FOLDER, exist_ok=True)
anim("idle", 4, body_x=[0, 0, 1, 1], body_top=[4, 4, 4, 4])
anim("walk", 4, step_length_px=20.0)
anim("walk_back", 4, step_length_px=20.0)
anim("run", 4, ticks_per_frame=4)
anim("dash", 3, pose_ticks=[6, 6, 6])
anim("back_dash", 2, pose_ticks=[10, 10])
anim("crouch", 3, ticks_per_frame=2)
anim("jump", 3, pose_ticks=[4, 38, 3])
anim("jump_forward", 3, pose_ticks=[4, 38, 3])
anim("jump_back", 3, pose_ticks=[4, 20, 21])
anim("block_stand", 1)
anim("block_crouch", 1)
anim("block_air", 1)
anim("tech", 2, pose_ticks=[8, 8])
anim("hurt_light", 2)
anim("hurt_medium", 2)
anim("knockdown", 5, pose_ticks=[4, 4, 8, 8, 40])
anim("getup", 2, pose_ticks=[10, 10])
anim("intro", 3, pose_ticks=[20, 20, 20])
anim("victory", 2, 2)

anim("lp_anim", 3)
anim("clp_anim", 3)
anim("jlp_anim", 2)
anim("fireball_anim", 4)
anim("fireball_proj", 2, ticks_per_frame=3)
anim("counter_anim", 3)
anim("super_anim", 4)
anim("grab_anim", 3)
anim("grab_back_anim", 3)

record("lp", {"display_name": "Coup de pommeau", "input_action": "p1_lp", "anim": "lp_anim",
              "pose_ticks": [3, 2, 7], "startup": 4, "active": 2, "recovery": 6, "chain": True,
              "hitbox": [40, -300, 120, 60]})
record("clp", {"display_name": "Taille basse", "input_action": "p1_lp", "crouching": True, "anim": "clp_anim",
               "pose_ticks": [3, 2, 7], "guard": "LOW", "hitbox": [30, -120, 140, 50],
               "pose_hitboxes": [[0, 0, 0, 0], [30, -120, 140, 50], [0, 0, 0, 0]]})
record("jlp", {"display_name": "Pointe sautée", "input_action": "p1_lp", "aerial": True, "anim": "jlp_anim",
               "pose_ticks": [4, 10], "guard": "HIGH", "hitbox": [20, -200, 100, 80]})
record("fireball", {"display_name": "Lame d'eau", "input_action": "p1_mp", "motion": "236", "anim": "fireball_anim",
                    "pose_ticks": [4, 4, 8, 10], "projectile_anim": "fireball_proj", "projectile_frame": 8,
                    "projectile_hitbox": [-30, -30, 60, 60], "projectile_offset": [120, -280],
                    "strength": "MEDIUM", "blade": True, "start_sound": "blade_whoosh"})
record("counter", {"display_name": "Parade du sabre", "input_action": "p1_hp", "motion": "214",
                   "anim": "counter_anim", "pose_ticks": [4, 20, 12], "counter_start": 4, "counter_end": 24,
                   "counter_jump": 24, "counter_fail_frame": 30, "counter_sound": "sword_clash",
                   "hitbox": [40, -320, 160, 200]})
record("super", {"display_name": "Tempête des lames", "input_action": "p1_hp", "motion": "236236",
                 "anim": "super_anim", "pose_ticks": [6, 30, 30, 20], "meter_cost": 1000, "super_freeze": 30,
                 "carry": True, "air_end": 60, "carry_hit_every": 8, "wave_frames": [20, 40],
                 "wave_damage": [300, 400], "wave_launch": [80, 120], "wave_back": [4, 6],
                 "special_aura": True, "hitbox": [40, -320, 200, 220], "strength": "HEAVY"})
record("grab", {"display_name": "Prise du sabreur", "throw": True, "anim": "grab_anim",
                "back_anim": "grab_back_anim", "pose_ticks": [4, 10, 14], "damage": 1200,
                "hitbox": [40, -300, 80, 200], "knockdown": True})

png("face.png", 8, 8)
png("super_cutin.png", 16, 8)

record("character", {
    "sprite_scale": 1.3,
    "idle_anim": "idle", "walk_anim": "walk", "walk_back_anim": "walk_back", "dash_anim": "dash",
    "back_dash_anim": "back_dash", "run_anim": "run", "crouch_anim": "crouch", "jump_anim": "jump",
    "jump_forward_anim": "jump_forward", "block_stand_anim": "block_stand", "block_crouch_anim": "block_crouch",
    "block_hit_anim": None, "block_crouch_hit_anim": None, "jump_back_anim": "jump_back", "tech_anim": "tech",
    "crouch_hurt_anim": None, "knockdown_air_anim": None, "block_air_anim": "block_air",
    "hurt_light_anim": "hurt_light", "hurt_medium_anim": "hurt_medium", "knockdown_anim": "knockdown",
    "getup_anim": "getup", "intro_anim": "intro", "victory_anim": "victory",
    "moves": ["lp", "clp", "jlp"], "specials": ["super", "counter", "fireball"], "throw_move": "grab",
    "fighter_name": "KOR BELAM", "face": "face.png", "cutin": "super_cutin.png",
    "voice_prefix": "sabreur", "intro_voice": "intro_sabreur", "intro_voice_ticks": 165,
})
