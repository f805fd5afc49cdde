#pragma once
// One sprite-sheet animation of a fighter, an effect or a projectile: which cell each pose
// shows, how long each pose lasts, where the feet are in a cell and the body outline per cell.
#include <string>
#include <vector>

#include "game/combat/content_types.h"

namespace game {

class JsonRecord;

struct SpriteAnim {
  static constexpr int MAX_GRID = 256;

  std::string path;     // resource path of the record (no extension), "" for one made in code
  std::string texture;  // resource path of the sheet, "" for none
  int sheet_width = 0;  // sheet size in pixels, read from its header; 0 when unknown
  int sheet_height = 0;

  int hframes = 8;
  int vframes = 1;
  int feet_y = 0;
  int feet_x = -1;
  double art_scale = 1.0;
  std::vector<double> cell_scale;
  std::vector<int> frames;
  int ticks_per_frame = 6;
  std::vector<int> pose_ticks;
  std::vector<int> body_x;
  std::vector<int> body_top;
  double step_length_px = 0.0;

  int cell_count() const;
  int pose_count() const { return static_cast<int>(frames.size()); }

  Vec2 sprite_offset() const;
  bool is_distance_driven() const { return step_length_px > 0.0; }
  double px_per_frame(double scale) const;
  int pose_at(int frame) const;
  static int pose_at_ticks(const std::vector<int>& ticks, int frame);
  int pose_at_scaled(int frame, int total) const;
  // The pose whose share of `total` ticks (by the weights `ticks`) holds `frame`; 0 without weights.
  static int pose_at_scaled_ticks(const std::vector<int>& ticks, int frame, int total);
  double scale_of(int cell) const;
  int total_ticks() const;

  // The fight scene's developer keys swap the pose list of the walk and idle animations while a
  // fight runs; every fighter sharing the record sees the change. Nothing else edits a loaded
  // animation. Cells beyond the sheet are brought back to its last cell, as when loading.
  static void replace_frames(const ContentRef<SpriteAnim>& anim, std::vector<int> frames);

  // Fills the record from a JSON object; `texture` is relative to the record's folder. Clamps
  // what is out of range and notes every correction. The sheet size is set by the loader.
  void read(JsonRecord& rec);

  bool operator==(const SpriteAnim&) const = default;
};

using AnimRef = ContentRef<SpriteAnim>;

}  // namespace game
